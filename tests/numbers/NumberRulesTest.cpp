/*
 * Checks the arithmetic rules of `num`: its constants, rounding to 32-bit integers, narrowing to
 * double, and the FloatError kinds raised instead of returning a NaN or infinity. Many checks
 * compare bits, because a result one unit off in the last place already counts as wrong. They rely
 * on Real being the x87 extended type, with a 64-bit significand stored first.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "numbers/NumberRules.h"

namespace {

// Leaves out sign and exponent, so values that differ by a power of two give the same bits.
std::uint64_t Significand(Real value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);  // x87 layout: the significand comes first
    return bits;
}

// A plain function pointer, so only lambdas without captures can be passed. Exceptions other than
// FloatError go through to GoogleTest.
FloatError::Kind KindOf(void (*f)())
{
    try {
        f();
    } catch (const FloatError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no error raised";
    // Only satisfies the return type; the failure is already recorded.
    return FloatError::Kind::Overflow;
}

TEST(NumberRules, ConstantsAreTheNearestExtendedValues)
{
    EXPECT_EQ(Significand(num::kPi), 0xC90FDAA22168C235u);
    // Doubling changes only the exponent, so these are the same bits as for kPi.
    EXPECT_EQ(Significand(num::kTwoPi), 0xC90FDAA22168C235u);
    EXPECT_EQ(Significand(num::kOneOver180), 0xB60B60B60B60B60Bu);
    std::uint64_t bits;
    std::memcpy(&bits, &num::kFallbackStep, sizeof bits);
    EXPECT_EQ(bits, 0x3FB999999999999Au);
}

// A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is judged after
// rounding, so 2147483647.4 still fits, and -2147483648.5 goes to the even -2147483648, which is
// INT32_MIN.
TEST(NumberRules, RoundHalvesToEven)
{
    const struct {
        Real in;
        std::int32_t out;
    } cases[] = {{2.5L, 2},
                 {3.5L, 4},
                 {-2.5L, -2},
                 {0.5L, 0},
                 {-0.5L, 0},
                 {1.4999L, 1},
                 {2147483647.4L, INT32_MAX},
                 {-2147483648.5L, INT32_MIN},
                 {2147483646.5L, 2147483646},
                 {-2147483647.5L, INT32_MIN},
                 {1e-30L, 0},
                 {-7.5L, -8}};
    for (const auto& c : cases) EXPECT_EQ(num::Round(c.in), c.out) << static_cast<double>(c.in);
}

TEST(NumberRules, RoundOutsideInt32IsInvalid)
{
    // Just past the limits: 2147483647.5 is a half whose even neighbour is 2147483648, one above
    // INT32_MAX, and -2147483648.51 rounds to -2147483649.
    for (Real value : {2147483647.5L, -2147483648.51L, 1e300L, -static_cast<Real>(INFINITY),
                       static_cast<Real>(NAN)})
        EXPECT_THROW(num::Round(value), FloatError) << static_cast<double>(value);
}

TEST(NumberRules, ErrorsCarryTheirKindAndMessage)
{
    EXPECT_EQ(KindOf([] { num::Divide(0, 0); }), FloatError::Kind::InvalidOperation);
    EXPECT_EQ(KindOf([] { num::Divide(1, 0); }), FloatError::Kind::DivisionByZero);
    // 1e400 is an ordinary extended value; it overflows only when narrowed to double.
    EXPECT_EQ(KindOf([] { num::Store(1e400L); }), FloatError::Kind::Overflow);
    EXPECT_EQ(KindOf([] { num::Store(static_cast<Real>(NAN)); }),
              FloatError::Kind::InvalidOperation);
    EXPECT_EQ(KindOf([] { num::Sqrt(-1); }), FloatError::Kind::InvalidOperation);
    // No full stop at the end here, while the error box text that the worker's failure test
    // expects has one.
    EXPECT_STREQ(FloatError(FloatError::Kind::InvalidOperation).what(),
                 "不正な浮動小数点数演算命令");
    EXPECT_STREQ(FloatError(FloatError::Kind::DivisionByZero).what(), "0 による浮動小数点数除算");
    EXPECT_STREQ(FloatError(FloatError::Kind::Overflow).what(), "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ");
}

TEST(NumberRules, StoreKeepsEverythingInTheDoubleRange)
{
    EXPECT_EQ(num::Store(static_cast<Real>(DBL_MAX)), DBL_MAX);
    EXPECT_EQ(num::Store(1e-400L), 0.0);  // underflow is no error
    EXPECT_EQ(num::Store(-0.1L), -0.1);
}

TEST(NumberRules, CosAndSinVanishFromTwoToThe63)
{
    // Exactly 2^63. From this size on, in both directions, sine and cosine are both 0, while a NaN
    // still raises an error.
    const Real big = 9223372036854775808.0L;
    EXPECT_EQ(num::Cos(big), 0.0L);
    EXPECT_EQ(num::Sin(-big), 0.0L);
    EXPECT_EQ(num::SinCos(big).sin, 0.0L);
    EXPECT_EQ(num::SinCos(-big).cos, 0.0L);
    EXPECT_EQ(num::Cos(0), 1.0L);
    EXPECT_EQ(KindOf([] { num::SinCos(static_cast<Real>(NAN)); }),
              FloatError::Kind::InvalidOperation);
}

// Exact argument reduction: near the multiples of pi and at large angles every bit is the
// library's, where a 66-bit pi loses them.
TEST(NumberRules, CosAndSinAreTheLibraryExtendedFunctionsToTheBit)
{
    // Multiples of pi, where the sine nearly cancels out, and sizes up to 2^62, still below the
    // limit where the results become 0.
    const double angles[] = {M_PI,      -M_PI,  2 * M_PI, 100 * M_PI, 1885.0,
                             12345.678, 0x1p40, 0x1p62,   -0x1p62,    0.5};
    for (double x : angles) {
        const Real wide = x;
        SCOPED_TRACE(x);
        EXPECT_EQ(Significand(num::Cos(wide)), Significand(cosl(wide)));
        EXPECT_EQ(Significand(num::Sin(wide)), Significand(sinl(wide)));
        const num::Angle both = num::SinCos(wide);
        // Compares the values themselves, so sign and exponent count here as well as the
        // significand.
        EXPECT_EQ(both.cos, cosl(wide));
        EXPECT_EQ(both.sin, sinl(wide));
    }
    // sin(x) = pi - x for the double x nearest pi, known to far more digits than an extended.
    EXPECT_NEAR(static_cast<double>(num::Sin(M_PI) / 1.2246467991473531772e-16L), 1.0, 1e-18);
}

}  // namespace
