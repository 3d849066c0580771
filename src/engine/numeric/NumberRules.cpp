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

std::int32_t Round(Real value)
{
    // rintl rounds in the current mode, which the program never changes from to-nearest-even.
    // (nearbyintl would save and restore the whole FPU environment on every call: ten times slower.)
    const Real r = std::rintl(value);
    if (!(r >= std::numeric_limits<std::int32_t>::min() &&
          r <= std::numeric_limits<std::int32_t>::max()))
        Fail(FloatError::Kind::InvalidOperation);
    return static_cast<std::int32_t>(r);
}

Real Cos(Real x)
{
    if (std::isnan(x)) Fail(FloatError::Kind::InvalidOperation);
    return std::fabs(x) >= kTwoTo63 ? 0.0L : std::cos(x);
}

Real Sin(Real x)
{
    if (std::isnan(x)) Fail(FloatError::Kind::InvalidOperation);
    return std::fabs(x) >= kTwoTo63 ? 0.0L : std::sin(x);
}

Real Sqrt(Real x)
{
    if (x < 0 || std::isnan(x)) Fail(FloatError::Kind::InvalidOperation);
    return std::sqrt(x);
}

}  // namespace num
