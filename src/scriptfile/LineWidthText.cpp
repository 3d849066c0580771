#include "scriptfile/LineWidthText.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int kSignificantDigits = 18;
constexpr int kDecimals = 2;
// Values below 10^-3 lose their sign: their text is "0.00".
constexpr int kSmallestSignedExponent = -3;

struct DecimalDigits {
    std::string digits;  // kSignificantDigits digits, the first non-zero unless the value is 0
    int exponent = 0;    // the value is d.ddd... × 10^exponent
};

// |r| rounded to nearest, ties to even, at 18 significant digits (to_chars works on the exact
// binary value, as printf does in the C locale).
DecimalDigits ToSignificantDigits(double magnitude)
{
    char text[64];
    const auto written = std::to_chars(text, std::end(text), magnitude,
                                       std::chars_format::scientific, kSignificantDigits - 1);
    // text is "d.ddddddddddddddddde[+-]xx"
    DecimalDigits result;
    result.digits.push_back(text[0]);
    result.digits.append(text + 2, kSignificantDigits - 1);
    const char* exponentText = text + 2 + (kSignificantDigits - 1) + 1;
    if (*exponentText == '+') ++exponentText;
    std::from_chars(exponentText, written.ptr, result.exponent);
    return result;
}

// Adds one to a digit string, growing it on a carry out of the first digit.
void Increment(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::string ExponentForm(const DecimalDigits& value)
{
    const std::size_t last = value.digits.find_last_not_of('0');
    std::string text(1, value.digits[0]);
    if (last > 0) text += "." + value.digits.substr(1, last);
    char exponent[16];
    const auto written = std::to_chars(exponent, std::end(exponent), value.exponent);
    return text + "E" + std::string(exponent, written.ptr);
}

std::string FixedForm(const DecimalDigits& value)
{
    // The digits of |r| × 100, rounded on the single digit after the second decimal.
    const int kept = value.exponent + 1 + kDecimals;
    std::string hundredths;
    if (kept >= kSignificantDigits) {
        hundredths =
            value.digits + std::string(static_cast<std::size_t>(kept - kSignificantDigits), '0');
    } else if (kept >= 0) {
        hundredths = value.digits.substr(0, static_cast<std::size_t>(kept));
        if (value.digits[static_cast<std::size_t>(kept)] >= '5') Increment(hundredths);
    }
    if (hundredths.size() < kDecimals + 1)
        hundredths.insert(0, kDecimals + 1 - hundredths.size(), '0');
    const std::size_t point = hundredths.size() - kDecimals;
    return hundredths.substr(0, point) + "." + hundredths.substr(point);
}

}  // namespace

std::string FormatLineWidth(double r)
{
    if (!std::isfinite(r)) throw std::invalid_argument("a line width must be a finite number");
    const DecimalDigits value = ToSignificantDigits(std::fabs(r));
    const std::string sign = r < 0 && value.exponent >= kSmallestSignedExponent ? "-" : "";
    if (value.exponent >= kSignificantDigits) return sign + ExponentForm(value);
    return sign + FixedForm(value);
}
