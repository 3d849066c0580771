#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The forms of a script line, in the order in which they are told apart.
enum class LineForm {
    Empty,    // no bytes at all
    Comment,  // "#" in the first column
    End,      // "EXIT" after trimming
    Command,  // anything else: a key, and optionally "=" and a value
};

// A value is cut after this many bytes.
inline constexpr std::size_t kMaxValueBytes = 100;

struct ScriptLine {
    LineForm form = LineForm::Empty;
    // For commands only: the key upper-cased (ASCII letters), the value as written.
    std::string key;
    std::string value;
    // False when the trimmed line has no "=" or begins with it; the value is then empty.
    bool hasValue = false;
};

// Tells the form of one line (without its line end) and splits a command into key and value.
// Trimming removes the bytes 0x00 to 0x20 at both ends; every other byte is kept.
ScriptLine ClassifyLine(std::string_view line);
