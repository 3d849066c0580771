#include <QPoint>
#include <string>

#include "PrintModeFixture.h"
#include "numbers/FloatError.h"
#include "platform/widgets/ErrorBox.h"

using platform::PageMetrics;
using platform::Stroke;

namespace {

using PrintMode = PrintModeFixture;

// Centres of A4 at 600 dpi.
constexpr int kCx = 2480;
constexpr int kCy = 3508;

struct MetricsCase {
    PageMetrics metrics;
    double scale;
    int centerX, centerY;
};

class PrintModeOnMetrics : public PrintModeFixture,
                           public ::testing::WithParamInterface<MetricsCase> {};

TEST_P(PrintModeOnMetrics, TakesScaleAndTruncatedPageCentre)
{
    const MetricsCase& c = GetParam();
    UseRecorder(c.metrics);
    print::PrintModeOn();
    EXPECT_TRUE(DrawState.PrintMode);
    EXPECT_TRUE(DocumentOpen());
    EXPECT_EQ(DrawState.PrintScale, c.scale);
    EXPECT_EQ(DrawState.PageCenterX, c.centerX);
    EXPECT_EQ(DrawState.PageCenterY, c.centerY);
}

INSTANTIATE_TEST_SUITE_P(Printers, PrintModeOnMetrics,
                         ::testing::Values(MetricsCase{kA4At600, 600.0 / 72, kCx, kCy},
                                           MetricsCase{{2480, 3507, 300}, 300.0 / 72, 1240, 1753},
                                           MetricsCase{{595, 842, 72}, 1.0, 297, 421}),
                         [](const auto& info) {
                             return "Dpi" + std::to_string(info.param.metrics.verticalDpi);
                         });

TEST_F(PrintMode, SegmentAt600DpiRunsFrom83To92RightOfTheCentreWithAPenOf8)
{
    print::PrintModeOn();
    DrawState.CurrentColor = kRed;
    Segment(10, 0, 11, 0);
    print::PrintPage();
    ASSERT_EQ(recorder->printed.size(), 1u);
    const Stroke expected{kRed, 8, QPoint(kCx + 83, kCy), QPoint(kCx + 92, kCy)};
    EXPECT_EQ(recorder->printed[0], (platform::RecordedPage{expected}));
}

struct RoundingCase {
    const char* name;
    int dpi;
    double lineWidth;
    double x0, y0, x1, y1;
    int pen;
    QPoint from, to;  // offsets from the page centre
};

class PrintSegmentRounding : public PrintModeFixture,
                             public ::testing::WithParamInterface<RoundingCase> {};

// The products are rounded half to even and the page centre, odd here, is added afterwards.
TEST_P(PrintSegmentRounding, RoundsProductsThenAddsTheCentre)
{
    const RoundingCase& c = GetParam();
    UseRecorder({2483, 3509, c.dpi});
    print::PrintModeOn();
    DrawState.LineWidth = c.lineWidth;
    Segment(c.x0, c.y0, c.x1, c.y1);
    print::PrintPage();
    ASSERT_EQ(recorder->printed.size(), 1u);
    const QPoint center(1241, 1754);
    const Stroke expected{kBlack, c.pen, center + c.from, center + c.to};
    EXPECT_EQ(recorder->printed[0], (platform::RecordedPage{expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintSegmentRounding,
    ::testing::Values(
        // 300 dpi: 0.1 x 4.1666... = 0.41666... gives the thinnest pen.
        RoundingCase{"ThinnestPenAt300Dpi", 300, 0.1, 0, 0, 10, 0, 0, {0, 0}, {42, 0}},
        // 144 dpi doubles exactly: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0, 3.5 -> 4.
        RoundingCase{"HalvesToEven", 144, 1.25, 0.25, 0.75, 1.25, -0.25, 2, {0, 2}, {2, 0}},
        RoundingCase{"HalfPenIsThinnest", 144, 0.25, -1.75, 1.75, 0, 0, 0, {-4, 4}, {0, 0}},
        RoundingCase{"DownwardIsPositiveY", 600, 2, 0, -12, 0, 12, 17, {0, -100}, {0, 100}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PrintMode, NegativePenWidthKeepsThePreviousWidth)
{
    print::PrintModeOn();
    DrawState.LineWidth = 2;
    Segment(0, 0, 1, 0);
    DrawState.LineWidth = -1;
    Segment(1, 0, 2, 0);
    print::PrintPage();
    ASSERT_EQ(recorder->printed.size(), 1u);
    ASSERT_EQ(recorder->printed[0].size(), 2u);
    EXPECT_EQ(recorder->printed[0][0].width, 17);
    EXPECT_EQ(recorder->printed[0][1].width, 17);
}

// Beyond the 32-bit range the rounding rule's error ends the segment: the page gets nothing of
// it and the pen keeps its width. DrawSegment hands the error back to the worker.
TEST_F(PrintMode, PenWidthBeyond32BitsIsAnInvalidOperation)
{
    print::PrintModeOn();
    Segment(0, 0, 1, 0);
    DrawState.LineWidth = 3e8;  // x 8.33 = 2.5e9; the picture's own pen rounds fine
    try {
        Segment(1, 0, 2, 0);
        FAIL() << "no error";
    } catch (const FloatError& error) {
        EXPECT_EQ(error.kind(), FloatError::Kind::InvalidOperation);
    }
    DrawState.LineWidth = -1;
    Segment(2, 0, 3, 0);
    print::PrintPage();
    ASSERT_EQ(recorder->printed.size(), 1u);
    ASSERT_EQ(recorder->printed[0].size(), 2u);
    EXPECT_EQ(recorder->printed[0][1].width, 8);
    EXPECT_EQ(recorder->printed[0][1].from, QPoint(kCx + 17, kCy));
}

TEST_F(PrintMode, CheckPrintPrintUncheck)
{
    print::PrintModeOn();
    EXPECT_TRUE(DocumentOpen());
    Segment(0, 0, 1, 0);
    print::PrintPage();
    ASSERT_EQ(recorder->printed.size(), 1u);
    EXPECT_EQ(recorder->printed[0].size(), 1u);
    EXPECT_TRUE(DocumentOpen());
    EXPECT_TRUE(DrawState.PrintMode);

    print::PrintPage();  // an empty page prints too
    ASSERT_EQ(recorder->printed.size(), 2u);
    EXPECT_TRUE(recorder->printed[1].empty());

    Segment(1, 0, 2, 0);
    print::PrintModeOff();  // the page drawn so far is discarded
    EXPECT_FALSE(DocumentOpen());
    EXPECT_FALSE(DrawState.PrintMode);
    EXPECT_EQ(recorder->printed.size(), 2u);
    EXPECT_EQ(recorder->opens, 1) << "the pages after the first reuse the opened printer";

    // The scale and the centre stay as they were; only the buttons would change.
    EXPECT_EQ(DrawState.PageCenterX, kCx);
    print::PrintModeOff();
    EXPECT_FALSE(DrawState.PrintMode);
}

TEST_F(PrintMode, OnlySegmentsDrawnWhileAPageIsOpenReachIt)
{
    Segment(0, 0, 1, 0);  // before print mode
    print::PrintModeOn();
    Segment(1, 0, 2, 0);
    print::PrintModeOn();  // the script's PRINTER=1 again: no new document
    ClearDrawing();        // clearing the picture does not clear the page
    Segment(2, 0, 3, 0);
    print::PrintPage();
    Segment(3, 0, 4, 0);  // the run goes on on the new page
    print::PrintPage();
    Segment(4, 0, 5, 0);
    print::PrintModeOff();
    Segment(5, 0, 6, 0);  // after print mode
    print::PrintModeOn();
    print::PrintPage();

    const auto x = [](int from, int to) {
        return Stroke{kBlack, 8, QPoint(kCx + from, kCy), QPoint(kCx + to, kCy)};
    };
    ASSERT_EQ(recorder->printed.size(), 3u);
    EXPECT_EQ(recorder->printed[0], (platform::RecordedPage{x(8, 17), x(17, 25)}));
    EXPECT_EQ(recorder->printed[1], (platform::RecordedPage{x(25, 33)}));
    EXPECT_TRUE(recorder->printed[2].empty());
}

TEST_F(PrintMode, PrintWhilePrintModeIsOffDoesNothing)
{
    print::PrintPage();
    EXPECT_EQ(recorder->opens, 0);
    EXPECT_TRUE(recorder->printed.empty());
    EXPECT_FALSE(DocumentOpen());
}

class BeginFailure : public PrintModeFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(BeginFailure, LeavesPrintModeOffAndTheValuesAsTheyWere)
{
    DrawState.PrintScale = 1.5;
    DrawState.PageCenterX = 7;
    DrawState.PageCenterY = 9;
    recorder->openFailure = GetParam();
    try {
        print::PrintModeOn();
        FAIL() << "no error";
    } catch (const platform::PrinterError& error) {
        EXPECT_STREQ(error.what(), GetParam());
    }
    EXPECT_FALSE(DrawState.PrintMode);
    EXPECT_FALSE(DocumentOpen());
    EXPECT_EQ(DrawState.PrintScale, 1.5);
    EXPECT_EQ(DrawState.PageCenterX, 7);
    EXPECT_EQ(DrawState.PageCenterY, 9);

    print::PrintModeOff();  // unchecking finds no document
    print::PrintPage();
    EXPECT_FALSE(DrawState.PrintMode);
    EXPECT_TRUE(recorder->printed.empty());

    // The next check tries the printer again.
    recorder->openFailure.reset();
    print::PrintModeOn();
    EXPECT_TRUE(DrawState.PrintMode);
    EXPECT_EQ(recorder->opens, 2);
}

INSTANTIATE_TEST_SUITE_P(Messages, BeginFailure,
                         ::testing::Values(platform::kNoDefaultPrinterMessage,
                                           platform::kInvalidPrinterMessage),
                         [](const auto& info) {
                             return info.index == 0 ? "NoDefaultPrinter" : "InvalidPrinter";
                         });

// Once opened, the printer stays open: only the first begin, or the first after a new choice in
// the set-up dialog, asks the system and can fail.
TEST_F(PrintMode, OnlyTheFirstBeginAfterStartOrANewChoiceOpensThePrinter)
{
    print::PrintModeOn();
    print::PrintModeOff();
    recorder->openFailure = platform::kInvalidPrinterMessage;
    print::PrintModeOn();
    EXPECT_TRUE(DrawState.PrintMode);
    print::PrintModeOff();

    print::ShowPrinterSetup(nullptr);  // cancelled
    print::PrintModeOn();
    EXPECT_EQ(recorder->opens, 1);
    print::PrintModeOff();

    recorder->openFailure.reset();
    recorder->setupChoice = PageMetrics{2480, 3507, 300};
    print::ShowPrinterSetup(nullptr);
    EXPECT_EQ(recorder->setupDialogs, 2);
    print::PrintModeOn();
    EXPECT_EQ(recorder->opens, 2);
    EXPECT_EQ(DrawState.PrintScale, 300.0 / 72);
    EXPECT_EQ(DrawState.PageCenterX, 1240);
    EXPECT_EQ(DrawState.PageCenterY, 1753);
}

// Ending a page is where printing can fail here; the page then stays open with what it holds,
// print mode stays on, and the next print sends all of it.
TEST_F(PrintMode, FailureToPrintKeepsThePageOpen)
{
    print::PrintModeOn();
    Segment(0, 0, 1, 0);
    recorder->printFailure = platform::kInvalidPrinterMessage;
    EXPECT_THROW(print::PrintPage(), platform::PrinterError);
    EXPECT_TRUE(DrawState.PrintMode);
    EXPECT_TRUE(DocumentOpen());
    Segment(1, 0, 2, 0);
    recorder->printFailure.reset();
    print::PrintPage();
    ASSERT_EQ(recorder->printed.size(), 1u);
    EXPECT_EQ(recorder->printed[0].size(), 2u);
}

TEST_F(PrintMode, ReleaseAtProgramEndPrintsTheOpenPage)
{
    print::ReleasePrinter();  // nothing open: nothing prints
    EXPECT_TRUE(recorder->printed.empty());

    print::PrintModeOn();
    Segment(0, 0, 1, 0);
    print::ReleasePrinter();
    ASSERT_EQ(recorder->printed.size(), 1u);
    EXPECT_EQ(recorder->printed[0].size(), 1u);
    EXPECT_FALSE(DocumentOpen());
    EXPECT_FALSE(DrawState.PrintMode);
}

TEST_F(PrintMode, FailureToPrintAtProgramEndGoesToTheErrorBox)
{
    QString shown;
    platform::SetErrorBoxSink([&shown](const QString&, const QString& text) { shown = text; });
    print::PrintModeOn();
    recorder->printFailure = platform::kInvalidPrinterMessage;
    print::ReleasePrinter();
    platform::SetErrorBoxSink(nullptr);
    EXPECT_EQ(shown, platform::ErrorBoxText(QString::fromUtf8(platform::kInvalidPrinterMessage)));
    EXPECT_TRUE(recorder->printed.empty());
}

// Printing that went, but not quite as usual, says so without failing, so a script goes on: a
// page still being sent, a page cut at its bound.
struct Notice {
    const char* name;
    bool sendSlowly;
    std::size_t maxPageBytes;
    const char* text;
};

const Notice kNotices[] = {
    {"StillBeingSent", true, platform::Printer::kMaxPageBytes, print::kSendingNotice},
    {"CutAtItsBound", false, 256, print::kCutPageNotice},
};

class PrintNotice : public PrintModeFixture, public ::testing::WithParamInterface<Notice> {};

void PrintTo(const Notice& n, std::ostream* out) { *out << n.name; }

TEST_P(PrintNotice, IsShownAndPrintModeGoesOnOnANewPage)
{
    UseRecorder(kA4At600, GetParam().maxPageBytes);
    recorder->sendSlowly = GetParam().sendSlowly;
    std::vector<QString> shown;
    platform::SetErrorBoxSink(
        [&shown](const QString&, const QString& text) { shown.push_back(text); });
    print::PrintModeOn();
    for (int x = 0; x < 100; ++x) Segment(x, 0, x + 1, 0);
    print::PrintPage();
    platform::SetErrorBoxSink(nullptr);
    const QString notice = platform::ErrorBoxText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(shown, std::vector<QString>{notice});
    EXPECT_TRUE(DrawState.PrintMode);
    EXPECT_TRUE(DocumentOpen());
    EXPECT_EQ(recorder->printed.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Notices, PrintNotice, ::testing::ValuesIn(kNotices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
