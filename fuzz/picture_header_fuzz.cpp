// Feeds arbitrary bytes to the picture header reader as each picture type, as an image object does
// before it lets the toolkit decode a file: what it lets through is never beyond the pixel bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shapes/image_header.h"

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
        if (result == IMAGE_HEADER_OK && (width <= 0 || height <= 0 || width * height > kMaxImagePixels))
            abort();
    }
    return 0;
}
