#include "picture_decoder_toolkit.h"

#include <cstring>

#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/imagpcx.h>
#include <wx/imagpng.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "pictures/answer_pixel.h"
#include "pictures/picture_decoder_protocol.h"

bool DrevonToolkitDecoderPrepare()
{
    if (!wxInitialize()) return false;
    wxLog::EnableLogging(false);
    wxImage::AddHandler(new wxPCXHandler);
    // The icon handler reads the images stored as PNG with the PNG handler.
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxICOHandler);
    return true;
}

int DrevonToolkitDecoderDecode(const char* type, const uint8_t* data, size_t size, int64_t maxWidth,
                               int64_t maxHeight, bool (*write)(const void*, size_t))
{
    const bool icon = std::strcmp(type, "ico") == 0;
    if (!icon && std::strcmp(type, "pcx") != 0) return kDecoderExitRefused;
    wxMemoryInputStream in(data, size);
    wxImage picture;
    // An icon's largest image.
    if (!picture.LoadFile(in, icon ? wxBITMAP_TYPE_ICO : wxBITMAP_TYPE_PCX, -1) || !picture.IsOk())
        return kDecoderExitRefused;
    // An icon's mask is its transparency.
    if (picture.HasMask() && !picture.HasAlpha()) picture.InitAlpha();
    const int64_t width = picture.GetWidth(), height = picture.GetHeight();
    const bool alpha = picture.HasAlpha();
    const uint32_t head[kDecoderAnswerHead / 4] = {uint32_t(width), uint32_t(height), alpha ? 1u : 0u};
    if (!write(head, sizeof head)) return kDecoderExitRefused;
    // A size beyond the header's is answered alone, and refused by the program.
    if (width > maxWidth || height > maxHeight) return kDecoderExitDecoded;
    const unsigned char* rgb = picture.GetData();
    const unsigned char* opacity = alpha ? picture.GetAlpha() : nullptr;
    const bool written = WriteAnswerRows(
        int(width), int(height),
        [&](int y, uint32_t* row) {
            const unsigned char* from = rgb + size_t(y) * size_t(width) * 3;
            if (!opacity) return PackAnswerRow(from, 3, false, row, int(width));
            // The alpha is a plane of its own.
            const unsigned char* a = opacity + size_t(y) * size_t(width);
            for (int64_t x = 0; x < width; ++x, from += 3)
                row[x] = AnswerPixel(from[0], from[1], from[2], a[x]);
        },
        write);
    if (!written) return kDecoderExitRefused;
    return kDecoderExitDecoded;
}
