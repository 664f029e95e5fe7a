// Feeds arbitrary bytes to the picture header reader as each picture type, then to the picture
// decoder program as an image object does: what the header reader lets through is never beyond
// the pixel bounds, and the decoder, in its own process, answers either a refusal or a picture no
// larger than the header reader measured. Pictures of more than a few million pixels are not
// decoded here, for the time and memory each input may take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <wx/image.h>
#include <wx/init.h>

#include "pictures/image_header.h"
#include "pictures/picture_decoder.h"

namespace {
constexpr int64_t kDecodedPixels = 4 * 1024 * 1024;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!wxInitialize()) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const wxBitmapType kTypes[] = {wxBITMAP_TYPE_PNG,  wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_BMP,
                                          wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_PCX, wxBITMAP_TYPE_TGA,
                                          wxBITMAP_TYPE_ICO,  wxBITMAP_TYPE_TIFF};
    for (const wxBitmapType type : kTypes) {
        int64_t width = 0;
        int64_t height = 0;
        const TImageHeaderResult result = CheckImageHeaderData(data, size, type, width, height);
        if (result == IMAGE_HEADER_NOT_REGULAR) abort();
        if (result != IMAGE_HEADER_OK) continue;
        if (width <= 0 || height <= 0 || width * height > kMaxImagePixels) abort();
        if (width > kMaxImageSide || height > kMaxImageSide) abort();
        if (width * height > kDecodedPixels) continue;
        wxImage picture;
        switch (TPictureDecode(data, size, type, width, height).Finish(picture)) {
        case PICTURE_DECODED:
            if (!picture.IsOk() || picture.GetWidth() > width || picture.GetHeight() > height) abort();
            break;
        case PICTURE_NO_DECODER:
            // The decoder program is part of the build: without it nothing is tested.
            abort();
        default:
            break;
        }
    }
    return 0;
}
