// Colours in files: one unsigned number, red + green x 256 + blue x 65536 + alpha x 16777216.
#pragma once

#include <cstdint>

#include <wx/colour.h>

inline uint32_t StoredColour(const wxColour& colour)
{
    if (!colour.IsOk()) return 0;
    return static_cast<uint32_t>(colour.Red()) | (static_cast<uint32_t>(colour.Green()) << 8) |
           (static_cast<uint32_t>(colour.Blue()) << 16) | (static_cast<uint32_t>(colour.Alpha()) << 24);
}

inline wxColour ColourFromStored(uint32_t value)
{
    return wxColour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, (value >> 24) & 0xFF);
}

// Records written before colours had an alpha byte: the low three bytes, opaque.
inline wxColour OpaqueColourFromStored(uint32_t value)
{
    return ColourFromStored((value & 0xFFFFFFu) | 0xFF000000u);
}
