// The canvas's own rasterisation: one-pixel lines, ellipse outlines and wide pens, pixel by pixel.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Raster.h"
#include "support/Pixels.h"

namespace {

QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void Line(platform::Canvas& canvas, QPoint from, QPoint to)
{
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
}

// The pixels of the one-pixel line from `from` to `to` on a picture of the given size.
QImage ThinLine(QSize size, QPoint from, QPoint to, int width = 1)
{
    // Nothing but the canvas's default pen colour marks the white picture, so any pixel that is
    // not white belongs to the line. Wide pens are drawn through here too, by way of width.
    QImage image = WhiteImage(size.width(), size.height());
    platform::Canvas canvas(&image);
    canvas.SetPenWidth(width);
    Line(canvas, from, to);
    return image;
}

// A name for the trace and the offset from the start of the line to its end.
struct Direction {
    const char* name;
    int dx, dy;
};
// The four axes, the eight sectors between axes and diagonals, two diagonals, and the slope of one
// half. On that slope every other step falls exactly between two pixels, which brings out how ties
// are rounded.
const Direction kDirections[] = {
    {"East", 20, 0},
    {"South", 0, 20},
    {"West", -20, 0},
    {"North", 0, -20},
    {"EastSouthEast", 20, 7},
    {"SouthSouthEast", 7, 20},
    {"SouthSouthWest", -7, 20},
    {"WestSouthWest", -20, 7},
    {"WestNorthWest", -20, -7},
    {"NorthNorthWest", -7, -20},
    {"NorthNorthEast", 7, -20},
    {"EastNorthEast", 20, -7},
    {"SouthEast", 15, 15},
    {"NorthWest", -15, -15},
    {"HalfwaySteps", 20, 10},
    {"HalfwayStepsBack", -20, -10},
};

TEST(ThinLine, StartInEndOutOnTheIdealLineInEveryDirection)
{
    // The offsets reach 20 at most, so the lines stay within 12 to 52 and are never clipped.
    const QPoint from(32, 32);
    for (const Direction& d : kDirections) {
        SCOPED_TRACE(d.name);
        const QPoint to = from + QPoint(d.dx, d.dy);
        for (int width : {0, 1}) {
            const QImage image = ThinLine({64, 64}, from, to, width);
            const PixelSet pixels = Inked(image);
            EXPECT_EQ(ColorAt(image, from.x(), from.y()), kBlack);
            EXPECT_EQ(ColorAt(image, to.x(), to.y()), kWhite);
            // One pixel for each step along the longer axis, the end point left out: (20, 7) gives
            // 20 pixels.
            EXPECT_EQ(int(pixels.size()), std::max(std::abs(d.dx), std::abs(d.dy)));
            // Each pixel lies within half a pixel of the line through both pixel centres,
            // measured along the minor axis.
            const bool steep = std::abs(d.dy) > std::abs(d.dx);
            for (const auto& [x, y] : pixels) {
                const double major = steep ? y - from.y() : x - from.x();
                const double minor = steep ? x - from.x() : y - from.y();
                // The divisor is the longer of the two offsets, and no direction in the table has
                // length zero. For (20, 7), three steps along the ideal is 1.05, so the pixel must
                // be 1 down. For (20, 10) the first step is a tie at 0.5, and either neighbour
                // passes.
                const double ideal = major * (steep ? double(d.dx) / d.dy : double(d.dy) / d.dx);
                EXPECT_LE(std::abs(minor - ideal), 0.5) << x << "," << y;
            }
        }
    }
}

TEST(ThinLine, ReverseLineCoversTheSamePixelsBetweenTheEnds)
{
    const QPoint from(32, 32);
    for (const Direction& d : kDirections) {
        SCOPED_TRACE(d.name);
        const QPoint to = from + QPoint(d.dx, d.dy);
        PixelSet forward = Inked(ThinLine({64, 64}, from, to));
        // Each line has its start and lacks its end. Exchanging the two in the forward line gives
        // what the reverse line should have. What is left to compare is the pixels between, where
        // ties must round the same way whichever end the line is drawn from.
        forward.erase({from.x(), from.y()});
        forward.insert({to.x(), to.y()});
        EXPECT_EQ(Inked(ThinLine({64, 64}, to, from)), forward);
    }
}

TEST(ThinLine, NoLengthDrawsNothing)
{
    EXPECT_TRUE(Inked(ThinLine({16, 16}, {5, 5}, {5, 5})).empty());
}

TEST(ThinLine, ClippedLineKeepsThePixelsInsideThePicture)
{
    // Three lines cross the 64 x 64 picture from outside to outside; the last two miss it, one to
    // the left and one past the lower right corner.
    const struct {
        QPoint from, to;
    } lines[] = {{{-30, 10}, {90, 50}},
                 {{70, 70}, {-5, 3}},
                 {{10, -40}, {20, 100}},
                 {{-10, -10}, {-3, 80}},
                 {{100, 100}, {200, 150}}};
    // Moves the coordinates, which go from -40 to 200, to between 60 and 300. The larger picture
    // then holds these lines whole; the one end point at x = 300 is not drawn anyway.
    const QPoint shift(100, 100);
    for (const auto& l : lines) {
        const QImage clipped = ThinLine({64, 64}, l.from, l.to);
        const QImage whole = ThinLine({300, 300}, l.from + shift, l.to + shift);
        // Clipping must not change the steps. A line started again from the point where it enters
        // the picture could round differently and shift by a pixel.
        EXPECT_EQ(clipped, whole.copy(QRect(shift, QSize(64, 64))))
            << l.from.x() << "," << l.from.y();
    }
}

// Every pixel of the outline has two neighbours on it, so the outline has no gap.
bool Closed(const PixelSet& outline)
{
    // Diagonal neighbours count as well. An empty outline passes, so callers have to make sure
    // there is one.
    for (const auto& [x, y] : outline) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                neighbours += (dx || dy) && outline.count({x + dx, y + dy});
        // An end of a broken outline has a single neighbour.
        if (neighbours < 2) return false;
    }
    return true;
}

// Inks the outline alone, since a clear brush leaves the inside white. Parts of the box outside
// the picture are clipped and missing from the set.
PixelSet EllipseOutline(QSize picture, const QRect& box)
{
    QImage image = WhiteImage(picture.width(), picture.height());
    platform::Canvas canvas(&image);
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    canvas.Ellipse(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    return Inked(image);
}

TEST(EllipseOutline, CirclesFillTheirBoxAndAreSymmetricInBothAxesAndDiagonals)
{
    for (int r = 1; r <= 300; ++r) {
        const int c = r + 1;  // the box (c - r, c - r) to (c + r, c + r): its centre is c - 1/2
        // The box covers 1 to 2r in both directions, and the picture leaves one white pixel around
        // it, so an outline that overran its box would be seen.
        const PixelSet circle = EllipseOutline({2 * r + 2, 2 * r + 2}, QRect(1, 1, 2 * r, 2 * r));
        ASSERT_FALSE(circle.empty()) << r;
        // Start values beyond any coordinate here: the largest picture is 602 pixels wide.
        int left = 1000, right = -1, top = 1000, bottom = -1;
        for (const auto& [x, y] : circle) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        EXPECT_EQ(left, c - r) << r;
        EXPECT_EQ(right, c + r - 1) << r;
        EXPECT_EQ(top, c - r) << r;
        EXPECT_EQ(bottom, c + r - 1) << r;
        // The sum of the first and last columns, so m - x mirrors a column within the box. For r =
        // 3 the box covers 1 to 6 and m is 7: 1 changes with 6, and 3 with 4.
        const int m = 2 * c - 1;
        EXPECT_EQ(Mapped(circle, [m](int x, int y) { return std::pair(m - x, y); }), circle) << r;
        EXPECT_EQ(Mapped(circle, [m](int x, int y) { return std::pair(x, m - y); }), circle) << r;
        // Exchanging x and y is a symmetry because the box starts at the same x and y. The next
        // check mirrors in the other diagonal.
        EXPECT_EQ(Mapped(circle, [](int x, int y) { return std::pair(y, x); }), circle) << r;
        EXPECT_EQ(Mapped(circle, [m](int x, int y) { return std::pair(m - y, m - x); }), circle)
            << r;
        EXPECT_TRUE(Closed(circle)) << r;
    }
}

TEST(EllipseOutline, EllipsesFillTheirBoxAndAreSymmetricInBothAxes)
{
    // Odd and even sides, a nearly square box, and boxes one pixel wide or high, where the outline
    // shrinks to a line or a point.
    const QRect boxes[] = {{2, 2, 10, 6},  {2, 2, 7, 12},  {2, 2, 2, 9}, {2, 2, 1, 5}, {2, 2, 9, 1},
                           {2, 2, 31, 20}, {2, 2, 40, 41}, {2, 2, 3, 3}, {2, 2, 1, 1}};
    for (const QRect& box : boxes) {
        SCOPED_TRACE(std::to_string(box.width()) + "x" + std::to_string(box.height()));
        const PixelSet outline = EllipseOutline({48, 48}, box);
        PixelSet edges;
        for (const auto& [x, y] : outline) {
            EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
            if (x == box.left() || x == box.right()) edges.insert({0, y});
            if (y == box.top() || y == box.bottom()) edges.insert({1, x});
        }
        EXPECT_FALSE(edges.empty());
        // Lying inside the box is not enough: the outline must also touch each of the four sides,
        // or a shape one pixel too small would pass.
        EXPECT_TRUE(std::any_of(outline.begin(), outline.end(),
                                [&](auto p) { return p.first == box.left(); }));
        EXPECT_TRUE(std::any_of(outline.begin(), outline.end(),
                                [&](auto p) { return p.first == box.right(); }));
        EXPECT_TRUE(std::any_of(outline.begin(), outline.end(),
                                [&](auto p) { return p.second == box.top(); }));
        EXPECT_TRUE(std::any_of(outline.begin(), outline.end(),
                                [&](auto p) { return p.second == box.bottom(); }));
        // As for the circles, first plus last: the 10 x 6 box at (2, 2) has columns 2 to 11, so mx
        // is 13.
        const int mx = box.left() + box.right();
        const int my = box.top() + box.bottom();
        EXPECT_EQ(Mapped(outline, [mx](int x, int y) { return std::pair(mx - x, y); }), outline);
        EXPECT_EQ(Mapped(outline, [my](int x, int y) { return std::pair(x, my - y); }), outline);
        // In a box one pixel wide or high the outline is a plain line, whose end pixels have one
        // neighbour at most.
        if (box.width() > 1 && box.height() > 1) {
            EXPECT_TRUE(Closed(outline));
        }
    }
}

TEST(EllipseOutline, FourByFourBoxIsASmallRoundMarker)
{
    QImage image = WhiteImage(8, 8);
    platform::Canvas canvas(&image);
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    canvas.SetPenColor(kRed);
    canvas.Ellipse(6, 6, 2, 2);  // the marker about (4, 4), corners swapped
    // Columns and rows 2 to 5 with the four corners left out: eight pixels around a white middle.
    const char* const expected[] = {
        "........", "........", "...##...", "..#..#..",
        "..#..#..", "...##...", "........", "........",
    };
    for (int y = 0; y < 8; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) row += ColorAt(image, x, y) == kRed ? '#' : '.';
        EXPECT_EQ(row, expected[y]) << y;
    }
}

TEST(EllipseOutline, SolidBrushFillsTheSameShape)
{
    // The boxes end at 31 at the latest, so white surrounds the shape in the 36 x 36 picture and
    // the outside can be reached from a corner.
    for (const QRect& box : {QRect(2, 2, 4, 4), QRect(2, 2, 21, 21), QRect(2, 2, 30, 11),
                             QRect(2, 2, 9, 26), QRect(2, 2, 2, 2)}) {
        SCOPED_TRACE(std::to_string(box.width()) + "x" + std::to_string(box.height()));
        QImage outlined = WhiteImage(36, 36);
        QImage filled = WhiteImage(36, 36);
        // The two pictures differ in the brush style alone, so any other difference comes from the
        // filling.
        for (QImage* image : {&outlined, &filled}) {
            platform::Canvas canvas(image);
            canvas.SetPenColor(kRed);
            canvas.SetBrushColor(kGreen);
            canvas.SetBrushStyle(image == &filled ? platform::BrushStyle::Solid
                                                  : platform::BrushStyle::Clear);
            canvas.Ellipse(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
        }
        // Taken from the unfilled picture: white connected to the corner is outside, and white
        // that the outline cuts off is inside.
        const PixelSet outside = WhiteReach(outlined, {0, 0});
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 36; ++x) {
                const Color outline = ColorAt(outlined, x, y);
                // Outline pixels stay red in both pictures, so the fill must neither cover the
                // outline nor leave a gap beside it. In the 2 x 2 box no pixel has to be green.
                const Color expected = outline == kRed         ? kRed
                                       : outside.count({x, y}) ? kWhite
                                                               : kGreen;
                ASSERT_EQ(ColorAt(filled, x, y), expected) << x << "," << y;
            }
    }
}

// What a ring's refresh copies and presents in place of its whole box.
TEST(EllipseOutline, CoverHoldsEveryPixelWithinTheBoxAndLittleOfALargeBox)
{
    // All sizes up to 24 x 24, where rounding matters most, then a few large boxes for the limit
    // on the area.
    std::vector<QRect> boxes;
    for (int w = 1; w <= 24; ++w)
        for (int h = 1; h <= 24; ++h) boxes.push_back(QRect(3, 5, w, h));
    // Gears of the figures, one partly left of the picture; an ellipse.
    for (int r : {60, 149, 181, 300}) boxes.push_back(QRect(-7, 4, 2 * r, 2 * r));
    boxes.push_back(QRect(10, 10, 301, 120));
    for (const QRect& box : boxes) {
        SCOPED_TRACE(std::to_string(box.width()) + "x" + std::to_string(box.height()));
        // Leaves room to the right and below. The boxes that begin at x = -7 lose their left part,
        // so there the pixels inside the picture are the ones compared.
        const PixelSet outline = EllipseOutline({box.right() + 8, box.bottom() + 8}, box);
        const std::vector<QRect> cover = platform::OutlineCover(box);
        qint64 area = 0;
        for (const QRect& run : cover) {
            EXPECT_TRUE(box.contains(run));
            // Overlapping runs count twice, so the limit below also keeps them from covering the
            // same pixels again and again.
            area += qint64(run.width()) * run.height();
        }
        for (const auto& [x, y] : outline) {
            // Copies x and y under their own names, as C++17 does not let a lambda capture
            // structured bindings directly.
            const auto holds = [x = x, y = y](const QRect& run) { return run.contains(x, y); };
            ASSERT_TRUE(std::any_of(cover.begin(), cover.end(), holds)) << x << "," << y;
        }
        // A small box is mostly outline, so the limit holds for large ones alone. For the 600 x
        // 600 box the runs may cover 90,000 of its 360,000 pixels.
        if (box.width() >= 120 && box.height() >= 120) {
            EXPECT_LE(area, qint64(box.width()) * box.height() / 4);
        }
    }
}

// A wide stroke along the x axis, the y axis or the diagonal from (20, 20) on a 64 x 64 picture.
enum class Axis { Horizontal, Vertical, Diagonal };

TEST(WidePen, KeepsItsThicknessAndRoundEndsMirrorAboutTheAxis)
{
    // From the narrowest pen with a thickness to 9, which takes in both odd and even widths.
    for (int width = 2; width <= 9; ++width) {
        for (Axis axis : {Axis::Horizontal, Axis::Vertical, Axis::Diagonal}) {
            for (bool backwards : {false, true}) {
                SCOPED_TRACE("width " + std::to_string(width) + " axis " +
                             std::to_string(int(axis)) + (backwards ? " backwards" : ""));
                // The strokes are at least 20 pixels long in x or y, so their middle lies well
                // clear of the round ends.
                QPoint from(20, 32), to(44, 32);
                if (axis == Axis::Vertical) from = {32, 20}, to = {32, 44};
                if (axis == Axis::Diagonal) from = {20, 20}, to = {40, 40};
                // The same checks must hold when the stroke is drawn from its other end.
                if (backwards) std::swap(from, to);
                const QImage image = ThinLine({64, 64}, from, to, width);
                const PixelSet stroke = Inked(image);
                // The axis runs through pixel centres for odd widths, along pixel corners for even.
                const int m = 63 + width % 2;
                PixelSet mirrored;
                int thickness = 0;
                switch (axis) {
                case Axis::Horizontal:
                    mirrored = Mapped(stroke, [m](int x, int y) { return std::pair(x, m - y); });
                    // Column 32 is the middle of the stroke from 20 to 44, so this counts the
                    // pen's thickness and no part of an end.
                    for (int y = 0; y < 64; ++y) thickness += int(stroke.count({32, y}));
                    EXPECT_EQ(thickness, width);
                    break;
                case Axis::Vertical:
                    mirrored = Mapped(stroke, [m](int x, int y) { return std::pair(m - x, y); });
                    for (int x = 0; x < 64; ++x) thickness += int(stroke.count({x, 32}));
                    EXPECT_EQ(thickness, width);
                    break;
                case Axis::Diagonal:
                    // The diagonal runs through equal x and y, so the mirror image exchanges them,
                    // for odd and even widths alike.
                    mirrored = Mapped(stroke, [](int x, int y) { return std::pair(y, x); });
                    for (int y = 0; y < 64; ++y) thickness += int(stroke.count({30, y}));
                    // A vertical cut through a stroke at 45 degrees is longer than its thickness
                    // by the square root of 2: width 4 gives about 5.66. Whole pixels cannot match
                    // that exactly, hence the tolerance of 1.
                    EXPECT_NEAR(thickness, width * std::sqrt(2.0), 1.0);
                    break;
                }
                // Compares the whole stroke, round ends included, so an end that leans to one side
                // fails even where the thickness is right.
                EXPECT_EQ(mirrored, stroke);
            }
        }
    }
}

}  // namespace
