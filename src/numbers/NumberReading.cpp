#include "numbers/NumberReading.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr char kBlank = ' ';
// Before a digit is added, a value above these stops the reading.
constexpr std::uint32_t kHexLimit = 0x0FFFFFFF;
constexpr std::uint32_t kDecimalLimit = 214748364;
// Beyond these decimal exponents every extended value is infinite or zero.
constexpr std::int32_t kInfiniteExponent = 5120;
constexpr std::int32_t kZeroExponent = -5120;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c) { return c - '0'; }

int HexDigitValue(char c)
{
    if (IsDigit(c)) return DigitValue(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Walks a text byte by byte.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }
    char Peek() const { return text_[pos_]; }
    void Advance() { ++pos_; }
    bool Take(char c)
    {
        if (AtEnd() || Peek() != c) return false;
        Advance();
        return true;
    }
    bool TakeDigit(int& digit)
    {
        if (AtEnd() || !IsDigit(Peek())) return false;
        digit = DigitValue(Peek());
        Advance();
        return true;
    }
    void SkipBlanks()
    {
        while (Take(kBlank)) continue;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::int32_t ReadHexDigits(Cursor& cursor)
{
    std::uint32_t value = 0;
    for (; !cursor.AtEnd(); cursor.Advance()) {
        const int digit = HexDigitValue(cursor.Peek());
        if (digit < 0 || value > kHexLimit) break;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
}

// integer × 10^exponent, correctly rounded to extended precision; beyond the extended range an
// overflow. glibc's strtold rounds correctly however many digits it is given, so it gets the
// exact decimal digits of the whole number; the text has no point, so the locale plays no part.
Real ScaleByPowerOfTen(Real integer, std::int32_t exponent)
{
    // The largest whole extended value has 4933 digits; then "e", a sign, ten digits and the end.
    std::array<char, std::numeric_limits<Real>::max_exponent10 + 1 + 13> text{};
    char* const last = text.data() + text.size() - 1;
    const auto digits = std::to_chars(text.data(), last, integer, std::chars_format::fixed, 0);
    *digits.ptr = 'e';
    std::to_chars(digits.ptr + 1, last, exponent);
    const Real value = std::strtold(text.data(), nullptr);
    if (std::isinf(value)) throw FloatError(FloatError::Kind::Overflow);
    return value;
}

}  // namespace

std::int32_t ReadInteger(std::string_view text)
{
    Cursor cursor(text);
    cursor.SkipBlanks();
    const bool negative = cursor.Take('-');
    const bool signTaken = negative || cursor.Take('+');
    if (!signTaken && cursor.Take('$')) return ReadHexDigits(cursor);

    std::uint32_t value = 0;  // wraps past 2^32 like the 32-bit sum it models
    while (!cursor.AtEnd()) {
        int digit = 0;
        if (value > kDecimalLimit || !cursor.TakeDigit(digit))
            return static_cast<std::int32_t>(value);  // stopped: the value so far, without the sign
        value = value * 10 + static_cast<std::uint32_t>(digit);
    }
    // A sum that wrapped "counts as stopped", but the result is the wrapped value either way.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

Real ReadReal(std::string_view text)
{
    Cursor cursor(text);
    cursor.SkipBlanks();
    const bool negative = cursor.Take('-');
    if (!negative) cursor.Take('+');
    if (cursor.AtEnd()) return 0;

    Real acc = 0;
    auto accumulate = [&acc](int digit) {
        acc = acc * 10 + digit;
        if (std::isinf(acc)) throw FloatError(FloatError::Kind::Overflow);
    };
    int digit = 0;
    while (cursor.TakeDigit(digit)) accumulate(digit);
    std::uint32_t fractionDigits = 0;
    if (cursor.Take('.')) {
        while (cursor.TakeDigit(digit)) {
            accumulate(digit);
            ++fractionDigits;
        }
    }

    std::uint32_t exponent = 0;  // a 32-bit sum that wraps
    if (cursor.Take('E') || cursor.Take('e')) {
        const bool negativeExponent = cursor.Take('-');
        if (!negativeExponent) cursor.Take('+');
        if (!cursor.TakeDigit(digit)) return acc;  // an exponent without digits stops the reading
        do {
            exponent = exponent * 10 + static_cast<std::uint32_t>(digit);
        } while (cursor.TakeDigit(digit));
        if (negativeExponent) exponent = 0u - exponent;
    }
    if (!cursor.AtEnd()) return acc;  // stopped: every digit so far as one whole number, unscaled

    const auto power = static_cast<std::int32_t>(exponent - fractionDigits);
    Real value = 0;
    if (power >= kInfiniteExponent)
        value = std::numeric_limits<Real>::infinity();
    else if (power > kZeroExponent)
        value = ScaleByPowerOfTen(acc, power);
    return negative ? -value : value;
}
