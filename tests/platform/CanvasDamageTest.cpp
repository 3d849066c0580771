// Every canvas operation's damage covers every pixel it changed, and no more than its box.

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <functional>

#include "platform/graphics/Canvas.h"
#include "support/Pixels.h"

namespace {

// A row of the table below. The test runs draw on a new white 64 x 64 canvas with a blue pen and a
// 14 pixel font, so a row sets just what differs from that.
struct DamageCase {
    const char* name;
    std::function<void(platform::Canvas&)> draw;
    QRect within;  // the largest damage the operation may report
};

std::function<void(platform::Canvas&)> LineOf(int width, QPoint from, QPoint to)
{
    // Captures by value: the closures live in kCases long after the arguments of LineOf are gone.
    return [=](platform::Canvas& canvas) {
        canvas.SetPenWidth(width);
        canvas.MoveTo(from.x(), from.y());
        canvas.LineTo(to.x(), to.y());
    };
}

std::function<void(platform::Canvas&)> EllipseOf(platform::BrushStyle brush, QRect box)
{
    return [=](platform::Canvas& canvas) {
        canvas.SetBrushStyle(brush);
        // QRect::right() is the last column inside, while Ellipse takes the edge after it, hence
        // the + 1. The box {10, 10, 40, 40} gives Ellipse(50, 50, 10, 10): the corners go in
        // swapped, so the damage must also be right for a box given backwards.
        canvas.Ellipse(box.right() + 1, box.bottom() + 1, box.left(), box.top());
    };
}

// On a solid brush, green.
std::function<void(platform::Canvas&)> TextOf(platform::BrushStyle brush, QPoint at,
                                              const char* utf8)
{
    // Keeps the pointer and not the characters, so utf8 must outlive the closure. The string
    // literals in the table do.
    return [=](platform::Canvas& canvas) {
        canvas.SetBrushColor(kGreen);
        canvas.SetBrushStyle(brush);
        canvas.TextOut(at.x(), at.y(), QString::fromUtf8(utf8));
    };
}

QImage RedPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

const QRect kWhole(0, 0, 64, 64);
// The boxes allow a small margin. Wide5West inks two pixels either side of its axis, x 8 to 52 and
// y 28 to 32, and may report one pixel more all round: 7 to 53 and 27 to 33. ThinEast may include
// its end point (50, 37), which the line leaves unpainted.
const DamageCase kCases[] = {
    {"ThinEast", LineOf(1, {10, 30}, {50, 37}), {10, 30, 41, 8}},
    {"ThinNorthWest", LineOf(0, {50, 50}, {20, 5}), {20, 5, 31, 46}},
    {"ThinSouthWest", LineOf(1, {40, 10}, {5, 20}), {5, 10, 36, 11}},
    {"ThinOutside", LineOf(1, {-40, 30}, {100, 20}), kWhole},
    {"Wide2North", LineOf(2, {30, 50}, {30, 10}), {28, 8, 5, 45}},
    {"Wide5West", LineOf(5, {50, 30}, {10, 30}), {7, 27, 47, 7}},
    {"Wide9Diagonal", LineOf(9, {15, 15}, {45, 40}), {10, 10, 41, 36}},
    {"Wide8SouthWest", LineOf(8, {50, 10}, {12, 48}), {7, 5, 49, 49}},
    {"Wide9AtTheEdge", LineOf(9, {0, 63}, {63, 63}), kWhole},
    {"Circle", EllipseOf(platform::BrushStyle::Clear, {10, 10, 40, 40}), {10, 10, 40, 40}},
    {"Marker", EllipseOf(platform::BrushStyle::Clear, {30, 30, 4, 4}), {30, 30, 4, 4}},
    {"FilledEllipse", EllipseOf(platform::BrushStyle::Solid, {5, 20, 50, 17}), {5, 20, 50, 17}},
    {"EllipseOutside", EllipseOf(platform::BrushStyle::Clear, {-30, -20, 70, 60}), kWhole},
    {"Fill",
     [](platform::Canvas& canvas) {
         canvas.SetBrushColor(kGreen);
         // Edges, not a size: columns 5 to 29 and rows 6 to 19, hence 25 x 14.
         canvas.FillRect(5, 6, 30, 20);
     },
     {5, 6, 25, 14}},
    {"FillOutside",
     [](platform::Canvas& canvas) {
         canvas.SetBrushColor(kGreen);
         // The part inside the picture is columns 0 to 63 and rows 50 to 63; damage must be
         // clipped to it.
         canvas.FillRect(-5, 50, 100, 200);
     },
     {0, 50, 64, 14}},
    {"TextOnBrush", TextOf(platform::BrushStyle::Solid, {3, 3}, "Wg"), {2, 2, 28, 22}},
    {"TextClear", TextOf(platform::BrushStyle::Clear, {20, 30}, "Wj"), {19, 29, 28, 22}},
    {"TextWideCharacters",
     TextOf(platform::BrushStyle::Solid, {2, 40}, "歯車\u3000"),
     {0, 38, 64, 26}},
    {"TextPastTheEdge", TextOf(platform::BrushStyle::Clear, {40, 50}, "Wj"), {39, 49, 25, 15}},
    {"Picture",
     [](platform::Canvas& canvas) {
         // Five of the 20 rows fall above the picture, which leaves rows 0 to 14.
         canvas.Draw(20, -5, RedPicture({30, 20}));
     },
     {20, 0, 30, 15}},
    {"PicturePart",
     [](platform::Canvas& canvas) {
         canvas.DrawPart(RedPicture({64, 64}), QRect(7, 9, 11, 13));
     },
     {7, 9, 11, 13}},
};

TEST(CanvasDamage, CoversEveryPixelTheOperationChanged)
{
    QFont font;
    font.setPixelSize(14);
    for (const DamageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        platform::Canvas canvas(&image);
        canvas.SetFont(font);
        canvas.SetPenColor(kBlue);
        // Setting the font and the pen changes no pixel, so nothing may be recorded before the
        // drawing starts.
        EXPECT_TRUE(canvas.TakeDamage().IsEmpty());
        // A deep copy, which the drawing cannot alter.
        const QImage before = image.copy();
        c.draw(canvas);
        const platform::Damage damage = canvas.Damage();
        int changed = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (image.pixel(x, y) != before.pixel(x, y)) {
                    ++changed;
                    EXPECT_TRUE(damage.Contains({x, y})) << x << "," << y;
                }
        // Without a changed pixel the loop above would check nothing and the case would pass.
        EXPECT_GT(changed, 0);
        const QRect bounds = damage.Bounds();
        EXPECT_TRUE(c.within.contains(bounds))
            << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
        // Has to follow the reading of Damage(): taking it returns the same damage and leaves the
        // canvas with none.
        EXPECT_EQ(canvas.TakeDamage(), damage);
        EXPECT_TRUE(canvas.Damage().IsEmpty());
    }
}

TEST(CanvasDamage, LineOfNoLengthAndClearFillDamageNothing)
{
    // Left unfilled, as the test looks at the damage and not at the pixels.
    QImage image(16, 16, QImage::Format_RGB32);
    platform::Canvas canvas(&image);
    // Wide, because a round pen could leave a dot even for a line without length.
    canvas.SetPenWidth(9);
    canvas.MoveTo(5, 5);
    canvas.LineTo(5, 5);
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    canvas.FillRect(0, 0, 16, 16);
    // Wholly above and to the left of the picture, further away than half the pen's width.
    canvas.MoveTo(-50, -50);
    canvas.LineTo(-20, -60);
    EXPECT_TRUE(canvas.Damage().IsEmpty());
}

}  // namespace
