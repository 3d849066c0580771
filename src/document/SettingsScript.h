#pragma once

// The current settings as a script that draws the same figure again: the script format's own
// commands only, ASCII (so Shift-JIS as it is), CR LF line ends, ending with START.

#include <string>

// Reads DrawState; window thread only.
std::string SettingsScript();

// The parts that have a choice to make, for the tests.
// The revolutions as the shortest decimal that reads back to the same double.
std::string RevolutionsText(double revolutions);
// The line width as PENW writes it; the whole pen width where two decimals would round to another
// pen, and the pen the picture keeps (`penWidth`) where the width is negative and so ignored.
std::string LineWidthValue(double lineWidth, int penWidth);
