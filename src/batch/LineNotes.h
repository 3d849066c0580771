#pragma once

// What --verbose says about one line the interpreter read: why it was not understood, and what in
// its bytes looks like a file saved in another form than the script's (Unix line ends, UTF-8).

#include <string>
#include <string_view>
#include <vector>

#include "script/Commands.h"
#include "scriptfile/ScriptLine.h"

// `bytes` is the line as read, `line` as classified, `obeyed` how it came out. Nothing for a line
// that is fine.
std::vector<std::string> LineNotes(std::string_view bytes, const ScriptLine& line, Obeyed obeyed,
                                   bool firstLine);
