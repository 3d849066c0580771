#pragma once

// What a script's own bytes show when the file cannot mean what it says: line ends of a LF alone,
// which end no line (only a CR does), so the lines run together into one; and UTF-8 text, which is
// read as Shift-JIS, so its keys and messages are not what was written. The reading stays exactly
// as it is; a hint only says why, once a file, with the command that converts the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ScriptLine;

struct ScriptHint {
    enum class Kind {
        UnixLineEnds,  // a LF without a CR before it
        Utf8Text,      // a command line whose bytes beyond ASCII all read as UTF-8
        Utf8Mark,      // the file begins with UTF-8's byte-order mark
    };
    Kind kind;
    std::int64_t linesRunTogether = 0;  // UnixLineEnds: the lines read as this one
};

class ScriptHints {
public:
    // The hints line `number` shows that were not given yet for its file; line 1 begins a file.
    std::vector<ScriptHint> Take(std::string_view bytes, const ScriptLine& line,
                                 std::int64_t number);

private:
    bool lineEndsTold_ = false;
    bool encodingTold_ = false;
};

// The hint's words, UTF-8, with the command that converts `file` (the name as the user gave it);
// an empty `file` is a script read from standard input or a pipe.
std::string HintText(const ScriptHint& hint, std::string_view file);

// The first line begins with UTF-8's byte-order mark, which makes its key no command.
bool BeginsWithByteOrderMark(std::string_view bytes, std::int64_t number);
