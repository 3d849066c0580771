#pragma once

// The readings of numbers typed into the control window or written in a script. Neither rejects a
// text: on anything that is not a number they deliver what was read before the first unexpected
// byte, without the sign. They work byte by byte and know only ASCII digits, "+", "-", "$", ".",
// "E"/"e" and the blank 0x20; they never depend on the locale.

#include <cstdint>
#include <string_view>

#include "numbers/NumberRules.h"

// Whole numbers: decimal with 32-bit wrap-around, or hexadecimal after "$" (without a sign).
std::int32_t ReadInteger(std::string_view text);

// Real numbers in extended precision, with optional point and exponent. Throws FloatError
// (Overflow) when the value leaves the extended range while it is read or scaled.
Real ReadReal(std::string_view text);
