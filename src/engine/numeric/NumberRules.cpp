#include "NumberRules.h"

#include <cmath>

namespace num {
namespace {

constexpr Real kTwoTo63 = 9223372036854775808.0L;

[[noreturn]] void Fail(FloatError::Kind kind) { throw FloatError(kind); }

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
    if (b == 0) Fail(a == 0 || std::isnan(a) ? FloatError::Kind::InvalidOperation
                                             : FloatError::Kind::DivisionByZero);
    return a / b;
}

void RoundOutOfRange() { Fail(FloatError::Kind::InvalidOperation); }

// The FPU's own fcos and fsin: extended precision, and several times faster than libm's cosl and
// sinl, whose exact argument reduction dominates a step once the angles reach a few hundred radians.
Real Cos(Real x)
{
    if (std::isnan(x)) Fail(FloatError::Kind::InvalidOperation);
    if (std::fabs(x) >= kTwoTo63) return 0.0L;
    Real result;
    asm("fcos" : "=t"(result) : "0"(x));
    return result;
}

Real Sin(Real x)
{
    if (std::isnan(x)) Fail(FloatError::Kind::InvalidOperation);
    if (std::fabs(x) >= kTwoTo63) return 0.0L;
    Real result;
    asm("fsin" : "=t"(result) : "0"(x));
    return result;
}

Real Sqrt(Real x)
{
    if (x < 0 || std::isnan(x)) Fail(FloatError::Kind::InvalidOperation);
    return std::sqrt(x);
}

}  // namespace num
