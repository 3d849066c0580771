/*
 * Compares the text of FormatLineWidth with exact strings at the points where its shape changes:
 * at halves, around zero, and where a number grows from 18 to 19 integer digits and takes the
 * exponent form. Infinity and NaN have to throw instead of giving a text.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "scriptfile/LineWidthText.h"

namespace {

struct WidthRow {
    // Ends up in the test's name, so it must be unique in the table and hold no blanks or
    // punctuation.
    const char* name;
    double value;
    const char* text;
};

class LineWidthText : public testing::TestWithParam<WidthRow> {};

TEST_P(LineWidthText, IsWrittenWithTwoDecimals)
{
    EXPECT_EQ(FormatLineWidth(GetParam().value), GetParam().text);
}

// The rows expect two roundings: to 18 significant digits with ties to even, then to two decimals
// with halves away from zero. 0.125 fits into 18 digits, so its 5 survives and gives 0.13. The
// exponent form keeps up to 18 digits and drops trailing zeros, as in 1E20.
INSTANTIATE_TEST_SUITE_P(
    Table, LineWidthText,
    testing::Values(
        WidthRow{"OneDecimal", 1.5, "1.50"}, WidthRow{"Whole", 2, "2.00"},
        WidthRow{"HalfRoundsUp", 0.125, "0.13"}, WidthRow{"RoundsUp", 1.257, "1.26"},
        // The double of 1.005 lies just below it.
        WidthRow{"JustBelowHalf", 1.005, "1.00"}, WidthRow{"Negative", -1.5, "-1.50"},
        WidthRow{"NegativeKeepsSignAtThousandth", -0.001, "-0.00"},
        WidthRow{"NegativeLosesSignBelowThousandth", -0.0001, "0.00"},
        WidthRow{"NegativeRoundsAwayFromZero", -0.005, "-0.01"}, WidthRow{"Zero", 0, "0.00"},
        WidthRow{"NegativeZero", -0.0, "0.00"}, WidthRow{"SmallRoundsUp", 0.005, "0.01"},
        WidthRow{"SmallRoundsDown", 0.0049, "0.00"}, WidthRow{"Tiny", 1e-300, "0.00"},
        WidthRow{"CarryIntoNewDigit", 99.995, "100.00"},
        WidthRow{"EighteenIntegerDigits", 999999999999999872.0, "999999999999999872.00"},
        // 1000000000000000.125 is a tie at 18 digits: to even first, so the second rounding sees
        // no 5.
        WidthRow{"TieAtEighteenDigitsToEven", 1000000000000000.125, "1000000000000000.12"},
        WidthRow{"ExponentForm", 1e20, "1E20"},
        WidthRow{"ExponentFormAtNineteenDigits", 1e18, "1E18"},
        WidthRow{"NegativeExponentForm", -1e20, "-1E20"},
        WidthRow{"ExponentFormWithEighteenDigits", 1.2345e25, "1.23449999999999997E25"},
        WidthRow{"Largest", std::numeric_limits<double>::max(), "1.79769313486231571E308"}),
    [](const testing::TestParamInfo<WidthRow>& info) { return std::string(info.param.name); });

TEST(LineWidthTextErrors, NonFiniteIsRejected)
{
    // Passes only for this exception type or one derived from it.
    EXPECT_THROW(FormatLineWidth(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(FormatLineWidth(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
}

}  // namespace
