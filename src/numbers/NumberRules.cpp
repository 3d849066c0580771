#include "numbers/NumberRules.h"

#include <cmath>

namespace num {
namespace {

constexpr Real kTwoTo63 = 9223372036854775808.0L;

[[noreturn]] void Fail(FloatError::Kind kind) { throw FloatError(kind); }

// NaN is an invalid operation; from 2^63 on, sine and cosine are taken as 0.
bool Vanishes(Real x)
{
    if (std::isnan(x)) Fail(FloatError::Kind::InvalidOperation);
    return std::fabs(x) >= kTwoTo63;
}

}  // namespace

double Store(Real value)
{
    if (std::isnan(value)) Fail(FloatError::Kind::InvalidOperation);
    const double stored = static_cast<double>(value);
    if (std::isinf(stored)) Fail(FloatError::Kind::Overflow);
    return stored;
}

Real Divide(Real a, Real b)
{
    if (b == 0)
        Fail(a == 0 || std::isnan(a) ? FloatError::Kind::InvalidOperation
                                     : FloatError::Kind::DivisionByZero);
    return a / b;
}

void RoundOutOfRange() { Fail(FloatError::Kind::InvalidOperation); }

// The C library's extended functions: their exact argument reduction keeps every bit near the
// multiples of pi and at large angles, where the FPU's fcos and fsin (a 66-bit pi) drift.
Real Cos(Real x) { return Vanishes(x) ? 0.0L : cosl(x); }
Real Sin(Real x) { return Vanishes(x) ? 0.0L : sinl(x); }

Angle SinCos(Real x)
{
    if (Vanishes(x)) return {0.0L, 0.0L};
    Angle a;
    sincosl(x, &a.sin, &a.cos);
    return a;
}

Real Sqrt(Real x)
{
    if (x < 0 || std::isnan(x)) Fail(FloatError::Kind::InvalidOperation);
    return std::sqrt(x);
}

}  // namespace num
