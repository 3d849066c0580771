/*
 * Writes a recorded figure as an SVG or a PDF and finds the history in an SVG again. Both writers
 * walk the figure's layers in order, strokes first and then the layer's message, and share the
 * pixel centres, the message band and the resolved font, so that the two documents agree.
 * SvgWriter streams elements straight to the device, while WritePdf paints through QPainter and
 * carries the history in a separate XMP packet. ReadSvg depends on the order SvgWriter keeps:
 * title, metadata with the history, then the drawing.
 */
#include "document/VectorFigure.h"

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygonF>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

#include "document/HistoryScript.h"
#include "document/HistoryText.h"
#include "document/HistoryXml.h"
#include "document/XmlHead.h"
#include "engine/FigureRecord.h"
#include "engine/Pictures.h"
#include "platform/graphics/Canvas.h"
#include "platform/widgets/WindowFont.h"

namespace {

// At this resolution one painter unit is one point, so PaintFigure can use picture coordinates on
// the page without scaling.
constexpr int kPointsPerInch = 72;
// A long polyline is written in pieces, as it is painted: an SVG's points are one attribute,
// held whole until written.
constexpr std::size_t kPolylinePiece = platform::StrokeList::kPaintedPiece;
const QString kTitle = QStringLiteral("ポルメリカ");
constexpr char kSvgNamespace[] = "http://www.w3.org/2000/svg";
// The history's element: its metadata comes before any drawing, so a reader stops early.
const QString kHistoryName = QStringLiteral("gearpen:history");
// The history's element is the child of the metadata, the child of the svg.
constexpr int kHistoryDepth = 3;

// Before the history come only the document's start, its title and the metadata's start.
constexpr qint64 kMostBytesBeforeHistory = 64 << 10;

// The screen's pixel (x, y) covers the square from (x, y) to (x + 1, y + 1): lines run through
// its centre.
QPolygonF PixelCentres(std::span<const QPoint> points)
{
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (const QPoint& p : points) line << QPointF(p.x() + 0.5, p.y() + 0.5);
    return line;
}

// The window font under the family it resolves to here, so the document names a font that the
// system has.
QFont ResolvedWindowFont()
{
    QFont font = platform::WindowFont();
    font.setFamilies({QFontInfo(font).family()});
    return font;
}

// The band a message's cells fill, and the point its baseline starts at.
QRect BandOf(const FigureMessage& message, const QFontMetrics& metrics)
{
    // The width is the text's advance and the height that of the font, so the band does not depend
    // on which glyphs the text has. Both the SVG and the PDF take their bands from here.
    return QRect(message.at, QSize(metrics.horizontalAdvance(message.text), metrics.height()));
}

QString ColorName(Color color) { return platform::ToQColor(color).name(); }

// Good for one document: Write starts and ends it on the device given to the constructor.
class SvgWriter {
public:
    explicit SvgWriter(QIODevice& device) : xml_(&device) {}

    bool Write(const FigureRecord& figure, std::string_view history)
    {
        xml_.setAutoFormatting(true);
        xml_.writeStartDocument();
        // Namespaces written before the start element are declared on it. The svg element thus
        // needs no prefix, and the prefix in kHistoryName is bound for the whole document.
        xml_.writeDefaultNamespace(QString::fromLatin1(kSvgNamespace));
        xml_.writeNamespace(QString::fromLatin1(kHistoryNamespace), QStringLiteral("gearpen"));
        xml_.writeStartElement(QString::fromLatin1(kSvgNamespace), QStringLiteral("svg"));
        const QString size = QString::number(kPictureSize) + QStringLiteral("pt");
        xml_.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
        xml_.writeAttribute(QStringLiteral("width"), size);
        xml_.writeAttribute(QStringLiteral("height"), size);
        // With the same number in the size and the view box, one user unit is one point and the
        // coordinates below are plain picture pixels.
        xml_.writeAttribute(QStringLiteral("viewBox"),
                            QStringLiteral("0 0 %1 %1").arg(kPictureSize));
        xml_.writeTextElement(QStringLiteral("title"), kTitle);
        // Must stay ahead of the first rect: ReadSvg gives up at any child of the svg other than a
        // title or metadata.
        xml_.writeStartElement(QStringLiteral("metadata"));
        WriteHistoryElement(xml_, kHistoryName, history);
        xml_.writeEndElement();
        Rect(QRect(0, 0, kPictureSize, kPictureSize), figure.Background());
        const QFont font = ResolvedWindowFont();
        const QFontMetrics metrics(font);
        int group = 0;
        for (const FigureLayer& layer : figure.Layers()) {
            // A part without strokes gets no group and uses up no run number. Strokes of a layer
            // without a part are written directly under the svg.
            const bool grouped = layer.part && !layer.strokes.Empty();
            if (grouped) {
                xml_.writeStartElement(QStringLiteral("g"));
                xml_.writeAttribute(QStringLiteral("id"), QStringLiteral("run-%1").arg(++group));
                xml_.writeTextElement(
                    QStringLiteral("title"),
                    QString::fromStdString(PartTitle(layer.part->settings, layer.part->penWidth)));
            }
            layer.strokes.ForEachPolylinePiece(
                kPolylinePiece, [&](Color color, int width, std::span<const QPoint> points) {
                    Polyline(color, width, points);
                });
            if (grouped) xml_.writeEndElement();
            // Written after the group is closed, so the message is the group's sibling and lies
            // over its strokes.
            if (layer.message) Message(*layer.message, font, metrics);
        }
        xml_.writeEndElement();
        xml_.writeEndDocument();
        // The writer remembers a failed write, so one check at the end covers all the calls above.
        return !xml_.hasError();
    }

private:
    void Rect(const QRect& box, Color fill)
    {
        xml_.writeStartElement(QStringLiteral("rect"));
        xml_.writeAttribute(QStringLiteral("x"), QString::number(box.x()));
        xml_.writeAttribute(QStringLiteral("y"), QString::number(box.y()));
        xml_.writeAttribute(QStringLiteral("width"), QString::number(box.width()));
        xml_.writeAttribute(QStringLiteral("height"), QString::number(box.height()));
        xml_.writeAttribute(QStringLiteral("fill"), ColorName(fill));
        xml_.writeEndElement();
    }

    void Polyline(Color color, int width, std::span<const QPoint> points)
    {
        QString coordinates;
        // Twelve characters hold a point such as "599.5,599.5" with its space; longer coordinates
        // only make the string grow.
        coordinates.reserve(static_cast<qsizetype>(points.size()) * 12);
        for (const QPointF& p : PixelCentres(points)) {
            if (!coordinates.isEmpty()) coordinates += QChar(u' ');
            // QString::number ignores the locale, so the decimal sign is a point and cannot be
            // mistaken for the comma between x and y. Its six significant digits keep the halves
            // exact up to 99999.5.
            coordinates += QString::number(p.x()) + QChar(u',') + QString::number(p.y());
        }
        xml_.writeStartElement(QStringLiteral("polyline"));
        xml_.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        xml_.writeAttribute(QStringLiteral("stroke"), ColorName(color));
        xml_.writeAttribute(QStringLiteral("stroke-width"), QString::number(std::max(width, 1)));
        xml_.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
        xml_.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
        xml_.writeAttribute(QStringLiteral("points"), coordinates);
        xml_.writeEndElement();
    }

    void Message(const FigureMessage& message, const QFont& font, const QFontMetrics& metrics)
    {
        // The band goes first, since later SVG elements cover earlier ones.
        Rect(BandOf(message, metrics), message.band);
        xml_.writeStartElement(QStringLiteral("text"));
        xml_.writeAttribute(QStringLiteral("x"), QString::number(message.at.x()));
        // SVG places text by its baseline, while the message is placed by its top: at y 100 with
        // an ascent of 12 the text goes to 112.
        xml_.writeAttribute(QStringLiteral("y"),
                            QString::number(message.at.y() + metrics.ascent()));
        xml_.writeAttribute(QStringLiteral("font-family"), font.family());
        // Pixels here are the view box's units. The window font has to be sized in pixels, as
        // pixelSize() gives -1 for a font sized in points.
        xml_.writeAttribute(QStringLiteral("font-size"), QString::number(font.pixelSize()));
        xml_.writeAttribute(QStringLiteral("fill"), QStringLiteral("#000000"));
        // Without this a viewer may collapse runs of spaces, and the text would no longer fill the
        // band measured for it.
        xml_.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        // XML holds no control characters; on the screen they show no glyph either.
        QString text = message.text;
        text.removeIf([](QChar c) { return !XmlCanHold(c); });
        xml_.writeCharacters(text);
        xml_.writeEndElement();
    }

    QXmlStreamWriter xml_;
};

// Measures with the painter's own font, so PaintFigure must set that before the first layer. As in
// the SVG, the ascent turns the message's top into a baseline.
void PaintMessage(QPainter& painter, const FigureMessage& message)
{
    const QFontMetrics metrics(painter.font());
    painter.fillRect(BandOf(message, metrics), platform::ToQColor(message.band));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(message.at.x(), message.at.y() + metrics.ascent()), message.text);
}

void PaintFigure(QPainter& painter, const FigureRecord& figure)
{
    const QRect picture(0, 0, kPictureSize, kPictureSize);
    // Wide pens and round ends can reach past the picture's edge; the clip cuts them there.
    painter.setClipRect(picture);
    painter.fillRect(picture, platform::ToQColor(figure.Background()));
    painter.setFont(ResolvedWindowFont());
    for (const FigureLayer& layer : figure.Layers()) {
        layer.strokes.ForEachPolylinePiece(
            kPolylinePiece, [&](Color color, int width, std::span<const QPoint> points) {
                // Set anew for each piece, so the black pen left by PaintMessage does not carry
                // over into the next layer.
                painter.setPen(QPen(platform::ToQColor(color), std::max(width, 1), Qt::SolidLine,
                                    Qt::RoundCap, Qt::RoundJoin));
                painter.drawPolyline(PixelCentres(points));
            });
        if (layer.message) PaintMessage(painter, *layer.message);
    }
}

// The PDF's XMP packet: its title, the program, and the history.
QByteArray XmpPacket(std::string_view history)
{
    QByteArray packet;
    QBuffer buffer(&packet);
    buffer.open(QIODevice::WriteOnly);
    // The packet's opening and closing instructions go straight into the buffer around the
    // writer's output. The writer is not asked to start a document, so no XML declaration lands
    // inside the packet.
    buffer.write("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n");
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString xmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
    // Declared up front on the outermost element; for a namespace it does not know yet, the writer
    // would make up a prefix of its own.
    xml.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
    xml.writeNamespace(rdf, QStringLiteral("rdf"));
    xml.writeNamespace(dc, QStringLiteral("dc"));
    xml.writeNamespace(xmp, QStringLiteral("xmp"));
    xml.writeNamespace(QString::fromLatin1(kHistoryNamespace), QStringLiteral("gearpen"));
    xml.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
    xml.writeStartElement(rdf, QStringLiteral("RDF"));
    xml.writeStartElement(rdf, QStringLiteral("Description"));
    xml.writeAttribute(rdf, QStringLiteral("about"), QString());
    xml.writeStartElement(dc, QStringLiteral("title"));
    // XMP keeps a title as a list of language alternatives, so even a single title needs the list
    // and its x-default entry.
    xml.writeStartElement(rdf, QStringLiteral("Alt"));
    xml.writeStartElement(rdf, QStringLiteral("li"));
    xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    xml.writeCharacters(kTitle);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeTextElement(xmp, QStringLiteral("CreatorTool"), QStringLiteral("gearpen"));
    // The same element as in the SVG, through the same function, but here beside the title and
    // program name in the description.
    WriteHistoryElement(xml, kHistoryName, history);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    buffer.write("\n<?xpacket end=\"w\"?>");
    return packet;
}

}  // namespace

bool WriteSvg(const FigureRecord& figure, std::string_view history, QIODevice& device)
{
    return SvgWriter(device).Write(figure, history);
}

bool WritePdf(const FigureRecord& figure, std::string_view history, QIODevice& device)
{
    QPdfWriter pdf(&device);
    pdf.setTitle(kTitle);
    pdf.setCreator(QStringLiteral("gearpen"));
    // This packet takes the place of the one QPdfWriter would generate, which is why XmpPacket
    // repeats the title and the creator set above.
    pdf.setDocumentXmpMetadata(XmpPacket(history));
    // The page's size, margins and resolution have to be in place before the painter begins, as
    // that opens the first page.
    pdf.setPageSize(QPageSize(QSizeF(kPictureSize, kPictureSize), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(kPointsPerInch);
    // Declared after the PDF writer so that it is destroyed first: a painter must not outlive its
    // device.
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    PaintFigure(painter, figure);
    // Ending the painter finishes the document on the device, so its result counts as much as that
    // of begin.
    return painter.end();
}

// Pulls tokens until the history is found or can no longer come. Each return hands back what is
// known so far, so the result may say that this is an SVG and still hold no history. The device is
// read from its current position and is not rewound.
SvgReading ReadSvg(QIODevice& device, std::size_t mostBytes)
{
    XmlHead xml(device, kMostBytesBeforeHistory);
    const QXmlStreamReader& reader = xml.Reader();
    SvgReading reading;
    // The number of open elements: 1 inside the svg, 2 inside its title or metadata, 3 inside the
    // history.
    int depth = 0;
    for (;;) {
        switch (xml.Next()) {
        case QXmlStreamReader::DTD:
            // No SVG written here declares entities, and a reader expands every use of one: a few
            // bytes would make gigabytes of text.
            if (!reader.entityDeclarations().isEmpty()) {
                // The root element has not been read at this point, so the name in the document
                // type stands in for it.
                reading.svg = reader.dtdName() == u"svg";
                return reading;
            }
            break;
        case QXmlStreamReader::StartElement:
            if (++depth == 1) {
                reading.svg = reader.name() == u"svg";
                if (!reading.svg) return reading;
            }
            // Nothing deeper is followed: the reader would keep every open element.
            if (depth > kHistoryDepth) return reading;
            // The first history decides: one that does not decode leaves the file without any.
            if (AtHistoryElement(reader)) {
                // The allowance given at the start covers only what precedes the history; the
                // element itself gets one that follows from mostBytes.
                xml.Allow(MostHistoryElementBytes(mostBytes));
                reading.history = ReadHistoryElement(xml, mostBytes);
                return reading;
            }
            // The metadata comes first; past it there is no history to find.
            if (depth == 2 && reader.name() != u"title" && reader.name() != u"metadata")
                return reading;
            break;
        case QXmlStreamReader::EndElement:
            // The title's end also brings the depth from 2 to 1, but reading goes on after it; the
            // end of the metadata means that no history was in there.
            if (--depth == 1 && reader.name() == u"metadata") return reading;
            break;
        case QXmlStreamReader::Invalid:
        // Next() also returns Invalid when the text is malformed, the device runs dry or the
        // allowance is used up, so a cut-off file ends here too.
        case QXmlStreamReader::EndDocument: return reading;
        default: break;
        }
    }
}

std::optional<std::string> SvgHistory(QIODevice& device, std::size_t mostBytes)
{
    // A file that is no SVG and an SVG without a history both give an empty result; callers that
    // must tell them apart need ReadSvg.
    return ReadSvg(device, mostBytes).history;
}
