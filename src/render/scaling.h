// Integer scaling between page pixels and device pixels, rounded half away from zero.
#pragma once

#include "model/geometry.h"

// value x factor; the sign of value picks the rounding direction. Held to the int range: a far
// object at a high zoom lies past it.
inline int ScaleRound(int value, double factor)
{
    const double product = value * factor;
    return TruncateToInt(value < 0 ? product - 0.5 : product + 0.5);
}

// value / factor, rounded the same way; a factor of 0 leaves value as it is.
inline int UnscaleRound(int value, double factor)
{
    if (factor == 0.0) return value;
    const double quotient = value / factor;
    return TruncateToInt(value < 0 ? quotient - 0.5 : quotient + 0.5);
}
