#include "export/gif_palette.h"

#include <algorithm>
#include <vector>

#include <wx/image.h>
#include <wx/palette.h>
#include <wx/quantize.h>

namespace {

bool IsGrey(const unsigned char* rgb, unsigned char level)
{
    return rgb[0] == level && rgb[1] == level && rgb[2] == level;
}

} // namespace

bool ReduceToGifPalette(wxImage& image, int colours)
{
    if (!image.IsOk() || colours < 3) return false;
    // The quantizer moves every colour to the middle of its cell, white and black too: two entries are
    // kept for them.
    wxImage reduced;
    wxPalette* quantized = nullptr;
    if (!wxQuantize::Quantize(image, reduced, &quantized, colours - 2, nullptr,
                              wxQUANTIZE_FILL_DESTINATION_IMAGE))
        return false;
    std::vector<unsigned char> red, green, blue;
    if (quantized) {
        // The quantizer's palette has room for 256 colours; those past the ones asked for are unused.
        for (int i = 0; i < std::min(quantized->GetColoursCount(), colours - 2); ++i) {
            unsigned char r = 0, g = 0, b = 0;
            if (!quantized->GetRGB(i, &r, &g, &b)) break;
            red.push_back(r);
            green.push_back(g);
            blue.push_back(b);
        }
        delete quantized;
    }
    const auto keep = [&](unsigned char level) {
        for (size_t i = 0; i < red.size(); ++i)
            if (red[i] == level && green[i] == level && blue[i] == level) return;
        red.push_back(level);
        green.push_back(level);
        blue.push_back(level);
    };
    keep(255);
    keep(0);
    const unsigned char* from = image.GetData();
    unsigned char* to = reduced.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; ++i, from += 3, to += 3)
        if (IsGrey(from, 255) || IsGrey(from, 0)) std::copy(from, from + 3, to);
    reduced.SetPalette(wxPalette(static_cast<int>(red.size()), red.data(), green.data(), blue.data()));
    image = reduced;
    return true;
}
