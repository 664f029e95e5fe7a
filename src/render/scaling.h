// Integer scaling between page pixels and device pixels, rounded half away from zero.
#pragma once

// value x factor; the sign of value picks the rounding direction.
inline int ScaleRound(int value, double factor)
{
    const double product = value * factor;
    return static_cast<int>(value < 0 ? product - 0.5 : product + 0.5);
}

// value / factor, rounded the same way; a factor of 0 leaves value as it is.
inline int UnscaleRound(int value, double factor)
{
    if (factor == 0.0) return value;
    const double quotient = value / factor;
    return static_cast<int>(value < 0 ? quotient - 0.5 : quotient + 0.5);
}
