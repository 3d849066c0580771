/*
 * Sorts one script line into its form and cuts a command into key and value. The tests run in a
 * fixed order and the first match decides, so whatever is left over is a command, even a line of
 * blanks, whose key is empty.
 */
#include "scriptfile/ScriptLine.h"

namespace {

constexpr char kCommentMark = '#';
constexpr char kValueMark = '=';
constexpr std::string_view kEndLine = "EXIT";

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view Trim(std::string_view line)
{
    while (!line.empty() && IsTrimmed(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsTrimmed(line.back())) line.remove_suffix(1);
    return line;
}

// Only ASCII letters change; the bytes of double-byte characters stay as they are.
std::string UpperCased(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

}  // namespace

ScriptLine ClassifyLine(std::string_view line)
{
    ScriptLine result;
    if (line.empty()) return result;
    // Tested before trimming: " #x" is a command with the key "#X".
    if (line.front() == kCommentMark) {
        result.form = LineForm::Comment;
        return result;
    }
    const std::string_view trimmed = Trim(line);
    // Compared before upper-casing: "exit" is a command with the key "EXIT".
    if (trimmed == kEndLine) {
        result.form = LineForm::End;
        return result;
    }
    result.form = LineForm::Command;
    const std::size_t mark = trimmed.find(kValueMark);
    // "=5" has its mark at 0 and is all key; "a=" has a value, an empty one.
    result.hasValue = mark != std::string_view::npos && mark != 0;
    if (!result.hasValue) {
        result.key = UpperCased(trimmed);
        return result;
    }
    // Blanks beside the mark stay: "a = 5" gives "A " and " 5".
    result.key = UpperCased(trimmed.substr(0, mark));
    result.value = std::string(trimmed.substr(mark + 1, kMaxValueBytes));
    return result;
}
