/*
 * Converts packed 0xRRGGBB colours to and from hue, saturation and lightness held in doubles, and
 * the whole-number wrappers round only at the end. Lighten and darken make a round trip through
 * HSL that changes only the lightness.
 */
#include "dialogs/hsl_colour.h"

#include <algorithm>
#include <cmath>

namespace {

// One channel, 0..1, of the colour given by the two lightness bounds and the hue turn t.
double HueToChannel(double q, double p, double t)
{
    // t is the hue moved by plus or minus a third, so it lies within -1/3..4/3, and one wrap
    // brings it into 0..1. The four branches are the rising, high, falling and low parts of the
    // channel's curve.
    if (t < 0.0) t += 1.0;
    if (t > 1.0) t -= 1.0;
    if (6.0 * t < 1.0) return p + (q - p) * 6.0 * t;
    if (2.0 * t < 1.0) return q;
    if (3.0 * t < 2.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

uint32_t ToByte(double fraction)
{
    return static_cast<uint32_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * 255.0));
}

uint32_t ToWhole(double value, double limit)
{
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, limit)));
}

} // namespace

THsl RgbToHsl(uint32_t rgb)
{
    // The shifts leave higher bytes in place, so each channel is masked to its own 0..255. Example
    // 0xFF0080: r 1, g 0, b about 0.502, so lightness is 50, saturation 100, and the turn is
    // -0.502. That gives a hue of about -30, which becomes about 330.
    const double r = (RgbRed(rgb) & 255) / 255.0;
    const double g = (RgbGreen(rgb) & 255) / 255.0;
    const double b = (RgbBlue(rgb) & 255) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    THsl hsl;
    hsl.lightness = (max + min) / 2.0 * 100.0;
    if (max == min) {
        hsl.saturation = (max == 0.0 || max == 1.0) ? 100.0 : 0.0;
        return hsl;
    }
    const double d = max - min;
    hsl.saturation = (hsl.lightness < 50.0 ? d / (max + min) : d / (2.0 - max - min)) * 100.0;
    double turn = 0.0;
    if (r == max)
        turn = (g - b) / d;
    else if (g == max)
        turn = (b - r) / d + 2.0;
    else
        turn = (r - g) / d + 4.0;
    hsl.hue = turn * 60.0;
    if (hsl.hue < 0.0) hsl.hue += 360.0;
    return hsl;
}

uint32_t HslToRgb(const THsl& hsl)
{
    const double l = std::clamp(hsl.lightness, 0.0, 100.0) / 100.0;
    const double s = std::clamp(hsl.saturation, 0.0, 100.0) / 100.0;
    // The hue is clamped to 0..360 and taken modulo 360, so 360 and 0 give the same colour.
    // Example l 0.5, s 1, h 0: q is 1 and p is 0. Red at t 1/3 gives q; green at 0 and blue at
    // -1/3 (wrapped to 2/3) give p, so the result is 0xFF0000.
    const double h = std::fmod(std::clamp(hsl.hue, 0.0, 360.0), 360.0) / 360.0;
    if (s == 0.0) {
        const uint32_t grey = ToByte(l);
        return MakeRgb(grey, grey, grey);
    }
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    return MakeRgb(ToByte(HueToChannel(q, p, h + 1.0 / 3.0)), ToByte(HueToChannel(q, p, h)),
                   ToByte(HueToChannel(q, p, h - 1.0 / 3.0)));
}

void RgbToHsl(uint32_t rgb, uint32_t& hue, uint32_t& saturation, uint32_t& lightness)
{
    const THsl hsl = RgbToHsl(rgb);
    // Rounding can give 360, as for 359.6; the modulo turns that into 0.
    hue = ToWhole(hsl.hue, 360.0) % 360;
    saturation = ToWhole(hsl.saturation, 100.0);
    lightness = ToWhole(hsl.lightness, 100.0);
}

uint32_t HslToRgb(const uint32_t& hue, const uint32_t& saturation, const uint32_t& lightness)
{
    return HslToRgb(
        THsl{static_cast<double>(hue), static_cast<double>(saturation), static_cast<double>(lightness)});
}

uint32_t LightenRgb(uint32_t rgb, uint32_t percent)
{
    THsl hsl = RgbToHsl(rgb);
    hsl.lightness = std::min(100.0, hsl.lightness + percent);
    return HslToRgb(hsl);
}

uint32_t DarkenRgb(uint32_t rgb, uint32_t percent)
{
    THsl hsl = RgbToHsl(rgb);
    hsl.lightness = std::max(0.0, hsl.lightness - percent);
    return HslToRgb(hsl);
}
