#include "platform/graphics/Canvas.h"

#include <QFontMetrics>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/graphics/Raster.h"

namespace platform {

namespace {

// The box holding both points, whatever their order.
QRect BoxOf(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

}  // namespace

QColor ToQColor(Color color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QPen MakePen(Color color, int width)
{
    if (width <= 1) {
        // Cosmetic one-pixel line; the flat cap leaves out the end point, so a segment never
        // covers the first pixel of the next one twice and a zero-length line draws nothing.
        QPen pen(ToQColor(color), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setCosmetic(true);
        return pen;
    }
    return QPen(ToQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

Canvas::Canvas(QImage* target) : target_(target), painter_(target)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setBrush(Qt::NoBrush);
    ApplyPen();
}

void Canvas::ApplyPen()
{
    penRgb_ = ToQColor(penColor_).rgb();
    painter_.setPen(MakePen(penColor_, penWidth_));
}

void Canvas::SetPenColor(Color color)
{
    if (color == penColor_) return;
    penColor_ = color;
    ApplyPen();
}

void Canvas::SetPenWidth(int width)
{
    if (width < 0 || width == penWidth_) return;
    penWidth_ = width;
    ApplyPen();
}

void Canvas::SetBrushColor(Color color) { brushColor_ = color; }
void Canvas::SetBrushStyle(BrushStyle style) { brushStyle_ = style; }
void Canvas::SetFont(const QFont& font)
{
    QFont aliased = font;
    aliased.setStyleStrategy(QFont::NoAntialias);
    painter_.setFont(aliased);
}

platform::Damage Canvas::TakeDamage() { return std::exchange(damage_, platform::Damage()); }

void Canvas::AddDamage(const QRect& box)
{
    if (keepDamage_) damage_.Add(box & target_->rect());
}

void Canvas::AddDamage(const platform::Damage& damage)
{
    for (const QRect& box : damage) AddDamage(box);
}

void Canvas::FillRect(int left, int top, int right, int bottom)
{
    if (brushStyle_ == BrushStyle::Clear || right <= left || bottom <= top) return;
    const QRect box(left, top, right - left, bottom - top);
    painter_.fillRect(box, ToQColor(brushColor_));
    AddDamage(box);
}

void Canvas::MoveTo(int x, int y)
{
    x_ = x;
    y_ = y;
}

void Canvas::LineTo(int x, int y)
{
    const QPoint from(x_, y_);
    const QPoint to(x, y);
    x_ = x;
    y_ = y;
    // A line of no length leaves no pixel, whatever the pen.
    if (from == to) return;
    const QRect ends = BoxOf(from, to);
    if (penWidth_ <= 1) {
        RasterLine(*target_, from, to, penRgb_);
        AddDamage(ends);
        return;
    }
    // Odd widths put the stroke's axis through pixel centres, so a round end has the same number
    // of pixels on both sides of it; even widths are symmetric about the pixel corners.
    const qreal centre = penWidth_ % 2 ? 0.5 : 0.0;
    painter_.drawLine(QPointF(from) + QPointF(centre, centre),
                      QPointF(to) + QPointF(centre, centre));
    const int reach = penWidth_ / 2 + 1;
    AddDamage(ends.adjusted(-reach, -reach, reach, reach));
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    // The right and bottom edges lie outside the box.
    const QRect box = BoxOf(QPoint(x1, y1), QPoint(x2, y2)).adjusted(0, 0, -1, -1);
    if (box.isEmpty()) return;
    std::optional<QRgb> fill;
    if (brushStyle_ == BrushStyle::Solid) fill = ToQColor(brushColor_).rgb();
    RasterEllipse(*target_, box, penRgb_, fill);
    AddDamage(box);
}

void Canvas::Draw(int x, int y, const QImage& picture)
{
    painter_.drawImage(x, y, picture);
    AddDamage(QRect(QPoint(x, y), picture.size()));
}

void Canvas::DrawPart(const QImage& picture, const QRect& part)
{
    CopyPart(*target_, picture, part);
    AddDamage(part);
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    const QFontMetrics metrics(painter_.font());
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    if (brushStyle_ == BrushStyle::Solid) painter_.fillRect(cell, ToQColor(brushColor_));
    const QPen pen = painter_.pen();
    painter_.setPen(QPen(Qt::black));
    painter_.drawText(QPoint(x, y + metrics.ascent()), text);
    painter_.setPen(pen);
    // Glyphs may reach outside their cells, but never outside the ink box Qt gives for them (a
    // pixel more for the smoothing of their edges): a script of thousands of messages composes
    // only what they wrote, not the whole picture each time.
    const QRect ink = metrics.boundingRect(text).translated(x, y + metrics.ascent());
    AddDamage(cell.united(ink).adjusted(-1, -1, 1, 1).intersected(target_->rect()));
}

}  // namespace platform
