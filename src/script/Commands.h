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

// What a script may do. A script file the user runs may do everything; one that came inside a
// file someone else made (a picture's text chunk) only draws: it never writes, prints or waits.
// A script drawn straight through, with nobody watching, does not wait either.
struct CommandRules {
    bool drawingOnly = false;
    bool waits = true;
};

// How a line came out: done (or no command at all), skipped because the rules forbid it, or not
// understood: a key that names no command, a command that needs a value written without one, a
// value not of its command's form.
enum class Obeyed { Done, Forbidden, UnknownKey, ValueMissing, ValueNotUnderstood };

// "CLEAR" and "PRINT", which act with or without a value; other keys do nothing (UnknownKey).
Obeyed RunPlainCommand(std::string_view key, const CommandRules& rules);
// The commands that need a value; a key that names none does nothing (UnknownKey).
Obeyed RunValueCommand(std::string_view key, const CommandValue& value, const CommandRules& rules);
// The key names one of the commands that need a value.
bool NeedsValue(std::string_view key);
