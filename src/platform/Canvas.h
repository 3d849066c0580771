#pragma once

// A device-context-like canvas over a picture: pen and brush persist between calls, nothing is
// antialiased, and every box excludes its right and bottom edges. Qt's own rectangle conventions
// differ by a pixel; this class is where the two meet. The painter stays open for the canvas's
// whole life, since opening one per segment costs three times the line itself.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "Color.h"

namespace platform {

enum class BrushStyle { Solid, Clear };

QColor ToQColor(Color color);

// The pen a canvas draws with for a whole-pixel width: 0 and 1 draw one pixel, wider pens have
// round ends and joins so consecutive segments join without gaps.
QPen MakePen(Color color, int width);

class Canvas {
public:
    explicit Canvas(QImage* target);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void SetPenColor(Color color);
    // A negative width is ignored: the pen keeps its width.
    void SetPenWidth(int width);
    void SetBrushColor(Color color);
    void SetBrushStyle(BrushStyle style);
    void SetFont(const QFont& font);

    int PenWidth() const { return penWidth_; }

    void FillRect(int left, int top, int right, int bottom);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // The outline of the ellipse inscribed in the box; corners may come in either order.
    void Ellipse(int x1, int y1, int x2, int y2);
    void Draw(int x, int y, const QImage& picture);
    // With a solid brush the text's cells are filled with the brush colour first.
    void TextOut(int x, int y, const QString& text);

private:
    void ApplyPen();

    QPainter painter_;
    Color penColor_ = kBlack;
    int penWidth_ = 1;
    Color brushColor_ = kWhite;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    int x_ = 0;
    int y_ = 0;
};

}  // namespace platform
