#pragma once

// A history inside an XML document (an SVG's metadata, a PDF's XMP packet): one element whose
// text is the history, its line ends kept as character references so that no XML reader folds
// them, or, for bytes that are not plain Shift-JIS text, the bytes in base64 (encoding="base64").

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "document/PngText.h"

class QXmlStreamReader;
class QXmlStreamWriter;
class XmlHead;

// The history's namespace and element name.
inline constexpr char kHistoryNamespace[] = "https://gearpen.github.io/ns/history";
inline constexpr char kHistoryElement[] = "history";

void WriteHistoryElement(QXmlStreamWriter& xml, const QString& qualifiedName,
                         std::string_view history);
// The reader stands on the start of a history element.
bool AtHistoryElement(const QXmlStreamReader& xml);
// The largest history element of `historyBytes` as written here, after its start tag: five bytes
// a byte at most ("&amp;", "&#13;"), and its end.
qint64 MostHistoryElementBytes(std::size_t historyBytes);
// Reads the history element the reader stands on (its start); none when it does not decode, or
// is larger than `mostBytes`, by default what a picture may carry.
std::optional<std::string> ReadHistoryElement(XmlHead& xml,
                                              std::size_t mostBytes = kMaxEmbeddedScriptBytes);
