/*
 * Checks MulDiv, which multiplies two int32 values and divides by a third, rounding halves away
 * from zero whatever the signs. A product wider than 32 bits still works when the result fits. A
 * zero divisor or a result outside int32 is expected to give -1.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "model/muldiv.h"

TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    struct Case
    {
        int32_t number, numerator, denominator, expected;
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // For example, 5 * 1 / 2 = 2.5 rounds to 3, 8 / 3 = 2.67 rounds to 3, and 0.75 rounds to 1.
    // kMin / -1 is 2^31, one past kMax, so it fails.
    const Case cases[] = {
        {10, 3, 2, 15},
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {-5, -1, 2, 3},
        {7, 1, 3, 2},
        {8, 1, 3, 3},
        {-8, 1, 3, -3},
        {3, 1, 4, 1}, // 0.75
        {1, 1, 4, 0}, // 0.25
        {-1, 1, 4, 0},
        {0, 12345, 7, 0},
        // The product needs 64 bits; the result fits.
        {100000, 100000, 100000, 100000},
        {kMax, kMax, kMax, kMax},
        {kMin, kMax, kMax, kMin},
        {kMin, 1, 1, kMin},
        {kMax, 2, 2, kMax},
        {kMin, kMin, kMin, kMin},
        // Divisor 0 and results outside 32 bits.
        {5, 5, 0, -1},
        {0, 0, 0, -1},
        {kMax, 2, 1, -1},
        {kMin, 1, -1, -1},
        {kMin, -1, 1, -1},
        {kMin, kMin, 1, -1},
        {kMin, kMin, -1, -1},
        {kMax, 3, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.number << " * " << c.numerator << " / " << c.denominator);
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
    }
}
