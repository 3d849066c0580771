#include "VectorFigure.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QPolygonF>
#include <QSvgGenerator>

#include "Canvas.h"
#include "FigureRecord.h"
#include "Pictures.h"
#include "WindowFont.h"

namespace {

constexpr int kPointsPerInch = 72;
const QString kTitle = QStringLiteral("ポルメリカ");

// The screen's pixel (x, y) covers the square from (x, y) to (x + 1, y + 1): lines run through
// its centre.
QPolygonF PixelCentres(std::span<const QPoint> points)
{
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (const QPoint& p : points) line << QPointF(p.x() + 0.5, p.y() + 0.5);
    return line;
}

void PaintMessage(QPainter& painter, const FigureMessage& message)
{
    const QFontMetrics metrics(painter.font());
    painter.fillRect(QRect(message.at, QSize(metrics.horizontalAdvance(message.text),
                                             metrics.height())),
                     platform::ToQColor(message.band));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(message.at.x(), message.at.y() + metrics.ascent()), message.text);
}

// The window font under the family it resolves to here, so the document names a font that the
// system has.
QFont ResolvedWindowFont()
{
    QFont font = platform::WindowFont();
    font.setFamilies({QFontInfo(font).family()});
    return font;
}

void PaintFigure(QPainter& painter, const FigureRecord& figure)
{
    const QRect picture(0, 0, kPictureSize, kPictureSize);
    painter.setClipRect(picture);
    painter.fillRect(picture, platform::ToQColor(figure.Background()));
    painter.setFont(ResolvedWindowFont());
    for (const FigureLayer& layer : figure.Layers()) {
        layer.strokes.ForEachPolyline([&](Color color, int width, std::span<const QPoint> points) {
            painter.setPen(QPen(platform::ToQColor(color), std::max(width, 1), Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(PixelCentres(points));
        });
        if (layer.message) PaintMessage(painter, *layer.message);
    }
}

bool Paint(const FigureRecord& figure, QPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device)) return false;
    PaintFigure(painter, figure);
    return painter.end();
}

}  // namespace

bool WriteSvg(const FigureRecord& figure, QIODevice& device)
{
    QSvgGenerator svg;
    svg.setOutputDevice(&device);
    svg.setSize(QSize(kPictureSize, kPictureSize));
    svg.setViewBox(QRect(0, 0, kPictureSize, kPictureSize));
    svg.setResolution(kPointsPerInch);
    svg.setTitle(kTitle);
    return Paint(figure, svg);
}

bool WritePdf(const FigureRecord& figure, QIODevice& device)
{
    QPdfWriter pdf(&device);
    pdf.setTitle(kTitle);
    pdf.setPageSize(QPageSize(QSizeF(kPictureSize, kPictureSize), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(kPointsPerInch);
    return Paint(figure, pdf);
}
