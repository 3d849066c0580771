/*
 * Draws on a 40 x 40 white image through a Canvas and reads the pixels back to check pens, fills,
 * ellipses, clipping and text. The fixture holds the image and the counting helpers; the tests
 * make their own canvas on it, so pen, brush and position start afresh with the canvas while the
 * pixels stay. Tests that loop over several settings therefore fill the image white again before
 * they draw. Colours are compared exactly, so a blended edge pixel would count as neither colour.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/graphics/Canvas.h"
#include "support/Pixels.h"

namespace {

// A small white picture with its own canvas for each test.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() : image(40, 40, QImage::Format_RGB32) { image.fill(Qt::white); }

    Color At(int x, int y) const { return ColorAt(image, x, y); }
    int CountOf(Color color) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += At(x, y) == color;
        return n;
    }
    // Thickness of a horizontal line at column x: the coloured pixels in that column.
    int ThicknessAt(int x, Color color) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) n += At(x, y) == color;
        return n;
    }

    // Belongs to the fixture and so outlives the canvases, which are given its address.
    QImage image;
};

TEST_F(CanvasTest, ThinPensDrawOnePixelAndLeaveOutTheEndPoint)
{
    // Width 0 must draw just as width 1 does.
    for (int width : {0, 1}) {
        image.fill(Qt::white);
        platform::Canvas canvas(&image);
        canvas.SetPenColor(kRed);
        canvas.SetPenWidth(width);
        canvas.MoveTo(5, 10);
        canvas.LineTo(15, 10);
        EXPECT_EQ(ThicknessAt(10, kRed), 1) << width;
        EXPECT_EQ(At(5, 10), kRed);
        EXPECT_EQ(At(14, 10), kRed);
        EXPECT_EQ(At(15, 10), kWhite);
        // Columns 5 to 14: 15 - 5 = 10 pixels, the end point left out.
        EXPECT_EQ(CountOf(kRed), 10);
    }
}

TEST_F(CanvasTest, NegativeWidthKeepsThePreviousOne)
{
    platform::Canvas canvas(&image);
    canvas.SetPenWidth(5);
    canvas.SetPenWidth(-2);
    EXPECT_EQ(canvas.PenWidth(), 5);
    canvas.SetPenColor(kBlue);
    canvas.MoveTo(5, 20);
    canvas.LineTo(30, 20);
    // Checked on the pixels too, as the getter alone would not show which width the line is drawn
    // with.
    EXPECT_EQ(ThicknessAt(15, kBlue), 5);
}

TEST_F(CanvasTest, WidePensHaveRoundEnds)
{
    platform::Canvas canvas(&image);
    canvas.SetPenColor(kBlue);
    canvas.SetPenWidth(9);
    canvas.MoveTo(10, 20);
    canvas.LineTo(30, 20);
    EXPECT_EQ(ThicknessAt(20, kBlue), 9);
    // The cap reaches past the end point by half the width, narrowing like a circle.
    EXPECT_EQ(At(33, 20), kBlue);
    // Three across and four down from the end (30, 20) is a distance of 5, beyond the radius of
    // 4.5. A square end would cover this pixel.
    EXPECT_EQ(At(33, 16), kWhite);
    EXPECT_EQ(At(6, 20), kBlue);
    EXPECT_EQ(At(6, 16), kWhite);
}

TEST_F(CanvasTest, FillRectExcludesRightAndBottomEdges)
{
    platform::Canvas canvas(&image);
    canvas.SetBrushColor(kGreen);
    canvas.FillRect(2, 3, 12, 8);
    // Columns 2 to 11 and rows 3 to 7.
    EXPECT_EQ(CountOf(kGreen), 10 * 5);
    EXPECT_EQ(At(2, 3), kGreen);
    EXPECT_EQ(At(11, 7), kGreen);
    EXPECT_EQ(At(12, 7), kWhite);
    EXPECT_EQ(At(11, 8), kWhite);
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    canvas.SetBrushColor(kRed);
    // With a clear brush the fill paints nothing, whatever its colour.
    canvas.FillRect(0, 0, 40, 40);
    EXPECT_EQ(CountOf(kRed), 0);
}

TEST_F(CanvasTest, EllipseCornersInEitherOrderDrawTheSameOutline)
{
    QImage normalised;
    // One box with its corners named in the four possible orders.
    const int boxes[][4] = {{10, 12, 30, 28}, {30, 28, 10, 12}, {30, 12, 10, 28}, {10, 28, 30, 12}};
    for (const auto& b : boxes) {
        image.fill(Qt::white);
        platform::Canvas canvas(&image);
        canvas.SetBrushStyle(platform::BrushStyle::Clear);
        canvas.SetPenColor(kRed);
        canvas.Ellipse(b[0], b[1], b[2], b[3]);
        // Null just for the first box, whose picture becomes the one the other three must equal.
        if (normalised.isNull()) {
            normalised = image.copy();
            // The outline touches the left and top edges; the right and bottom lie outside.
            EXPECT_EQ(At(10, 20), kRed);
            EXPECT_EQ(At(29, 20), kRed);
            EXPECT_EQ(At(30, 20), kWhite);
            EXPECT_EQ(At(20, 12), kRed);
            EXPECT_EQ(At(20, 27), kRed);
            EXPECT_EQ(At(20, 28), kWhite);
            EXPECT_EQ(At(20, 20), kWhite);  // a clear brush leaves the inside
        } else {
            EXPECT_EQ(image, normalised) << b[0] << "," << b[1] << " " << b[2] << "," << b[3];
        }
    }
}

TEST_F(CanvasTest, DrawingOutsideThePictureIsClipped)
{
    platform::Canvas canvas(&image);
    canvas.SetPenColor(kBlack);
    canvas.SetPenWidth(3);
    canvas.MoveTo(-1000, 20);
    canvas.LineTo(1000, 20);
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    // A circle of radius 500 about the top left corner: its outline passes far outside the
    // picture, so it adds no black to the columns counted below.
    canvas.Ellipse(-500, -500, 500, 500);
    canvas.SetBrushStyle(platform::BrushStyle::Solid);
    canvas.SetBrushColor(kGreen);
    canvas.FillRect(-10, -10, 2, 2);
    // Three rows of the line in the first column and three in the last.
    EXPECT_EQ(ThicknessAt(0, kBlack) + ThicknessAt(39, kBlack), 6);
    // The fill covers columns and rows up to 1, so this is its last pixel.
    EXPECT_EQ(At(1, 1), kGreen);
}

TEST_F(CanvasTest, TextWithSolidAndClearBrush)
{
    QFont font;
    font.setPixelSize(12);
    for (auto style : {platform::BrushStyle::Solid, platform::BrushStyle::Clear}) {
        image.fill(Qt::white);
        {
            platform::Canvas canvas(&image);
            canvas.SetBrushColor(kGreen);
            // Done before the style is set, since a clear brush would leave the picture white.
            canvas.FillRect(0, 0, 40, 40);
            canvas.SetBrushColor(kBlue);
            canvas.SetBrushStyle(style);
            canvas.SetFont(font);
            canvas.TextOut(2, 2, "H");
        }
        const bool solid = style == platform::BrushStyle::Solid;
        // The brush colour shows behind the letters with a solid brush and nowhere with a clear
        // one.
        EXPECT_EQ(CountOf(kBlue) > 0, solid);
        EXPECT_GT(CountOf(kBlack), 0);  // the letters in the window-text colour
        // Far from the 12 pixel letter at (2, 2): the text's background must not spread over the
        // picture.
        EXPECT_EQ(At(30, 30), kGreen);
    }
}

}  // namespace
