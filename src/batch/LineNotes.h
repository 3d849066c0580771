#pragma once

// What --verbose says about one line the interpreter read: why it was not understood. What its
// bytes show about the file (Unix line ends, UTF-8) is a hint, given without --verbose too
// (script/ScriptHints.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/Commands.h"
#include "scriptfile/ScriptLine.h"

// `bytes` is line `number` as read, `line` as classified, `obeyed` how it came out. Nothing for a
// line that is fine.
std::optional<std::string> LineNote(std::string_view bytes, const ScriptLine& line, Obeyed obeyed,
                                    std::int64_t number);
