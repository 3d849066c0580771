#pragma once

// A history's bytes (Shift-JIS, CR LF) as Unicode text for the files that carry text, and back,
// exactly. Text is used when the bytes decode and encode back to themselves; other bytes (a
// double-byte character cut in two, control characters a format cannot hold) are carried as they
// are, in the form each format has for bytes.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

std::optional<QString> HistoryAsText(std::string_view bytes);
std::optional<std::string> HistoryFromText(const QString& text);

// Whether XML 1.0 can hold every character of the text (a line end as a character reference).
bool XmlCanHold(QChar c);
bool XmlCanHold(const QString& text);
