// The control boxes' two number readings on arbitrary bytes, each checked against a reference of
// its own: the integer reading against the same rules written another way (take the runs of
// digits, then count how many the limit lets in), the real reading against glibc's strtold on
// the digits and the exponent the rules select.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/NumberReading.h"

namespace {

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789ABCDEFabcdef";

[[noreturn]] void Mismatch(std::string_view text, const char* what)
{
    std::fprintf(stderr, "%s for the %zu bytes \"%.*s\"\n", what, text.size(),
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

// Cuts the leading run of `allowed` bytes off `text` and returns it.
std::string_view TakeRun(std::string_view& text, std::string_view allowed)
{
    const std::size_t length = std::min(text.find_first_not_of(allowed), text.size());
    const std::string_view run = text.substr(0, length);
    text.remove_prefix(length);
    return run;
}

bool TakeOne(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

std::string_view WithoutLeadingZeros(std::string_view digits)
{
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

std::uint64_t Number(std::string_view digits, int base)
{
    std::uint64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return value;
}

std::int32_t ExpectedInteger(std::string_view text)
{
    TakeRun(text, " ");
    const bool negative = TakeOne(text, '-');
    const bool signTaken = negative || TakeOne(text, '+');
    if (!signTaken && TakeOne(text, '$')) {
        // Leading zeros cost nothing; the ninth significant digit is refused.
        const std::string_view significant = WithoutLeadingZeros(TakeRun(text, kHexDigits));
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(Number(significant.substr(0, 8), 16)));
    }
    const std::string_view run = TakeRun(text, kDigits);
    const std::string_view significant = WithoutLeadingZeros(run);
    // Nine significant digits always get in; a tenth only after nine that make at most 214748364.
    std::size_t taken = std::min<std::size_t>(significant.size(), 10);
    if (taken == 10 && Number(significant.substr(0, 9), 10) > 214748364) taken = 9;
    const auto value = static_cast<std::uint32_t>(Number(significant.substr(0, taken), 10));
    const bool stopped = taken < significant.size() || !text.empty();
    return static_cast<std::int32_t>(negative && !stopped ? 0u - value : value);
}

// What the real reading must give: a value, or nullopt for an overflow. `exactDigits` tells whether
// the digits fit 64 bits, so that their one-by-one accumulation is exact and the result must be
// strtold's to the last bit.
struct RealReference {
    std::optional<Real> value;
    Real whole = 0;  // the digits as one whole number, before any scaling
    bool exactDigits = true;
    std::size_t digitCount = 0;
};

Real StrToLd(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

RealReference ExpectedReal(std::string_view text)
{
    TakeRun(text, " ");
    const bool negative = TakeOne(text, '-');
    if (!negative) TakeOne(text, '+');
    if (text.empty()) return {Real{0}};

    std::string digits(TakeRun(text, kDigits));
    std::size_t fractionDigits = 0;
    if (TakeOne(text, '.')) {
        const std::string_view fraction = TakeRun(text, kDigits);
        digits += fraction;
        fractionDigits = fraction.size();
    }
    RealReference reference;
    reference.digitCount = digits.size();
    reference.exactDigits = WithoutLeadingZeros(digits).size() <= 19;
    reference.whole = StrToLd(digits.empty() ? "0" : digits);
    if (std::isinf(reference.whole)) return reference;

    std::uint32_t exponent = 0;  // wraps at 32 bits
    bool exponentComplete = true;
    if (TakeOne(text, 'E') || TakeOne(text, 'e')) {
        const bool negativeExponent = TakeOne(text, '-');
        if (!negativeExponent) TakeOne(text, '+');
        const std::string_view exponentDigits = TakeRun(text, kDigits);
        exponentComplete = !exponentDigits.empty();
        for (const char c : exponentDigits)
            exponent = exponent * 10 + static_cast<std::uint32_t>(c - '0');
        if (negativeExponent) exponent = 0u - exponent;
    }
    if (!exponentComplete || !text.empty()) {
        reference.value = reference.whole;
        return reference;
    }

    const auto power =
        static_cast<std::int32_t>(exponent - static_cast<std::uint32_t>(fractionDigits));
    Real value = 0;
    if (power >= 5120) {
        value = std::numeric_limits<Real>::infinity();
    } else if (power > -5120) {
        value = StrToLd((digits.empty() ? "0" : digits) + "e" + std::to_string(power));
        if (std::isinf(value)) return reference;
    }
    reference.value = negative ? -value : value;
    return reference;
}

// Each digit's multiply and add round once each, by at most half a unit in the last place, and the
// scaling once more; a subnormal result may be off by its own last place on top.
Real RelativeTolerance(std::size_t digitCount)
{
    return static_cast<Real>(digitCount + 1) * std::numeric_limits<Real>::epsilon();
}

bool CloseEnough(Real got, Real expected, std::size_t digitCount)
{
    return std::fabs(got - expected) <= RelativeTolerance(digitCount) * std::fabs(expected) +
                                            std::numeric_limits<Real>::denorm_min();
}

bool NearTheTop(Real value, std::size_t digitCount)
{
    return !(std::fabs(value) <
             std::numeric_limits<Real>::max() * (1 - RelativeTolerance(digitCount)));
}

void CheckReal(std::string_view text)
{
    const RealReference reference = ExpectedReal(text);
    std::optional<Real> got;
    try {
        got = ReadReal(text);
    } catch (const FloatError& error) {
        if (error.kind() != FloatError::Kind::Overflow)
            Mismatch(text, "real reading: an error other than overflow");
    }
    if (reference.exactDigits) {
        if (got.has_value() != reference.value.has_value())
            Mismatch(text, "real reading: overflow differs from strtold");
        if (got &&
            !(*got == *reference.value && std::signbit(*got) == std::signbit(*reference.value)))
            Mismatch(text, "real reading differs from strtold");
        return;
    }
    // More digits than 64 bits hold: their accumulation rounds, so only closeness can be asked for,
    // and near the top of the range either side may overflow.
    if (got && reference.value) {
        if (std::isinf(*got) != std::isinf(*reference.value) ||
            std::signbit(*got) != std::signbit(*reference.value) ||
            (!std::isinf(*got) && !CloseEnough(*got, *reference.value, reference.digitCount)))
            Mismatch(text, "real reading is far from strtold");
    } else if (got || reference.value) {
        // The accumulation may overflow while strtold's whole number does not, or the scaling.
        const bool nearTop = NearTheTop(reference.whole, reference.digitCount) ||
                             NearTheTop(got ? *got : *reference.value, reference.digitCount);
        if (!nearTop) Mismatch(text, "real reading: overflow far from the top of the range");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (ReadInteger(text) != ExpectedInteger(text))
        Mismatch(text, "integer reading differs from the reference");
    CheckReal(text);
    return 0;
}
