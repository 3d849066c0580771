#pragma once

// A device-context-like canvas over a picture: pen and brush persist between calls, nothing is
// antialiased, and every box excludes its right and bottom edges. Qt's own rectangle conventions
// differ by a pixel; this class is where the two meet. One-pixel lines and ellipse outlines are
// written straight into the scan lines (Raster.h); wide lines, fills, text and copies go through
// a painter that stays open for the canvas's whole life, since opening one per segment costs
// three times the line itself.
//
// Every operation adds the box of the pixels it may have touched to the canvas's damage (a few
// rectangles, Damage.h), so the pictures can be composed and shown by the parts that changed.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>

#include "platform/graphics/Color.h"
#include "platform/graphics/Damage.h"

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
    Color BrushColor() const { return brushColor_; }

    void FillRect(int left, int top, int right, int bottom);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // The outline of the ellipse inscribed in the box; corners may come in either order.
    void Ellipse(int x1, int y1, int x2, int y2);
    void Draw(int x, int y, const QImage& picture);
    // Copies `part` of a picture of the canvas's size to the same place.
    void DrawPart(const QImage& picture, const QRect& part);
    // With a solid brush the text's cells are filled with the brush colour first.
    void TextOut(int x, int y, const QString& text);

    // The pixels touched since the damage was last taken, within the picture.
    const platform::Damage& Damage() const { return damage_; }
    platform::Damage TakeDamage();
    void AddDamage(const QRect& box);
    void AddDamage(const platform::Damage& damage);
    // A canvas that nobody composes or shows keeps no damage: keeping it costs more than the
    // one-pixel lines it follows.
    void KeepDamage(bool keep) { keepDamage_ = keep; }

private:
    void ApplyPen();

    QImage* target_;
    QPainter painter_;
    Color penColor_ = kBlack;
    QRgb penRgb_;
    int penWidth_ = 1;
    Color brushColor_ = kWhite;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    int x_ = 0;
    int y_ = 0;
    platform::Damage damage_;
    bool keepDamage_ = true;
};

}  // namespace platform
