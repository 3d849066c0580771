/*
 * Turns the text of a command's value into numbers, and a double back into text. The readers that
 * take several numbers cut the text at its commas first and then convert each field, so one bad
 * field refuses the whole value. Nothing here throws for a malformed number: the result is an
 * empty optional.
 */
#include "scriptfile/ScriptValues.h"

#include <charconv>
#include <cmath>

namespace {

template <typename Number>
std::optional<Number> Whole(std::string_view text, std::chars_format format = {})
{
    Number value{};
    const char* const end = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<Number>)
        result = std::from_chars(text.data(), end, value, format);
    else
        result = std::from_chars(text.data(), end, value);
    // The number must fill the text: "12a", " 12" and "+12" are refused, and so is one too large
    // for the type.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// Splits at the commas; exactly N fields.
template <std::size_t N>
std::optional<std::array<std::string_view, N>> Fields(std::string_view text)
{
    std::array<std::string_view, N> fields;
    for (std::size_t i = 0; i < N; ++i) {
        // The last field takes all that remains, so with N = 2 "1,2,3" gives "1" and "2,3", which
        // the number conversion then refuses.
        const std::size_t comma = i + 1 < N ? text.find(',') : std::string_view::npos;
        if (i + 1 < N && comma == std::string_view::npos) return std::nullopt;
        fields[i] = text.substr(0, comma);
        if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
    }
    return fields;
}

}  // namespace

std::optional<std::int64_t> ReadCount(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // " 12abc" gives 12; "abc" or "-5" leaves no digits and gives nothing.
    return Whole<std::int64_t>(text.substr(0, digits));
}

std::optional<std::array<std::int32_t, 2>> ReadPlace(std::string_view text)
{
    const auto fields = Fields<2>(text);
    if (!fields) return std::nullopt;
    const auto x = Whole<std::int32_t>((*fields)[0]);
    const auto y = Whole<std::int32_t>((*fields)[1]);
    if (!x || !y) return std::nullopt;
    return std::array<std::int32_t, 2>{*x, *y};
}

std::optional<std::array<double, 4>> ReadRunState(std::string_view text)
{
    const auto fields = Fields<4>(text);
    if (!fields) return std::nullopt;
    std::array<double, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto value = Whole<double>((*fields)[i], std::chars_format::hex);
        // from_chars also accepts "inf" and "nan", which must not get through.
        if (!value || !std::isfinite(*value)) return std::nullopt;
        values[i] = *value;
    }
    return values;
}

std::string ExactText(double value)
{
    // The longest text, such as "-1.fffffffffffffp-1022", has 22 characters, so the conversion
    // always fits.
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::hex).ptr;
    return std::string(text, end);
}
