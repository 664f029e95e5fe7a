#include "picture_decoder_toolkit.h"

#include <wx/image.h>
#include <wx/imagpcx.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "pictures/picture_decoder_protocol.h"

bool DrevonToolkitDecoderPrepare()
{
    if (!wxInitialize()) return false;
    wxLog::EnableLogging(false);
    wxImage::AddHandler(new wxPCXHandler);
    return true;
}

int DrevonToolkitDecoderDecode(const uint8_t* data, size_t size, int64_t maxWidth, int64_t maxHeight,
                               bool (*write)(const void*, size_t))
{
    wxMemoryInputStream in(data, size);
    wxImage picture;
    if (!picture.LoadFile(in, wxBITMAP_TYPE_PCX) || !picture.IsOk()) return kDecoderExitRefused;
    const int64_t width = picture.GetWidth(), height = picture.GetHeight();
    const bool alpha = picture.HasAlpha();
    const uint32_t head[3] = {uint32_t(width), uint32_t(height), alpha ? 1u : 0u};
    if (!write(head, sizeof head)) return kDecoderExitRefused;
    // A size beyond the header's is answered alone, and refused by the program.
    if (width > maxWidth || height > maxHeight) return kDecoderExitDecoded;
    const size_t pixels = size_t(width) * size_t(height);
    if (!write(picture.GetData(), pixels * 3)) return kDecoderExitRefused;
    if (alpha && !write(picture.GetAlpha(), pixels)) return kDecoderExitRefused;
    return kDecoderExitDecoded;
}
