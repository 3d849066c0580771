#pragma once

// Script texts are Shift-JIS bytes (code page 932); the windows and the canvas take Unicode.

#include <QString>
#include <string>
#include <string_view>

// Decodes the bytes; a byte that begins no valid character (a double-byte character cut in two,
// say) becomes U+FFFD and decoding goes on after it. Throws std::system_error when the system
// has no decoder for the code page.
QString DecodeShiftJis(std::string_view bytes);
// Encodes the text; a character that the code page does not have becomes "?". Throws
// std::system_error like DecodeShiftJis.
std::string EncodeShiftJis(const QString& text);
