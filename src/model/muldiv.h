// Integer scaling: a * b / c with a 64-bit product, rounded to the nearest integer, halves away
// from zero. A divisor of 0 or a result outside 32 bits gives -1.
#pragma once

#include <cstdint>

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);
