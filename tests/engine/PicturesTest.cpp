/*
 * Checks, pixel by pixel, the two pictures the engine keeps and when and where they are presented.
 * DrawingBitmap holds the figure alone; DisplayBitmap is the composite, that figure with gears and
 * markers drawn over it, and is the image handed to the client. The tests set DrawState, call the
 * drawing functions directly and read back pixels or the fixture's presented list. A change to
 * DrawState shows nothing by itself: some later call has to draw, compose or clear before a pixel
 * differs.
 */
#include <QCoreApplication>
#include <QObject>
#include <string>

#include "EngineFixture.h"

namespace {

using Pictures = EngineFixture;

bool HasColor(const QImage& image, Color color)
{
    // A Color keeps red in its lowest byte and a QRgb keeps it in bits 16 to 23, so the channels
    // are taken apart: 0x0000FF becomes qRgb(255, 0, 0). qRgb also sets alpha to 255, and the
    // comparison below includes it.
    const QRgb wanted =
        qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    for (int y = 0; y < image.height(); ++y) {
        // The cast needs an image with 32 bits per pixel; any other depth would be misread.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == wanted) return true;
    }
    return false;
}

TEST_F(Pictures, StartUpPreviewShowsGearsAndMarkers)
{
    ResetDrawing();
    // An ASSERT, because presented[0] is read at the end.
    ASSERT_EQ(presented.size(), 1u);
    TBitmap* shown = DisplayBitmap;
    EXPECT_EQ(PixelAt(shown, 0, 0), kWhite);
    // Fixed gear: radius 181 about (300, 300), right and bottom edges just outside the box.
    EXPECT_EQ(PixelAt(shown, 119, 300), kRed);
    EXPECT_EQ(PixelAt(shown, 300, 119), kRed);
    // 480 is 300 + 181 - 1, the last row inside the box, while the top row is 300 - 181 = 119.
    EXPECT_EQ(PixelAt(shown, 300, 480), kRed);
    EXPECT_EQ(PixelAt(shown, 298, 300), kRed);  // centre marker
    // Moving gear: inside, radius 60 about (421, 300), corners given swapped.
    EXPECT_EQ(PixelAt(shown, 361, 300), kBlue);
    // The gear's centre is 300 + 181 - 60 = 421, so its top row is 300 - 60 = 240 and its bottom
    // row 300 + 60 - 1 = 359.
    EXPECT_EQ(PixelAt(shown, 421, 240), kBlue);
    EXPECT_EQ(PixelAt(shown, 421, 359), kBlue);
    EXPECT_EQ(PixelAt(shown, 419, 300), kBlue);   // its marker
    EXPECT_EQ(PixelAt(shown, 469, 300), kBlack);  // pen marker at (471, 300)
    // The middle of a marker is not filled, so the background shows through at the gear's centre.
    EXPECT_EQ(PixelAt(shown, 421, 300), kWhite);
    // Gears belong to the composite alone; red here would mean they had been drawn into the figure
    // itself.
    EXPECT_FALSE(HasColor(DrawingBitmap->Image(), kRed));
    EXPECT_EQ(presented[0].picture, DisplayBitmap->Image());
}

// The 4 x 4 marker about (x, y) in `color`, pixel for pixel, and nothing else in the 6 x 6 around.
void ExpectMarker(TBitmap* picture, int x, int y, Color color)
{
    // '#' must have the marker's colour and '-' must not, which makes the marker a ring with cut
    // corners and an open middle.
    const char* const marker[] = {"......", ".-##-.", ".#--#.", ".#--#.", ".-##-.", "......"};
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column) {
            const char want = marker[row][column];
            // Row 3, column 3 falls on (x, y), so the marker covers x - 2 to x + 1: for x = 300
            // that is 298 to 301.
            const Color got = PixelAt(picture, x - 3 + column, y - 3 + row);
            if (want == '#') {
                EXPECT_EQ(got, color) << column << "," << row;
            } else if (want == '-') {
                EXPECT_NE(got, color) << column << "," << row;
            }
        }
}

// The length of the run of `color` on row y (or column x) that starts at `from`.
int RunAlong(TBitmap* picture, QPoint from, QPoint step, Color color)
{
    // Gives 0 when `from` itself has another colour, so two missing runs compare as equal; callers
    // also check that the length is above 1.
    int n = 0;
    for (QPoint p = from; PixelAt(picture, p.x(), p.y()) == color; p += step) ++n;
    return n;
}

TEST_F(Pictures, StartUpPreviewHasRoundMarkersAndDiagonallySymmetricGears)
{
    ResetDrawing();
    ExpectMarker(DisplayBitmap, 300, 300, kRed);
    ExpectMarker(DisplayBitmap, 421, 300, kBlue);
    ExpectMarker(DisplayBitmap, 471, 300, kBlack);
    // The flat runs at the top of each circle and at its left side are as long as each other.
    const int fixedTop = RunAlong(DisplayBitmap, {300, 119}, {1, 0}, kRed);
    EXPECT_EQ(fixedTop, RunAlong(DisplayBitmap, {119, 300}, {0, 1}, kRed));
    // The box covers columns 119 to 480, an even number, so its middle lies between 299 and 300
    // and the left half of the run starts at 299.
    EXPECT_EQ(fixedTop, RunAlong(DisplayBitmap, {299, 119}, {-1, 0}, kRed));
    EXPECT_GT(fixedTop, 1);
    const int movingTop = RunAlong(DisplayBitmap, {421, 240}, {1, 0}, kBlue);
    EXPECT_EQ(movingTop, RunAlong(DisplayBitmap, {361, 300}, {0, 1}, kBlue));
    // The same mirroring for the moving gear: columns 361 to 480 put the middle between 420 and
    // 421.
    EXPECT_EQ(movingTop, RunAlong(DisplayBitmap, {420, 359}, {-1, 0}, kBlue));
    EXPECT_GT(movingTop, 1);
    // The box's right and bottom edges lie outside the fixed gear.
    EXPECT_EQ(PixelAt(DisplayBitmap, 300, 480), kRed);
    EXPECT_EQ(PixelAt(DisplayBitmap, 300, 481), kWhite);
    EXPECT_EQ(PixelAt(DisplayBitmap, 118, 300), kWhite);
}

TEST_F(Pictures, RefreshHandlesMessagesPostedByMessageHandlersBeforeComposing)
{
    std::vector<std::string> order;
    QObject context;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            order.push_back("first");
            // This message does not exist until the first one is handled, so the refresh has to go
            // on serving the queue to get "second" in before "compose".
            QMetaObject::invokeMethod(
                &context, [&] { order.push_back("second"); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    hooks::PresentOnClient = [&](int, int, const QImage&, const platform::Damage&) {
        order.push_back("compose");
    };
    // A count that has reached DrawSpeed makes the next DrawSegment refresh, without drawing the
    // segments before it.
    DrawState.SegmentCount = static_cast<int>(DrawState.DrawSpeed);
    DrawSegment();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "compose"}));
}

TEST_F(Pictures, HandlerThatPostsItselfForEverCannotHoldTheRefresh)
{
    QObject context;
    int handled = 0;
    bool stop = false;
    // A named std::function, because the lambda has to post itself and reaches itself by
    // reference.
    std::function<void()> again = [&] {
        ++handled;
        if (!stop) QMetaObject::invokeMethod(&context, again, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&context, again, Qt::QueuedConnection);
    DrawState.SegmentCount = static_cast<int>(DrawState.DrawSpeed);
    DrawSegment();
    EXPECT_EQ(presented.size(), 1u);
    // More than one call shows that reposted messages are served too, up to some bound, before the
    // refresh goes ahead.
    EXPECT_GT(handled, 1);
    // One call is still queued. It runs here, while the locals it refers to exist, sees `stop` and
    // posts nothing more.
    stop = true;
    QCoreApplication::processEvents();
}

TEST_F(Pictures, InsideAndOutsideGearsOfOneCentreDrawTheSameCircle)
{
    DrawState.FixedTeeth = 181;
    DrawState.MovingTeeth = -60;
    ResetDrawing();
    // A deep copy, since the same bitmap is drawn over below.
    const QImage inside = DisplayBitmap->Image().copy();
    DrawState.MovingTeeth = 60;
    // An outside gear of 60 teeth would sit at 181 + 60 = 241; 121 = 181 - 60 puts it where the
    // inside one was. Only the sign of the radius then differs, and with it the order of the box's
    // corners.
    DrawState.GearX = 121.0;  // same centre as the inside gear
    // Covers the old gears with the bare figure, so that DrawGears starts from the same background
    // as before.
    DisplayBitmap->Canvas().Draw(0, 0, DrawingBitmap->Image());
    DrawGears();
    EXPECT_EQ(DisplayBitmap->Image(), inside);
}

TEST_F(Pictures, ResetAlwaysShowsGearsComposeHonoursTheSwitch)
{
    DrawState.ShowGears = false;
    ResetDrawing();
    EXPECT_TRUE(HasColor(DisplayBitmap->Image(), kRed));
    ComposeDisplay();
    EXPECT_FALSE(HasColor(DisplayBitmap->Image(), kRed));
    EXPECT_EQ(DisplayBitmap->Image(), DrawingBitmap->Image());
    // One presentation from ResetDrawing and one from ComposeDisplay.
    EXPECT_EQ(presented.size(), 2u);
}

TEST_F(Pictures, ClearAndShowPresentsTheStaleComposite)
{
    DrawState.BackColor = kGreen;
    ResetDrawing();
    // Turns the gear away from (421, 300), so a fresh composite would no longer have its outline
    // at (361, 300).
    DrawState.TurnAngle = 1.0;
    UpdatePositions();  // the overlay moves
    ClearAndShow();
    EXPECT_EQ(PixelAt(DrawingBitmap, 10, 10), kGreen);
    EXPECT_EQ(PixelAt(DisplayBitmap, 10, 10), kWhite);   // not yet composed
    EXPECT_EQ(PixelAt(DisplayBitmap, 361, 300), kBlue);  // the previous gear outline stays
    ComposeDisplay();
    EXPECT_EQ(PixelAt(DisplayBitmap, 10, 10), kGreen);
}

TEST_F(Pictures, BackColorAloneChangesNothing)
{
    DrawState.BackColor = kBlack;
    ResetDrawing();
    // ResetDrawing leaves the picture white whatever BackColor says; ClearDrawing is what fills
    // with it.
    EXPECT_EQ(PixelAt(DrawingBitmap, 5, 5), kWhite);
    ClearDrawing();
    EXPECT_EQ(PixelAt(DrawingBitmap, 5, 5), kBlack);
    EXPECT_EQ(PixelAt(DrawingBitmap, 599, 599), kBlack);
}

// The offset is (client - 600) / 2 in integer division. 597 gives -3 / 2 = -1, where rounding down
// would give -2, and 599 gives -1 / 2 = 0.
TEST_F(Pictures, PresentOffsetTruncatesTowardZero)
{
    const struct {
        int w, h, x, y;
    } cases[] = {{800, 500, 100, -50},
                 {601, 601, 0, 0},
                 {599, 599, 0, 0},
                 {597, 597, -1, -1},
                 {400, 400, -100, -100}};
    for (const auto& c : cases) {
        client = QSize(c.w, c.h);
        presented.clear();
        PresentDisplay();
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented[0].x, c.x) << c.w;
        EXPECT_EQ(presented[0].y, c.y) << c.h;
    }
}

// Draws segments the way the worker counts them and returns after which ones a refresh came.
std::vector<int> RefreshesOver(int segments, const std::vector<Presentation>& presented)
{
    // `presented` is the fixture's live list, so its growth during DrawSegment marks a refresh.
    // The count is raised after the call, so the first segment sees 0 and at speed 5 the sixth is
    // the first to see 5.
    std::vector<int> after;
    for (int n = 1; n <= segments; ++n) {
        const size_t before = presented.size();
        DrawSegment();
        DrawState.SegmentCount = DrawState.SegmentCount + 1;
        if (presented.size() > before) after.push_back(n);
    }
    return after;
}

TEST_F(Pictures, RefreshCounting)
{
    DrawState.DrawSpeed = 5;
    EXPECT_EQ(RefreshesOver(16, presented), (std::vector<int>{6, 11, 16}));
    DrawState.SegmentCount = 0;
    DrawState.DrawSpeed = 0;
    presented.clear();
    // At speed 0 a count of 0 is already enough, so every segment refreshes.
    EXPECT_EQ(RefreshesOver(3, presented), (std::vector<int>{1, 2, 3}));
}

TEST_F(Pictures, SegmentsUseTheRoundedLineWidth)
{
    // Halves go to the even width: 3.5 gives 4, 2.5 gives 2. A negative width leaves the pen as it
    // was, so the last row expects the 4 set by the row before it; keep those two in order.
    const struct {
        double width;
        int pen;
    } cases[] = {{3.5, 4}, {0.4, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.0, 4}};
    DrawState.DrawSpeed = 30;
    for (const auto& c : cases) {
        DrawState.LineWidth = c.width;
        DrawSegment();
        EXPECT_EQ(DrawingBitmap->Canvas().PenWidth(), c.pen) << c.width;
    }
}

TEST_F(Pictures, SegmentRoundsOffsetsThenAddsTheCentre)
{
    DrawState.DrawSpeed = 30;
    DrawState.CurrentColor = kRed;
    DrawState.PrevPenX = 10.5;  // rounds to 10
    DrawState.PrevPenY = -0.5;  // rounds to 0
    DrawState.PenX = 20.5;
    DrawState.PenY = 0.4;
    // Runs from (310, 300) to (320, 300), and the end pixel is left out: 319 is red and 320 stays
    // white.
    DrawSegment();
    EXPECT_EQ(PixelAt(DrawingBitmap, 310, 300), kRed);
    EXPECT_EQ(PixelAt(DrawingBitmap, 319, 300), kRed);
    EXPECT_EQ(PixelAt(DrawingBitmap, 309, 300), kWhite);
    EXPECT_EQ(PixelAt(DrawingBitmap, 320, 300), kWhite);
}

TEST_F(Pictures, SegmentInPrintModeGoesToThePrinter)
{
    int printed = 0;
    hooks::PrintSegment = [&printed] { ++printed; };
    DrawState.DrawSpeed = 30;
    DrawSegment();
    DrawState.PrintMode = true;
    DrawSegment();
    DrawState.PrintMode = false;
    // The hook above refers to the local `printed`, so it is replaced before that goes out of
    // scope.
    hooks::PrintSegment = [] {};
    EXPECT_EQ(printed, 1);
}

}  // namespace
