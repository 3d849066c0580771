// The page in the printer's own dots: queues whose drivers report 300 and 600 dpi give print mode
// that scale, and the pens their widths by its rule on the printed PDF.

#include <string>

#include "CupsPrintFixture.h"
#include "numbers/NumberRules.h"

namespace {

constexpr int kFineDpi = 1200;  // the raster the pen is measured on

struct ResolutionCase {
    const char* name;
    cups::Queue cups::Server::*queue;
    int dpi;
    // Chosen so that the pen at this resolution is not as wide as at Qt's fixed 1200 dpi.
    double lineWidth;
};

class CupsResolution : public CupsPrint, public ::testing::WithParamInterface<ResolutionCase> {};

// The ink run down the column through the middle of the crop, from its first inked pixel.
int ThicknessAcross(const QImage& area)
{
    const int x = area.width() / 2;
    for (int y = 0; y < area.height(); ++y)
        if (cups::Inked(area, x, y)) return cups::InkRun(area, {x, y}, {0, 1});
    return 0;
}

TEST_P(CupsResolution, ScaleAndPenFollowTheDriversResolution)
{
    const ResolutionCase& c = GetParam();
    const cups::Queue& queue = server.*c.queue;
    if (&queue != &server.plain) {
        AnswerSetupDialog(Select(queue.name), true);
        print::ShowPrinterSetup(nullptr);
    }
    print::PrintModeOn();
    EXPECT_EQ(DrawState.PrintScale, c.dpi / 72.0);
    ExpectPageCentreOf(queue);
    DrawState.LineWidth = c.lineWidth;
    DrawState.PrevPenX = -50.0;
    DrawState.PrevPenY = 0.0;
    DrawState.PenX = 50.0;
    DrawState.PenY = 0.0;
    DrawSegment();
    print::PrintPage();
    print::PrintModeOff();

    const QStringList files = NewFiles(queue);
    ASSERT_EQ(files.size(), 1);
    const QPointF centre = cups::PrintableCentre(queue) / kPx * (kFineDpi / 72.0);
    const QImage area = cups::RasteriseArea(
        files[0], kFineDpi, QRect(centre.toPoint() - QPoint(100, 100), QSize(200, 200)));
    ASSERT_FALSE(area.isNull());
    const int pen = num::Round(static_cast<Real>(c.lineWidth) * (c.dpi / 72.0));
    const int expected = pen * kFineDpi / c.dpi;
    const int thickness = ThicknessAcross(area);
    EXPECT_GE(thickness, expected) << "pen " << pen << " of " << c.dpi << " dpi";
    EXPECT_LE(thickness, expected + 1) << "pen " << pen << " of " << c.dpi << " dpi";
}

INSTANTIATE_TEST_SUITE_P(
    Queues, CupsResolution,
    ::testing::Values(
        // 2.52 x 300/72 is just above 10.5: 11 dots, 44 at 1200 dpi, where Qt's 1200 dpi gives 42.
        ResolutionCase{"Dpi300", &cups::Server::plain, 300, 2.52},
        // 3.06 x 600/72 is just above 25.5: 26 dots, 52 at 1200 dpi, where Qt's 1200 dpi gives 51.
        ResolutionCase{"Dpi600", &cups::Server::dpi600, 600, 3.06}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
