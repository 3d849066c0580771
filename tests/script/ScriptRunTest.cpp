// Whole scripts on the real worker and windows: runs one after another, scripts that never start
// a run, files that are empty or missing, and the user stopping a script.

#include <QColor>
#include <cmath>
#include <functional>

#include "engine/Geometry.h"
#include "script/Message.h"
#include "support/ScriptFixture.h"

namespace {

using ScriptRun = ScriptFixture;

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kPaleYellow = 0xFFFFFFC0;  // $C0FFFF: blue C0, green FF, red FF

// The pixels of the picture that differ from the background, outside the message band.
std::vector<QPoint> Drawn(const QImage& picture, QRgb background, int bandTop, int bandBottom)
{
    std::vector<QPoint> drawn;
    for (int y = 0; y < picture.height(); ++y) {
        if (y >= bandTop && y < bandBottom) continue;
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background) drawn.emplace_back(x, y);
    }
    return drawn;
}

bool WithinRing(const std::vector<QPoint>& points, double inner, double outer)
{
    return std::ranges::all_of(points, [&](QPoint p) {
        const double r = std::hypot(p.x() - 300, p.y() - 300);
        return r >= inner && r <= outer;
    });
}

bool AnyColor(const QImage& picture, const std::vector<QPoint>& points,
              const std::function<bool(QColor)>& test)
{
    return std::ranges::any_of(points, [&](QPoint p) { return test(picture.pixelColor(p)); });
}

// The two ends of the example's gradation.
bool Reddish(QColor c) { return c.red() > 240 && c.blue() < 15; }
bool Bluish(QColor c) { return c.blue() > 240 && c.red() < 15; }
bool Between(QColor c) { return c.red() > 100 && c.blue() > 100; }

TEST_F(ScriptRun, ExampleDrawsBothFiguresWithTheirMessages)
{
    scriptPath = EXAMPLES_DIR "/two-figures.txt";
    StartScript(scriptPath);
    ASSERT_TRUE(WaitSuspended(30000));
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_TRUE(errors.empty());

    const QPoint at = MessagePlace(QSize(600, 600), MainForm->Client->size());
    const int bandBottom = at.y() + QFontMetrics(platform::WindowFont()).height();
    // Each message is written on the cleared picture just before its run begins.
    EXPECT_EQ(
        DifferingPixels(passes[0].after, WithMessage(Plain(kWhite), at, "first figure", kWhite)),
        0);
    EXPECT_EQ(DifferingPixels(passes[1].after,
                              WithMessage(Plain(kPaleYellow), at, "second figure", 0xC0FFFF)),
              0);

    // 120 teeth, 45 rolling inside, the pen 30 from its centre: radii 45 to 105, red to blue.
    const QImage& first = passes[1].before;
    const auto firstCurve = Drawn(first, kWhite, at.y(), bandBottom);
    ASSERT_FALSE(firstCurve.empty());
    EXPECT_TRUE(WithinRing(firstCurve, 44, 106));
    EXPECT_TRUE(AnyColor(first, firstCurve, Reddish));
    EXPECT_TRUE(AnyColor(first, firstCurve, Bluish));
    EXPECT_TRUE(AnyColor(first, firstCurve, Between));

    // 72 teeth rolling outside, two pixels wide: radii 162 to 222, on the pale yellow picture.
    const QImage& second = passes[2].after;
    const auto secondCurve = Drawn(second, kPaleYellow, at.y(), bandBottom);
    ASSERT_FALSE(secondCurve.empty());
    EXPECT_TRUE(WithinRing(secondCurve, 160, 224));
    EXPECT_TRUE(AnyColor(second, secondCurve, Reddish));

    // The two-second pause between the runs.
    EXPECT_GE(passes[1].endMs - passes[1].startMs, 2000);
    EXPECT_EQ(SetForm1->Hasu2->Position(), 72);
    EXPECT_FALSE(SetForm1->Internal->Checked());
    EXPECT_EQ(SetForm1->Edit4->Text(), "2.00");
    EXPECT_EQ(SetForm1->DrawRange->Text(), "3");
    EXPECT_EQ(SetForm1->Panel3->Face(), 0xC0FFFFu);
    EXPECT_FALSE(DrawState.ScriptActive);
    EXPECT_FALSE(FileIsOpen(scriptPath));
}

TEST_F(ScriptRun, SecondStartDrawsOverTheFirstRunThenReadsOn)
{
    ASSERT_TRUE(RunScriptFile("START\r\nCOLOR1=$0000FF\r\nPENPOS=20\r\nSTART\r\nN2=45\r\n"));
    ASSERT_EQ(passes.size(), 3u);
    const auto black = [](QColor c) { return c == Qt::black; };
    const auto red = [](QColor c) { return c == Qt::red; };
    const auto firstRun = Drawn(passes[1].before, kWhite, 0, 0);
    EXPECT_TRUE(AnyColor(passes[1].before, firstRun, black));
    EXPECT_FALSE(AnyColor(passes[1].before, firstRun, red));
    const auto both = Drawn(passes[2].before, kWhite, 0, 0);
    EXPECT_TRUE(AnyColor(passes[2].before, both, black));
    EXPECT_TRUE(AnyColor(passes[2].before, both, red));
    EXPECT_EQ(SetForm1->Hasu2->Position(), 45);
    EXPECT_FALSE(DrawState.ScriptActive);
}

TEST_F(ScriptRun, WithoutStartOnlySetsTheControlsUntilTheUserStarts)
{
    ASSERT_TRUE(RunScriptFile("N1=100\r\nPENPOS=20\r\nCOLOR1=$0000FF\r\n"));
    EXPECT_EQ(passes.size(), 1u);
    EXPECT_EQ(DrawingBitmap->Image(), Plain(kWhite));
    EXPECT_EQ(SetForm1->Edit1->Text(), "100");
    EXPECT_EQ(SetForm1->Panel1->Face(), kRed);
    EXPECT_FALSE(DrawState.ScriptActive);

    ASSERT_TRUE(RunFigure());
    const auto drawn = Drawn(DrawingBitmap->Image(), kWhite, 0, 0);
    // 100 teeth, 60 inside, the pen 20 out: radii 20 to 60, in the script's red.
    EXPECT_TRUE(WithinRing(drawn, 19, 61));
    EXPECT_TRUE(AnyColor(DrawingBitmap->Image(), drawn, [](QColor c) { return c == Qt::red; }));
    EXPECT_EQ(passes.size(), 1u);
}

struct NamedScript {
    const char* name;
    std::string_view bytes;
};

void PrintTo(const NamedScript& s, std::ostream* out) { *out << s.name; }

class NothingToObey : public ScriptFixture, public ::testing::WithParamInterface<NamedScript> {};

TEST_P(NothingToObey, EndsAtOnceWithoutDrawing)
{
    ASSERT_TRUE(RunScriptFile(GetParam().bytes));
    EXPECT_EQ(passes.size(), 1u);
    EXPECT_EQ(DrawingBitmap->Image(), Plain(kWhite));
    EXPECT_FALSE(DrawState.ScriptActive);
    EXPECT_FALSE(FileIsOpen(scriptPath));
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Script, NothingToObey,
                         ::testing::Values(NamedScript{"Empty", ""},
                                           NamedScript{"Comments", "#only\r\n#comments\r\n"},
                                           NamedScript{"CommentWithoutLineEnd", "#no line end"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptRun, MissingFileIsOnePlainRunWithoutAMessage)
{
    StartScript(dir.filePath("missing.txt"));
    ASSERT_TRUE(WaitSuspended());
    EXPECT_TRUE(passes.empty());
    EXPECT_FALSE(DrawState.ScriptActive);
    EXPECT_TRUE(errors.empty());
    // The fixture's figure: 120 teeth, 60 inside, the pen 50 out.
    const auto drawn = Drawn(DrawingBitmap->Image(), kWhite, 0, 0);
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(WithinRing(drawn, 9, 111));
}

// The user's Stop or Clear while the script's run is drawn.
struct Interruption {
    const char* name;
    platform::Button* TSetForm1::*button;
    bool runKept;
};

class StopDuringScript : public ScriptFixture,
                         public ::testing::WithParamInterface<Interruption> {};

void PrintTo(const Interruption& i, std::ostream* out) { *out << i.name; }

TEST_P(StopDuringScript, AbandonsTheScriptAndClosesTheFile)
{
    // Speed 0 pauses 50 ms a step, so the run is surely under way when the button is pressed.
    scriptPath = WriteScript("LIMIT=3\r\nSPEED=0\r\nSTART\r\nPENPOS=77\r\nEXIT\r\n");
    StartScript(scriptPath);
    ASSERT_TRUE(RunEventsUntil([] { return DrawState.TurnAngle > 0.3; }));
    ASSERT_TRUE(FileIsOpen(scriptPath));
    (SetForm1->*GetParam().button)->click();
    ASSERT_TRUE(WaitSuspended());
    EXPECT_FALSE(DrawState.ScriptActive);
    EXPECT_FALSE(FileIsOpen(scriptPath));
    EXPECT_EQ(DrawState.TurnAngle > 0.3, GetParam().runKept);

    // Start goes on without the script: its last lines are never obeyed.
    SetForm1->ScrollBar1->SetPosition(30);
    ASSERT_TRUE(RunFigure());
    EXPECT_EQ(passes.size(), 1u);
    EXPECT_EQ(SetForm1->PenPos->Position(), 50);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Script, StopDuringScript,
                         ::testing::Values(Interruption{"Stop", &TSetForm1::StopBtn, true},
                                           Interruption{"Clear", &TSetForm1::ClearBtn, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
