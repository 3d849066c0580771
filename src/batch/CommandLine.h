#pragma once

// The answers the program gives on standard output without any toolkit: the usage and the
// version. A failure to write them is an error, so that a caller never takes a lost answer for one.

#include <optional>

// "--help" and "--version" as whole arguments: written, and the exit status (1 when standard
// output could not take them); nothing for any other argument.
std::optional<int> AnswerOption(const char* argument);

// The usage, and the version with its copyright and licence; each gives the exit status.
int PrintUsage();
int PrintVersion();
