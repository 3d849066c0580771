// Reads arbitrary bytes as an SVG for the history it may carry, as opening a picture does: any
// input gives a history or none, within the bound. And the input taken as a history, written into
// an SVG's metadata the way the export writes it, reads back byte for byte.

#include <QBuffer>
#include <QCoreApplication>
#include <QXmlStreamWriter>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "HistoryXml.h"
#include "PngText.h"
#include "VectorFigure.h"

namespace {

QByteArray SvgWithHistory(std::string_view history)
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

std::optional<std::string> Read(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return SvgHistory(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    new QCoreApplication(*argc, *argv);  // the decoders of text need none, Qt's XML reader may
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> found =
        Read(QByteArray(bytes.data(), static_cast<qsizetype>(size)));
    if (found && found->size() > kMaxEmbeddedScriptBytes) __builtin_trap();
    if (Read(SvgWithHistory(bytes)) != std::string(bytes)) __builtin_trap();
    return 0;
}
