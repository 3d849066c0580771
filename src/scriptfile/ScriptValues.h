#pragma once

// The values of the program's own commands, which the two number readings cannot carry:
// counts beyond 32 bits, a place in the picture, and doubles exactly. A value that is not of its
// form gives nothing, and its line is skipped like any line that is not understood.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// SEGMENTS=n: decimal digits after optional blanks, up to the first other byte.
std::optional<std::int64_t> ReadCount(std::string_view text);

// MSGAT=x,y: two signed decimal integers separated by a comma.
std::optional<std::array<std::int32_t, 2>> ReadPlace(std::string_view text);

// RESUME=t,s,x,y: four finite doubles in hex-float notation, separated by commas.
std::optional<std::array<double, 4>> ReadRunState(std::string_view text);

// A double in hex-float notation without the "0x" ("1.8p+1"): every bit, whatever the locale.
std::string ExactText(double value);
