#include "DecimalScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "BigUnsigned.h"

namespace {

constexpr int kSignificandBits = std::numeric_limits<Real>::digits;  // 64
// Exponent of the last significand bit of the smallest subnormal: 2^-16445.
constexpr int kMinUlpExponent = std::numeric_limits<Real>::min_exponent - 1 - (kSignificandBits - 1);
// 5^13 is the largest power of five that fits a 32-bit factor.
constexpr int kFiveStep = 13;
constexpr std::array<std::uint32_t, kFiveStep + 1> kPowersOfFive = {
    1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125};

void MultiplyByPowerOfFive(BigUnsigned& value, int exponent)
{
    for (; exponent >= kFiveStep; exponent -= kFiveStep) value.MultiplyBy(kPowersOfFive[kFiveStep]);
    value.MultiplyBy(kPowersOfFive[static_cast<std::size_t>(exponent)]);
}

Real Checked(Real value)
{
    if (std::isinf(value)) throw FloatError(FloatError::Kind::Overflow);
    return value;
}

// value × 2^exponent, where `inexact` says that value was cut and something non-zero lies below its
// last bit. Rounded to the nearest extended value, ties to even.
Real RoundToExtended(const BigUnsigned& value, bool inexact, int exponent)
{
    const int lead = value.BitLength() - 1 + exponent;
    const int ulp = std::max(lead - (kSignificandBits - 1), kMinUlpExponent);
    const int dropped = ulp - exponent;
    if (dropped <= 0) return Checked(std::ldexp(static_cast<Real>(value.BitsFrom(0)), exponent));

    std::uint64_t kept = value.BitsFrom(dropped);
    int keptExponent = ulp;
    const bool half = value.Bit(dropped - 1);
    const bool belowHalf = inexact || value.AnyBitBelow(dropped - 1);
    if (half && (belowHalf || (kept & 1) != 0)) {
        ++kept;
        if (kept == 0) {  // carried out of 64 bits
            kept = std::uint64_t{1} << (kSignificandBits - 1);
            ++keptExponent;
        }
    }
    return Checked(std::ldexp(static_cast<Real>(kept), keptExponent));
}

}  // namespace

Real ScaleByPowerOfTen(Real integer, int exponent)
{
    if (integer == 0 || exponent == 0) return integer;

    // integer = significand × 2^binaryExponent exactly, with a 64-bit significand.
    int frexpExponent = 0;
    const Real fraction = std::frexp(integer, &frexpExponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, kSignificandBits));
    // 10^e = 5^e × 2^e: the power of two goes into the exponent, only 5^e needs big arithmetic.
    const int binaryExponent = frexpExponent - kSignificandBits + exponent;

    if (exponent > 0) {
        BigUnsigned product(significand);
        MultiplyByPowerOfFive(product, exponent);
        return RoundToExtended(product, /*inexact=*/false, binaryExponent);
    }

    // Long division for a quotient of 66 or 67 bits: enough for 64 bits, the rounding bit and the
    // knowledge whether anything non-zero follows.
    BigUnsigned divisor(1);
    MultiplyByPowerOfFive(divisor, -exponent);
    const int extraBits = divisor.BitLength() + 2;
    constexpr int kQuotientBits = 67;
    BigUnsigned remainder(significand);
    remainder.ShiftLeft(extraBits);
    BigUnsigned shifted = divisor;
    shifted.ShiftLeft(kQuotientBits - 1);
    BigUnsigned quotient;
    for (int bit = kQuotientBits - 1; bit >= 0; --bit) {
        if (!(remainder < shifted)) {
            remainder.Subtract(shifted);
            quotient.SetBit(bit);
        }
        shifted.ShiftRightOne();
    }
    return RoundToExtended(quotient, !remainder.IsZero(), binaryExponent - extraBits);
}
