#pragma once

// An SVG document that carries a history in its metadata as the export writes it, and the
// history read back from such bytes as opening a picture reads it. For tests and fuzz targets.

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamWriter>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "document/HistoryXml.h"
#include "document/VectorFigure.h"

inline QByteArray SvgWithHistory(std::string_view history)
{
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeNamespace(QString::fromLatin1(kHistoryNamespace), QStringLiteral("gearpen"));
    xml.writeStartElement(QStringLiteral("http://www.w3.org/2000/svg"), QStringLiteral("svg"));
    xml.writeStartElement(QStringLiteral("metadata"));
    WriteHistoryElement(xml, QStringLiteral("gearpen:history"), history);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return svg;
}

inline std::optional<std::string> HistoryOfSvg(QByteArray bytes,
                                               std::size_t mostBytes = kMaxEmbeddedScriptBytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return SvgHistory(buffer, mostBytes);
}
