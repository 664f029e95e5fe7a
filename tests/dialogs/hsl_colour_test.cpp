/*
 * Tests the conversions between 24-bit packed colours and hue, saturation and lightness. Two forms
 * are covered: whole degrees and percents, and the floating THsl. Both converters are checked on
 * single colours, including grey, black, white, hue wrap-around and out-of-range input. One test
 * walks every colour through THsl and back, allowing at most one step of difference per channel.
 * The last checks that LightenRgb and DarkenRgb move lightness by percentage points and stop at
 * white and black.
 */
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "dialogs/hsl_colour.h"

namespace {

struct Hsl
{
    uint32_t h, s, l;
    bool operator==(const Hsl& o) const { return h == o.h && s == o.s && l == o.l; }
};

// Wraps the out-parameter form of RgbToHsl so that cases can be compared as one value.
Hsl WholeHsl(uint32_t rgb)
{
    Hsl out{};
    RgbToHsl(rgb, out.h, out.s, out.l);
    return out;
}

TEST(HslColour, RgbToHslInWholeDegreesAndPercents)
{
    struct Case
    {
        uint32_t rgb;
        Hsl hsl;
    };
    // Worked case (200,100,50): max 0.784 and min 0.196 give lightness 0.490, so 49; saturation
    // 0.588/0.980 = 0.6, so 60; red is largest, so the hue is 60 × (100−50)/150 = 20. Near-black
    // (1,1,1) has lightness 0.39 percent, which rounds to 0.
    const Case cases[] = {
        {MakeRgb(255, 255, 255), {0, 100, 100}}, // black and white have the full saturation
        {MakeRgb(0, 0, 0), {0, 100, 0}},
        {MakeRgb(128, 128, 128), {0, 0, 50}}, // a grey has the hue 0
        {MakeRgb(1, 1, 1), {0, 0, 0}},
        {MakeRgb(255, 0, 0), {0, 100, 50}},
        {MakeRgb(255, 128, 0), {30, 100, 50}},
        {MakeRgb(0, 0, 128), {240, 100, 25}},
        {MakeRgb(200, 100, 50), {20, 60, 49}},
        {MakeRgb(255, 0, 1), {0, 100, 50}}, // 359.76 degrees is a full turn
    };
    for (const Case& c : cases) {
        const Hsl got = WholeHsl(c.rgb);
        EXPECT_TRUE(got == c.hsl) << std::hex << c.rgb << std::dec << " gave " << got.h << " " << got.s << " "
                                  << got.l;
    }
}

TEST(HslColour, HslToRgbRoundsEachChannel)
{
    struct Case
    {
        uint32_t h, s, l;
        uint32_t rgb;
    };
    // Rounding per channel: hue 1 gives green 255/60 = 4.25, so 4, and lightness 25 gives blue
    // 127.5, so 128. Hue 360 lands on red again.
    const Case cases[] = {
        {0, 100, 50, MakeRgb(255, 0, 0)},       {60, 100, 50, MakeRgb(255, 255, 0)},
        {120, 100, 50, MakeRgb(0, 255, 0)},     {240, 100, 50, MakeRgb(0, 0, 255)},
        {360, 100, 50, MakeRgb(255, 0, 0)},     {180, 100, 50, MakeRgb(0, 255, 255)},
        {300, 100, 50, MakeRgb(255, 0, 255)},   {240, 100, 25, MakeRgb(0, 0, 128)},
        {77, 0, 50, MakeRgb(128, 128, 128)},    {1, 100, 50, MakeRgb(255, 4, 0)},
        {200, 40, 100, MakeRgb(255, 255, 255)}, {200, 40, 0, MakeRgb(0, 0, 0)},
        {400, 130, 50, MakeRgb(255, 0, 0)}, // out of range: a full turn, full saturation
    };
    for (const Case& c : cases)
        EXPECT_EQ(HslToRgb(c.h, c.s, c.l), c.rgb) << c.h << " " << c.s << " " << c.l;
}

TEST(HslColour, EveryColourComesBackFromHsl)
{
    long worst = 0;
    uint32_t worstColour = 0;
    // Covers all 2^24 colours, so the test is slow but exhaustive.
    for (uint32_t rgb = 0; rgb <= 0xFFFFFF; ++rgb) {
        const THsl hsl = RgbToHsl(rgb);
        // ASSERT stops at the first colour whose components are not finite, before any round-trip
        // difference is measured for it.
        ASSERT_TRUE(std::isfinite(hsl.hue) && std::isfinite(hsl.saturation) && std::isfinite(hsl.lightness))
            << std::hex << rgb;
        const uint32_t back = HslToRgb(hsl);
        if (back == rgb) continue;
        // Channels are compared one at a time; worst keeps the largest single-channel gap and,
        // through the strict comparison, the first colour that reached it.
        for (int shift : {16, 8, 0}) {
            const long d =
                std::labs(static_cast<long>((back >> shift) & 255) - static_cast<long>((rgb >> shift) & 255));
            if (d > worst) {
                worst = d;
                worstColour = rgb;
            }
        }
    }
    EXPECT_LE(worst, 1) << "colour " << std::hex << worstColour;
}

TEST(HslColour, LightenAndDarkenStopAtWhiteAndBlack)
{
    // This colour has lightness 95, so adding 10 or taking 96 would leave the 0–100 range; both
    // results clamp to white and black.
    const uint32_t pale = HslToRgb(210, 60, 95);
    EXPECT_EQ(LightenRgb(pale, 10), MakeRgb(255, 255, 255));
    EXPECT_EQ(DarkenRgb(pale, 96), MakeRgb(0, 0, 0));
    // Pure red has lightness 50 and navy has 25, so moving each by 25 points gives 25 and 50.
    EXPECT_EQ(WholeHsl(DarkenRgb(MakeRgb(255, 0, 0), 25)).l, 25u);
    EXPECT_EQ(WholeHsl(LightenRgb(MakeRgb(0, 0, 128), 25)).l, 50u);
}

} // namespace
