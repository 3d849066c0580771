#pragma once

#include "NumberRules.h"

// integer × 10^exponent, correctly rounded to extended precision (ties to even, subnormals
// included). `integer` is a finite, non-negative whole number. Throws FloatError (Overflow) when
// the result lies beyond the extended range.
Real ScaleByPowerOfTen(Real integer, int exponent);
