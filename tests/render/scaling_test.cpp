/*
 * Checks ScaleRound and UnscaleRound against a table of values and factors.
 */
#include <gtest/gtest.h>

#include "render/scaling.h"

namespace {

struct ScaleCase
{
    int value;
    double factor;
    int scaled;
    int unscaled;
};

TEST(Scaling, RoundsHalvesAwayFromZero)
{
    // 3 times 0.5 gives 1.5, which rounds to 2. 100 divided by 1.5 gives 66.67, which rounds to
    // 67. A zero factor scales to 0 and leaves the unscaled value as it is.
    const ScaleCase cases[] = {
        {3, 0.5, 2, 6}, {-3, 0.5, -2, -6}, {-5, 2.0, -10, -3},  {5, 2.0, 10, 3},        {7, 0.0, 0, 7},
        {0, 3.0, 0, 0}, {1, 0.25, 0, 4},   {100, 1.5, 150, 67}, {-100, 1.5, -150, -67},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(ScaleRound(c.value, c.factor), c.scaled) << c.value << " x " << c.factor;
        EXPECT_EQ(UnscaleRound(c.value, c.factor), c.unscaled) << c.value << " / " << c.factor;
    }
}

} // namespace
