// Colours as packed red-green-blue values and as hue, saturation and lightness.
//
// Packed RGB is 0xRRGGBB (red in bits 16 to 23); it is never mixed with the toolkit's RGBA packing
// (red in the low byte). Hue is in degrees, 0 up to 360 (360 acting as 0), saturation and
// lightness in percent, 0 to 100. The conversions work in full precision and round only at the
// ends, so every 8-bit colour comes back from HSL as it went in; the whole-number forms are for
// sliders.
#pragma once

#include <cstdint>

struct THsl
{
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;
};

inline uint32_t RgbRed(uint32_t rgb)
{
    return rgb >> 16;
}
inline uint32_t RgbGreen(uint32_t rgb)
{
    return rgb >> 8;
}
inline uint32_t RgbBlue(uint32_t rgb)
{
    return rgb;
}
inline uint32_t MakeRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r & 255) << 16 | (g & 255) << 8 | (b & 255);
}

// A grey has the hue 0; black and white have the saturation 100, every other grey 0, so that
// turning the hue of black or white shows a colour at once.
THsl RgbToHsl(uint32_t rgb);
// Each channel rounded to the nearest of 0..255; values outside their ranges are brought into them.
uint32_t HslToRgb(const THsl& hsl);

// The same, rounded to whole degrees and percents (hue 0..359).
void RgbToHsl(uint32_t rgb, uint32_t& hue, uint32_t& saturation, uint32_t& lightness);
uint32_t HslToRgb(const uint32_t& hue, const uint32_t& saturation, const uint32_t& lightness);

// The colour with its lightness raised or lowered by a number of percent points, within 0..100.
uint32_t LightenRgb(uint32_t rgb, uint32_t percent);
uint32_t DarkenRgb(uint32_t rgb, uint32_t percent);
