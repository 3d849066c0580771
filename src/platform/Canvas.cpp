#include "Canvas.h"

#include <QFontMetrics>
#include <algorithm>

namespace platform {

QColor ToQColor(Color color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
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

Canvas::Canvas(QImage* target) : painter_(target)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setBrush(Qt::NoBrush);
    ApplyPen();
}

void Canvas::ApplyPen() { painter_.setPen(MakePen(penColor_, penWidth_)); }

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

void Canvas::FillRect(int left, int top, int right, int bottom)
{
    if (brushStyle_ == BrushStyle::Clear || right <= left || bottom <= top) return;
    painter_.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(brushColor_));
}

void Canvas::MoveTo(int x, int y)
{
    x_ = x;
    y_ = y;
}

void Canvas::LineTo(int x, int y)
{
    // A line of no length leaves no pixel, whatever the pen.
    if (x != x_ || y != y_) painter_.drawLine(x_, y_, x, y);
    x_ = x;
    y_ = y;
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int right = std::max(x1, x2);
    const int bottom = std::max(y1, y2);
    if (right - left < 2 || bottom - top < 2) return;
    if (brushStyle_ == BrushStyle::Solid) painter_.setBrush(ToQColor(brushColor_));
    // A one-pixel outline of QRect(l, t, w, h) covers w + 1 columns; the box's right edge is outside.
    painter_.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    if (brushStyle_ == BrushStyle::Solid) painter_.setBrush(Qt::NoBrush);
}

void Canvas::Draw(int x, int y, const QImage& picture) { painter_.drawImage(x, y, picture); }

void Canvas::TextOut(int x, int y, const QString& text)
{
    const QFontMetrics metrics(painter_.font());
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    if (brushStyle_ == BrushStyle::Solid) painter_.fillRect(cell, ToQColor(brushColor_));
    const QPen pen = painter_.pen();
    painter_.setPen(QPen(Qt::black));
    painter_.drawText(QPoint(x, y + metrics.ascent()), text);
    painter_.setPen(pen);
}

}  // namespace platform
