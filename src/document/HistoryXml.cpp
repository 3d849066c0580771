/*
 * Writes a history as one XML element and reads it back within a size bound. The writer uses text
 * when HistoryAsText and XmlCanHold both allow it, else base64 marked by an attribute, which tells
 * the reader how to decode.
 */
#include "document/HistoryXml.h"

#include <QByteArray>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "document/HistoryText.h"
#include "document/XmlHead.h"

void WriteHistoryElement(QXmlStreamWriter& xml, const QString& qualifiedName,
                         std::string_view history)
{
    xml.writeStartElement(qualifiedName);
    const std::optional<QString> text = HistoryAsText(history);
    if (!text || !XmlCanHold(*text)) {
        xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
        xml.writeCharacters(QString::fromLatin1(
            QByteArray(history.data(), static_cast<qsizetype>(history.size())).toBase64()));
        xml.writeEndElement();
        return;
    }
    // A reader turns a CR into a LF; a reference to it stays a CR.
    const QStringList pieces = text->split(QChar(u'\r'));
    // "a\r\nb" splits into "a" and "\nb"; the reference before each later piece puts the CR back,
    // even one at the very end.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) xml.writeEntityReference(QStringLiteral("#13"));
        xml.writeCharacters(pieces[i]);
    }
    xml.writeEndElement();
}

bool AtHistoryElement(const QXmlStreamReader& xml)
{
    return xml.isStartElement() && xml.namespaceUri() == QLatin1String(kHistoryNamespace) &&
           xml.name() == QLatin1String(kHistoryElement);
}

qint64 MostHistoryElementBytes(std::size_t historyBytes)
{
    return 5 * static_cast<qint64>(historyBytes) + 1024;
}

std::optional<std::string> ReadHistoryElement(XmlHead& xml, std::size_t mostBytes)
{
    const QXmlStreamReader& reader = xml.Reader();
    if (!AtHistoryElement(reader)) return std::nullopt;
    const bool base64 = reader.attributes().value(QStringLiteral("encoding")) == u"base64";
    // What is taken in is bounded as it comes (base64 takes four characters for three bytes; as
    // text, a character is at least a byte), what it gives exactly.
    const std::size_t mostCharacters = base64 ? (mostBytes + 2) / 3 * 4 : mostBytes;
    QString text;
    for (;;) {
        // The content may come as several Characters tokens, so they are joined up to the end tag;
        // a nested element, a comment or a parse error gives none.
        const QXmlStreamReader::TokenType token = xml.Next();
        if (token == QXmlStreamReader::EndElement) break;
        if (token != QXmlStreamReader::Characters) return std::nullopt;
        text += reader.text();
        if (static_cast<std::size_t>(text.size()) > mostCharacters) return std::nullopt;
    }
    std::optional<std::string> history;
    if (base64) {
        const auto decoded = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) history = decoded.decoded.toStdString();
    } else {
        history = HistoryFromText(text);
    }
    // The bound above is loose: for 4 bytes it admits 8 base64 characters, which can decode to 6,
    // and a double-byte character counted as one.
    if (history && history->size() > mostBytes) return std::nullopt;
    return history;
}
