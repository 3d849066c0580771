#pragma once

#include <string>

// The text a script's line width is shown as: fixed notation with exactly two decimals, halves
// rounded away from zero, "-" only when the value is negative and at least 0.001 in size. A value
// with more than 18 digits before the point is written in exponent form ("1E20").
// Throws std::invalid_argument for an infinity or NaN.
std::string FormatLineWidth(double r);
