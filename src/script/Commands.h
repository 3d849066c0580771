#pragma once

// The script's commands. Most set a control of the control window from code, so that its own
// handler does what the user's change would do.

#include <cstdint>
#include <string_view>

// A command's value as written, and its two readings.
struct CommandValue {
    std::string_view text;
    std::int32_t integer = 0;
    double real = 0.0;
};

// "CLEAR" and "PRINT", which act with or without a value; other keys do nothing.
void RunPlainCommand(std::string_view key);
// The commands that need a value; a key that names none does nothing.
void RunValueCommand(std::string_view key, const CommandValue& value);
