#pragma once

// Script texts are Shift-JIS bytes (code page 932); the windows and the canvas take Unicode.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Decodes the bytes; a byte that begins no valid character (a double-byte character cut in two,
// say) becomes U+FFFD and decoding goes on after it. Throws std::system_error when the system
// has no decoder for the code page.
QString DecodeShiftJis(std::string_view bytes);

// Encodes the text; none when a character has no form in the code page.
std::optional<std::string> EncodeShiftJis(const QString& text);
// The same with "?" for each character that has none.
std::string EncodeShiftJisReplacing(const QString& text);
