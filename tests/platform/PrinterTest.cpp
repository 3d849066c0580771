/*
 * Checks the two halves of printing. The first tests build a Page from lines and have PlayPage
 * paint it on an image or a QPicture, where thickness, ends and colours can be examined. The
 * PrinterDocument tests drive a Printer through BeginDoc, LineTo and EndDoc, Abort or Release, and
 * look at what reached a PrinterRecorder standing in for the device. The recorder can also pretend
 * that a page is still being sent, which shows when the printer refuses, waits or goes on.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/printer/PrinterSystem.h"
#include "support/PrinterRecorder.h"

using platform::Page;
using platform::PageOf;
using platform::RecordedPage;

namespace {

// Paints the strokes on a white 100 x 100 image, one image pixel to a device pixel. A stroke is
// written as colour, width, start and end.
QImage Played(const RecordedPage& strokes)
{
    const Page page = PageOf(strokes);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::PlayPage(painter, page);
    return image;
}

// Anything but pure white counts, so even a faint trace of ink is noticed.
bool Inked(const QImage& image, int x, int y) { return image.pixel(x, y) != qRgb(255, 255, 255); }

int InkedInColumn(const QImage& image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) count += Inked(image, x, y);
    return count;
}

// The width asked for and the pixels it must cover; width 0 still draws one pixel.
struct PenCase {
    int width;
    int thickness;
};

class PlayedPen : public ::testing::TestWithParam<PenCase> {};

TEST_P(PlayedPen, HasItsWidthInDevicePixels)
{
    const QImage image = Played({{kBlack, GetParam().width, {20, 50}, {80, 50}}});
    // Column 50 is midway along the line, where the round ends cannot affect the count.
    EXPECT_EQ(InkedInColumn(image, 50), GetParam().thickness);
}

INSTANTIATE_TEST_SUITE_P(Widths, PlayedPen,
                         ::testing::Values(PenCase{0, 1}, PenCase{1, 1}, PenCase{2, 2},
                                           PenCase{8, 8}),
                         [](const auto& info) {
                             return "Width" + std::to_string(info.param.width);
                         });

TEST(PlayPage, WidePensHaveRoundEnds)
{
    const QImage image = Played({{kBlack, 8, {20, 50}, {80, 50}}});
    // The radius is 4 about (80, 50). Two pixels past the end is inside it; (83, 46) and (85, 50)
    // are both 5 away and outside.
    EXPECT_TRUE(Inked(image, 82, 50));
    EXPECT_FALSE(Inked(image, 83, 46)) << "a square end would cover the corner";
    EXPECT_FALSE(Inked(image, 85, 50));
}

// Recorded rather than rasterised: a PDF page would draw a wide pen's round dot.
TEST(PlayPage, LineOfNoLengthDrawsNothing)
{
    QPicture picture;
    QPainter painter(&picture);
    platform::PlayPage(painter,
                       PageOf({{kBlack, 8, {50, 50}, {50, 50}}, {kBlack, 1, {60, 60}, {60, 60}}}));
    // Ends the recording first, so that the picture's bounds are complete when they are read.
    painter.end();
    EXPECT_TRUE(picture.boundingRect().isEmpty()) << picture.boundingRect().width();
}

// A polyline of more points than Qt is given at once inks what it would as one.
TEST(PlayPage, LongPolylineInksAsOne)
{
    // Both a one-pixel and a wide pen, as a join between two pieces could show differently in
    // each.
    for (const int width : {1, 8}) {
        platform::Page page;
        std::vector<QPoint> points{{10, 10}};
        for (int i = 1; i < 150000; ++i) {
            // Steps of 7 and 13 modulo 80 keep the points between 10 and 89, so even the wide pen
            // stays inside the image. The second point is (17, 23).
            points.emplace_back(10 + (i * 7) % 80, 10 + (i * 13) % 80);
            // Starts where the last line ended and keeps its pen, which is what makes the lines
            // one polyline.
            page.Add(kBlack, width, points[i - 1], points[i]);
        }
        // The two images share their pixels until the fills below detach them.
        QImage played(100, 100, QImage::Format_RGB32), whole = played;
        played.fill(Qt::white);
        whole.fill(Qt::white);
        {
            // The block ends the painter before the image is compared.
            QPainter painter(&played);
            platform::PlayPage(painter, page);
        }
        {
            QPainter painter(&whole);
            painter.setPen(platform::MakePen(kBlack, width));
            painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        }
        EXPECT_EQ(played, whole) << width;
    }
}

TEST(PlayPage, EachLineHasItsOwnPen)
{
    const QImage image = Played({{kRed, 4, {10, 20}, {90, 20}}, {kBlue, 0, {10, 60}, {90, 60}}});
    EXPECT_EQ(image.pixel(50, 20), qRgb(255, 0, 0));
    // Column 50 crosses both lines: 4 pixels of red and 1 of blue.
    EXPECT_EQ(InkedInColumn(image, 50), 5);
    EXPECT_EQ(image.pixel(50, 60), qRgb(0, 0, 255));
}

class PrinterDocument : public ::testing::Test {
protected:
    PrinterDocument() { Use(platform::Printer::kMaxPageBytes); }

    // Replaces the printer and its recorder. Any earlier value of recorder is dangling afterwards,
    // so a test that wants another bound calls this before anything else.
    void Use(std::size_t maxPageBytes)
    {
        auto device =
            std::make_unique<platform::PrinterRecorder>(platform::PageMetrics{100, 200, 300});
        // Taken before the move, which leaves device null.
        recorder = device.get();
        printer = std::make_unique<platform::Printer>(std::move(device), maxPageBytes);
    }
    // Not owned: it points at the device that was handed to printer.
    platform::PrinterRecorder* recorder;
    std::unique_ptr<platform::Printer> printer;
};

TEST_F(PrinterDocument, APageHoldsTheLinesDrawnWhileItsDocumentIsOpen)
{
    printer->SetPenColor(kRed);
    printer->SetPenWidth(5);
    printer->MoveTo(1, 1);
    // Draws nothing but still moves the pen to (2, 2).
    printer->LineTo(2, 2);  // no document: no page to draw on
    printer->EndDoc();      // nothing open: nothing prints
    EXPECT_TRUE(recorder->printed.empty());

    printer->BeginDoc();
    EXPECT_TRUE(printer->Printing());
    EXPECT_EQ(printer->PageWidth(), 100);
    EXPECT_EQ(printer->PageHeight(), 200);
    EXPECT_EQ(printer->VerticalDpi(), 300);
    printer->LineTo(3, 4);  // from where the last line ended, with the pen set before
    // Throws the page away, but the pen stays at (3, 4), where the next document's first line
    // begins.
    printer->Abort();
    EXPECT_FALSE(printer->Printing());
    // With no document open this must do nothing.
    printer->Abort();

    printer->BeginDoc();
    // A negative width is ignored, so the line below still has width 5.
    printer->SetPenWidth(-2);
    printer->LineTo(5, 6);
    printer->SetPenWidth(0);
    printer->MoveTo(7, 8);
    printer->LineTo(9, 9);
    printer->EndDoc();
    EXPECT_FALSE(printer->Printing());

    ASSERT_EQ(recorder->printed.size(), 1u);
    EXPECT_EQ(recorder->printed[0],
              (RecordedPage{{kRed, 5, {3, 4}, {5, 6}}, {kRed, 0, {7, 8}, {9, 9}}}));
    EXPECT_EQ(recorder->opens, 1);
}

TEST_F(PrinterDocument, ReleaseEndsAnOpenDocument)
{
    printer->Release();
    EXPECT_TRUE(recorder->printed.empty());
    printer->BeginDoc();
    printer->Release();
    // Release prints the open page, even one without lines, where Abort would drop it.
    EXPECT_EQ(recorder->printed.size(), 1u);
    EXPECT_FALSE(printer->Printing());
}

// A page fills its bound and keeps what it holds; the page after it starts empty.
TEST_F(PrinterDocument, PageStopsAtItsBoundAndPrintsWhatItHolds)
{
    constexpr std::size_t kBound = 4096;
    Use(kBound);
    printer->BeginDoc();
    // Line n ends at (n, 0), so an end point tells how many lines were drawn up to it.
    for (int x = 0; x < 2000; ++x) printer->LineTo(x + 1, 0);
    const platform::PrintReport report = printer->EndDoc();
    EXPECT_TRUE(report.cut);
    ASSERT_EQ(recorder->printed.size(), 1u);
    const std::size_t kept = recorder->printed[0].size();
    // A line that carries on from the last one should cost about one point. With 8 byte points
    // that is 4096 / 8 = 512, less 10 for other storage.
    EXPECT_GE(kept, kBound / sizeof(QPoint) - 10);
    EXPECT_LT(kept, 2000u);
    // The last line kept ends at its own number, so the page holds the first lines without a gap.
    EXPECT_EQ(recorder->printed[0].back().to, QPoint(static_cast<int>(kept), 0))
        << "the first ones";

    printer->BeginDoc();
    printer->LineTo(0, 5);
    // Being cut belongs to one page: the next report starts clean.
    EXPECT_FALSE(printer->EndDoc().cut);
    EXPECT_EQ(recorder->printed[1].size(), 1u);
}

// A page still being sent is not sent again: the next page waits, open, until it has gone.
TEST_F(PrinterDocument, PageBeingSentIsNeverSentTwice)
{
    recorder->sendSlowly = true;
    printer->BeginDoc();
    printer->LineTo(1, 1);
    // The page is still on its way, yet the document is closed and another can begin.
    EXPECT_TRUE(printer->EndDoc().sending);
    EXPECT_FALSE(printer->Printing());
    printer->BeginDoc();
    printer->LineTo(2, 2);
    // Both calls need the device, so both must refuse with the same message while it is sending.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { printer->EndDoc(); }, [&] { printer->ShowSetupDialog(nullptr); }}) {
        try {
            call();
            // Reached if the call did not throw.
            ADD_FAILURE() << "no error";
        } catch (const platform::PrinterError& error) {
            EXPECT_STREQ(error.what(), platform::kStillSendingMessage);
        }
    }
    // The refusal keeps the document open with its line, so the later EndDoc can print it.
    EXPECT_TRUE(printer->Printing());
    EXPECT_EQ(recorder->setupDialogs, 0);
    recorder->sending = false;
    recorder->sendSlowly = false;
    EXPECT_FALSE(printer->EndDoc().sending);
    ASSERT_EQ(recorder->printed.size(), 2u);
    EXPECT_EQ(recorder->printed[0], (RecordedPage{{kBlack, 1, {0, 0}, {1, 1}}}));
    // The second page has just its own line, begun where the first one ended.
    EXPECT_EQ(recorder->printed[1], (RecordedPage{{kBlack, 1, {1, 1}, {2, 2}}}));
}

TEST_F(PrinterDocument, ReleaseWaitsForThePageBeingSent)
{
    recorder->sendSlowly = true;
    printer->BeginDoc();
    printer->LineTo(1, 1);
    printer->EndDoc();
    // Opened while the first page is being sent, so Release has to wait for that page before it
    // can send this empty one.
    printer->BeginDoc();
    EXPECT_FALSE(printer->Release().sending);
    EXPECT_EQ(recorder->printed.size(), 2u);
    EXPECT_FALSE(recorder->sending);
    EXPECT_EQ(recorder->finishes, 2) << "before the last page and after it";
}

}  // namespace
