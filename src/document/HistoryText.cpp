/*
 * Converts history bytes to text and back; the text is handed out only if encoding it again gives
 * the very same bytes, otherwise the caller gets none.
 */
#include "document/HistoryText.h"

#include <algorithm>

#include "platform/text/ShiftJis.h"

std::optional<QString> HistoryAsText(std::string_view bytes)
{
    QString text = DecodeShiftJis(bytes);
    const std::optional<std::string> back = HistoryFromText(text);
    if (!back || *back != bytes) return std::nullopt;
    return text;
}

std::optional<std::string> HistoryFromText(const QString& text) { return EncodeShiftJis(text); }

bool XmlCanHold(QChar c)
{
    const char16_t u = c.unicode();
    // XML 1.0 allows just these three characters below 0x20.
    if (u < 0x20) return u == '\t' || u == '\n' || u == '\r';
    // Shift-JIS decodes to no character outside the basic plane, so no surrogate is needed.
    return u != 0xFFFE && u != 0xFFFF && !c.isSurrogate();
}

bool XmlCanHold(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return XmlCanHold(c); });
}
