/*
 * Pins down how ReadInteger and ReadReal turn text into numbers, odd results included. Neither
 * reports malformed text: reading stops at the first character that does not fit and what was
 * gathered so far is the value, without its sign. Tables of named rows feed the parameterized
 * tests; plain tests cover very long texts and compare random decimals with strtold. The one error
 * is ReadReal's overflow, raised as a FloatError. Real is expected to be the 80-bit extended type,
 * and several rows depend on its exact range and precision.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "numbers/NumberReading.h"

using namespace std::string_literals;

namespace {

constexpr Real kInfinity = std::numeric_limits<Real>::infinity();

template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info)
{
    // GoogleTest puts this in the test's name, so a row's name must be unique in its table and
    // hold only letters, digits and underscores.
    return info.param.name;
}

// Both readings of one text.
struct BothRow {
    const char* name;
    std::string text;
    std::int32_t integer;
    Real real;
};

class BothReadings : public testing::TestWithParam<BothRow> {};

// The same text goes through both readers, which often disagree: "1.5" is 1 as an integer because
// the point stops it, and "$1F" is 0 as a real because only ReadInteger knows hexadecimal.
TEST_P(BothReadings, GiveTheValuesTheirRulesSay)
{
    const BothRow& row = GetParam();
    EXPECT_EQ(ReadInteger(row.text), row.integer);
    EXPECT_EQ(ReadReal(row.text), row.real);
}

// A stop gives the bare digits. "-12 " loses its sign at the blank, and in "1.5x" the place of the
// point is lost as well, giving 15. A comma is such a stop, so "1,5" is 1. An exponent without
// digits is no stop error: "1e" is 1. Blanks may come before the sign but not after it, and a tab
// is not a blank.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, BothReadings,
    testing::Values(BothRow{"Empty", "", 0, 0}, BothRow{"Plain", "12", 12, 12},
                    BothRow{"LeadingBlanks", "  12", 12, 12}, BothRow{"PlusSign", "+12", 12, 12},
                    BothRow{"MinusSign", "-12", -12, -12},
                    BothRow{"TrailingLetters", "12abc", 12, 12},
                    BothRow{"TrailingBlank", "12 ", 12, 12},
                    BothRow{"NegativeTrailingBlankLosesSign", "-12 ", 12, 12},
                    BothRow{"Letters", "abc", 0, 0}, BothRow{"Point", "1.5", 1, 1.5L},
                    BothRow{"NegativePoint", "-1.5", 1, -1.5L},
                    BothRow{"PointThenLetter", "1.5x", 1, 15},
                    BothRow{"PointThenBlank", "1.25 ", 1, 125}, BothRow{"Exponent", "1e3", 1, 1000},
                    BothRow{"PointAndNegativeExponent", "1.5e-3", 1, 0.0015L},
                    BothRow{"ExponentWithoutDigits", "1e", 1, 1}, BothRow{"Comma", "1,5", 1, 1},
                    BothRow{"BlankAfterSign", " - 5", 0, 0}, BothRow{"HexUpper", "$1F", 31, 0},
                    BothRow{"HexLower", "$ff", 255, 0}, BothRow{"HexBadDigit", "$1G", 1, 0},
                    BothRow{"HexAllOnes", "$FFFFFFFF", -1, 0},
                    BothRow{"Int32Max", "2147483647", 2147483647, 2147483647},
                    BothRow{"Int32MaxPlusOne", "2147483648",
                            std::numeric_limits<std::int32_t>::min(), 2147483648.0L},
                    BothRow{"Int32Min", "-2147483648", std::numeric_limits<std::int32_t>::min(),
                            -2147483648.0L},
                    BothRow{"TenDigits", "9999999999", 999999999, 9999999999.0L},
                    BothRow{"TabBeforeDigit", "\t5", 0, 0},
                    // "１２" in Shift-JIS
                    BothRow{"FullWidthDigits", "\x82\x50\x82\x51", 0, 0}),
    RowName<BothRow>);

struct IntegerRow {
    const char* name;
    // A std::string, so that a row can hold a NUL character in the middle of its text.
    std::string text;
    std::int32_t expected;
};

class IntegerReading : public testing::TestWithParam<IntegerRow> {};

TEST_P(IntegerReading, GivesTheValueItsRulesSay)
{
    EXPECT_EQ(ReadInteger(GetParam().text), GetParam().expected);
}

// Another digit is taken only while the value so far is at most 214748364. "2147483649" is
// therefore read whole and wraps to -2147483647, while "2147483650" stops at 214748365. With a
// minus sign the wrapped value is negated, so "-2147483649" ends as 2147483647. Hexadecimal takes
// eight digits, not counting leading zeros, and allows no sign on either side of the "$".
INSTANTIATE_TEST_SUITE_P(
    Limits, IntegerReading,
    testing::Values(
        IntegerRow{"WrappedNegationTurnsPositive", "-2147483649", 2147483647},
        IntegerRow{"WrappedSumTurnsNegative", "2147483649", -2147483647},
        IntegerRow{"LimitStopsBeforeTenthDigit", "2147483650", 214748365},
        IntegerRow{"LimitStopsUnsignedMax", "4294967295", 429496729},
        IntegerRow{"LimitStopDropsSign", "-9999999999", 999999999},
        IntegerRow{"MinusZero", "-0", 0}, IntegerRow{"LeadingZerosAreDigits", "000000000012", 12},
        IntegerRow{"SignOnly", "-", 0}, IntegerRow{"PlusOnly", "+", 0},
        IntegerRow{"BlanksOnly", "   ", 0}, IntegerRow{"TwoSigns", "+-5", 0},
        IntegerRow{"NulStops",
                   "12\0"
                   "3"s,
                   12},
        IntegerRow{"HexWithoutDigits", "$", 0}, IntegerRow{"HexAfterBlanks", "  $1F", 31},
        IntegerRow{"HexAfterPlus", "+$1F", 0}, IntegerRow{"HexAfterMinus", "-$10", 0},
        IntegerRow{"HexSignAfterDollar", "$-1", 0},
        IntegerRow{"HexEightDigits", "$80000000", std::numeric_limits<std::int32_t>::min()},
        IntegerRow{"HexNinthDigitStops", "$100000000", 0x10000000},
        IntegerRow{"HexNinthDigitAfterAllOnes", "$FFFFFFFF0", -1},
        IntegerRow{"HexLeadingZerosDoNotCount", "$000000001", 1},
        IntegerRow{"HexColour", "$0000FF", 255}),
    RowName<IntegerRow>);

struct RealRow {
    const char* name;
    std::string text;
    Real expected;
};

class RealReading : public testing::TestWithParam<RealRow> {};

TEST_P(RealReading, GivesTheValueItsRulesSay)
{
    const Real value = ReadReal(GetParam().text);
    EXPECT_EQ(value, GetParam().expected);
    // -0.0 and 0.0 compare equal, so the sign needs a check of its own; the NegativeZero row
    // depends on it.
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().expected));
}

// Digits are gathered as one whole number, then scaled by the exponent less the number of fraction
// digits: "12.50e1" is 1250 scaled by 1 - 2 = -1. The exponent wraps at 32 bits, so 4294967299
// counts as 3. A scale of 5120 or more gives infinity even for zero digits, and -5120 or less
// gives 0. "0.0e5120" has a scale of 5119 and so stays 0. A stop after the exponent drops that
// too: "1.5e5x" is 15.
INSTANTIATE_TEST_SUITE_P(
    Forms, RealReading,
    testing::Values(
        RealRow{"PointFirst", ".5", 0.5L}, RealRow{"PointOnly", ".", 0},
        RealRow{"PointLast", "5.", 5}, RealRow{"SignOnly", "-", 0},
        RealRow{"UpperExponent", "1E3", 1000}, RealRow{"PlusExponent", "1e+3", 1000},
        RealRow{"ExponentSignWithoutDigits", "1e-", 1}, RealRow{"SecondPointStops", "1.2.3", 12},
        RealRow{"StopAfterExponent", "1.5e5x", 15}, RealRow{"StopDropsSign", "-2.5e1 ", 25},
        RealRow{"HexIsNoReal", "$10", 0}, RealRow{"TrailingZeroFraction", "12.50e1", 125},
        RealRow{"ExponentWithoutMantissa", "e5", 0},
        RealRow{"ExponentWrapsAt32Bits", "1e4294967299", 1000},
        RealRow{"NegativeExponentWraps", "1e-4294967293", 1000}, RealRow{"Tenth", "0.1", 0.1L},
        RealRow{"EighteenDigits", "123456789012345678e-17", 1.23456789012345678L},
        RealRow{"Large", "1e4931", 1e4931L}, RealRow{"LargestPowerOfTen", "1e4932", 1e4932L},
        RealRow{"Subnormal", "1e-4950", 1e-4950L}, RealRow{"BelowSubnormals", "1e-4952", 0},
        RealRow{"InfinityAtExponentBound", "1e5120", kInfinity},
        RealRow{"InfinityWhateverTheDigits", "0e5120", kInfinity},
        RealRow{"NegativeInfinity", "-1e5120", -kInfinity},
        RealRow{"FractionKeepsBelowInfinityBound", "0.0e5120", 0},
        RealRow{"ZeroAtNegativeBound", "1e-5120", 0},
        RealRow{"FractionReachesZeroBound", "1" + std::string(200, '0') + ".0e-5119", 0},
        RealRow{"NegativeZero", "-1e-5120", -0.0L},
        // Beyond 64 bits every digit's step rounds: the whole number is ...350656, not the nearest
        // extended value to ...350775, and the scaling works on that whole number.
        RealRow{"ManyDigitsAccumulateOneByOne", "1893990222459937350775", 0xcd58c9f112f743c8p+7L},
        RealRow{"ManyDigitsScaledAfterAccumulating", "1893990222459937350775e-2",
                0x836c065cd8f02b61p+1L}),
    RowName<RealRow>);

// The value is rounded twice, to extended and then to double, and still has to equal the literal,
// which is rounded once.
TEST(RealReading, StoresTheNearestDoubleOfShortDecimals)
{
    EXPECT_EQ(num::Store(ReadReal("1.5e-3")), 0.0015);
    EXPECT_EQ(num::Store(ReadReal("0.1")), 0.1);
    EXPECT_EQ(num::Store(ReadReal("1.257")), 1.257);
}

struct OverflowRow {
    const char* name;
    std::string text;
};

class RealOverflow : public testing::TestWithParam<OverflowRow> {};

TEST_P(RealOverflow, IsAnOverflowError)
{
    try {
        ReadReal(GetParam().text);
        // Reached only when ReadReal returns normally. An exception of another type is not caught
        // here, and GoogleTest reports it as a failure.
        ADD_FAILURE() << "no error";
    } catch (const FloatError& error) {
        EXPECT_EQ(error.kind(), FloatError::Kind::Overflow);
    }
}

// Overflow can come from the scaling or from gathering the digits. The last row is 1 on paper, but
// its 6001 digits pass the extended range before the exponent is looked at, and the row ending in
// "x" overflows before the stop is reached. 5119 is the largest scale that is still calculated, so
// it overflows where 5120 gives infinity.
INSTANTIATE_TEST_SUITE_P(
    Range, RealOverflow,
    testing::Values(OverflowRow{"JustBeyondExtended", "1e4933"}, OverflowRow{"Negative", "-1e4933"},
                    OverflowRow{"BelowInfinityBound", "1e5119"},
                    OverflowRow{"FractionCountedInOverflow", "0.1e4934"},
                    OverflowRow{"AccumulatingManyDigits", std::string(4933, '9')},
                    OverflowRow{"AccumulatingBeforeStop", std::string(4933, '9') + "x"},
                    OverflowRow{"AccumulatingBeforeNegativeExponent",
                                "1" + std::string(6000, '0') + "e-6000"}),
    RowName<OverflowRow>);

TEST(RealReading, ReadsLongDigitStrings)
{
    // Leading zeros keep the value at 0, so no number of them can overflow.
    EXPECT_EQ(ReadReal(std::string(10000, '0') + "1"), 1);
    // 5001 fraction digits cancel the exponent: 5001 - 5001 leaves a scale of 0.
    EXPECT_EQ(ReadReal("0." + std::string(5000, '0') + "1e5001"), 1);
    // EXPECT_NEAR works in double, which cannot hold 1e4931, so the quotient is compared with 1.
    // It is not an exact match because the steps beyond 64 bits round.
    EXPECT_NEAR(ReadReal("1" + std::string(4931, '0')) / 1e4931L, 1, 1e-15L);
    // One place above the bound where every value is 0.
    EXPECT_NEAR(ReadReal("1" + std::string(200, '0') + "e-5119") / 1e-4919L, 1, 1e-15L);
    // Digits beyond the precision are still accumulated one by one, not dropped.
    EXPECT_NEAR(ReadReal(std::string(40, '1') + "x") / 1.111111111111111111e39L, 1, 1e-15L);
}

// Texts of at most 19 digits are accumulated exactly, so the scaled result must be the correctly
// rounded value, which strtold gives in the C locale.
TEST(RealReading, ScalesToTheNearestExtendedValue)
{
    // A fixed seed, so every run tests the same 4000 texts and a failure can be repeated.
    std::mt19937_64 random(20240611);
    // The largest text of 19 digits is below 10^19, which is less than 2^64, so the whole number
    // fits the 64-bit significand exactly.
    std::uniform_int_distribution<int> digitCount(1, 19);
    std::uniform_int_distribution<int> digit(0, 9);
    // 19 digits at 4912 stay below 1e4931, so nothing overflows. At the low end results become
    // subnormal or 0, but even with 19 fraction digits the scale is -4979, well short of the -5120
    // bound.
    std::uniform_int_distribution<int> exponent(-4960, 4912);
    for (int i = 0; i < 4000; ++i) {
        const int count = digitCount(random);
        std::string text;
        for (int d = 0; d < count; ++d) text += static_cast<char>('0' + digit(random));
        // The point may land before the first digit or after the last, so forms like ".5" and "5."
        // occur too.
        text.insert(std::uniform_int_distribution<int>(0, count)(random), ".");
        text += "e" + std::to_string(exponent(random));
        errno = 0;
        const Real expected = std::strtold(text.c_str(), nullptr);
        ASSERT_EQ(ReadReal(text), expected) << text;
    }
}

}  // namespace
