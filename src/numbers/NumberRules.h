#pragma once

// The arithmetic every real computation of the program follows: values are stored as doubles and
// computed in x87 extended precision (`Real`), errors are found by explicit checks (never by
// floating-point traps), and rounding is to the nearest int32 with halves to even.

#include <cstdint>
#include <limits>

#include "numbers/FloatError.h"

using Real = long double;
static_assert(std::numeric_limits<Real>::digits == 64,
              "extended precision needs a 64-bit significand");

namespace num {

// Nearest extended values; both are correctly rounded by the compiler.
inline constexpr Real kPi = 3.14159265358979323846264338327950288L;
inline constexpr Real kTwoPi = 2 * kPi;
inline constexpr Real kOneOver180 = 1.0L / 180.0L;
inline constexpr double kFallbackStep = 0.1;

// Stores an extended value as a double: NaN is an invalid operation, a value beyond the double
// range (or an infinity) an overflow.
double Store(Real value);

// a / b with the error rules: 0/0 is invalid, x/0 a division by zero.
Real Divide(Real a, Real b);

[[noreturn]] void RoundOutOfRange();

// Nearest int32, halves to even; outside the int32 range (or NaN) an invalid operation.
// Inline, with the FPU's fistp in the to-nearest-even mode the program never changes: every
// segment rounds five values, and a libm call, or a cast that switches the FPU to truncation and
// back, costs more than the line.
inline std::int32_t Round(Real value)
{
    // The values that round into the int32 range, halves to even at both ends; NaN fails both.
    if (!(value >= -2147483648.5L && value < 2147483647.5L)) RoundOutOfRange();
    std::int32_t result;
    asm("fistpl %0" : "=m"(result) : "t"(value) : "st");
    return result;
}

// Cosine and sine in extended precision; 0 for |x| >= 2^63.
Real Cos(Real x);
Real Sin(Real x);
// Both for one argument reduction, which costs as much as either alone: the same bits as Sin and
// Cos.
struct Angle {
    Real sin, cos;
};
Angle SinCos(Real x);

// Square root; a negative argument is an invalid operation.
Real Sqrt(Real x);

}  // namespace num
