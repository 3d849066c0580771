// What the user does while a run draws, placed at each named point of the worker's step: Stop,
// Clear, Start, a reset, a colour, a width, a speed and Undo, alone or a reset with a stop. Each
// row says what the program gives for it (the segments drawn, TurnAngle, the pen, the picture);
// whatever happened, the next Start draws on as it should, and the picture is drawn again from its
// history pixel for pixel.

#include "document/HistoryScript.h"
#include "numbers/NumberRules.h"
#include "script/Interpreter.h"
#include "scriptfile/ScriptFile.h"
#include "support/ScriptFixture.h"
#include "support/StepHarness.h"

namespace {

using Segments = std::vector<StepHarness::Segment>;

// A figure as the worker draws it from its start.
struct Figure {
    double step = 0.0;
    double startX = 0.0, startY = 0.0;
    int segments = 0;  // its last refresh not counted
};

Figure CurrentFigure()
{
    Figure figure{DrawState.StepSize, DrawState.PenX, DrawState.PenY, 0};
    for (double t = figure.step; !(t > DrawState.DrawLimit);
         t = num::Store(static_cast<Real>(t) + figure.step))
        ++figure.segments;
    ++figure.segments;  // the last step is clamped to the limit
    return figure;
}

struct Outcome {
    Figure figure;             // the one Start draws
    Figure newGears;           // the one the reset gives
    std::size_t atAction = 0;  // segments drawn when the first action ran
    Segments first;            // drawn by Start, whatever the actions did to the run
    double turnAfter = 0.0, stepAfter = 0.0;
    QImage before, after, shown;  // the picture before and after the run, and what was presented
    Segments second;              // drawn by the Start after it
};

bool StartsAt(const StepHarness::Segment& s, const Figure& f)
{
    return s.x0 == f.startX && s.y0 == f.startY && s.turn == f.step;
}

// The run stopped at the new figure's start, and the next Start draws that figure whole.
void AtTheNewStart(const Outcome& o)
{
    EXPECT_EQ(o.turnAfter, 0.0);
    EXPECT_EQ(o.stepAfter, o.newGears.step);
    ASSERT_EQ(static_cast<int>(o.second.size()), o.newGears.segments + 1);
    EXPECT_TRUE(StartsAt(o.second[0], o.newGears));
}

// The run stopped after `more` segments past the action, and the next Start goes on joined to it.
void StoppedAfter(const Outcome& o, std::size_t more)
{
    ASSERT_EQ(o.first.size(), o.atAction + more);
    ASSERT_FALSE(o.first.empty());
    EXPECT_EQ(o.turnAfter, num::Store(static_cast<Real>(o.first.back().turn) + o.figure.step));
    ASSERT_FALSE(o.second.empty());
    EXPECT_EQ(o.second[0].x0, o.first.back().x1);
    EXPECT_EQ(o.second[0].y0, o.first.back().y1);
}

// Cleared once the step ended: nothing drawn after it, the picture wiped, the run at its start.
void ClearedAfter(const Outcome& o, std::size_t more)
{
    EXPECT_EQ(o.first.size(), o.atAction + more);
    EXPECT_EQ(o.turnAfter, 0.0);
    EXPECT_EQ(DifferingPixels(o.after, o.before), 0);
    EXPECT_EQ(static_cast<int>(o.second.size()), o.figure.segments + 1);
}

void WholeFigure(const Outcome& o)
{
    EXPECT_EQ(static_cast<int>(o.first.size()), o.figure.segments + 1);
    EXPECT_EQ(o.turnAfter, 0.0);
}

void Stop() { SetForm1->StopBtn->click(); }
void Clear() { SetForm1->ClearBtn->click(); }
void Start() { SetForm1->StartBtn->click(); }
void NewGears() { SetForm1->Hasu1->SetPosition(100); }
void NewGearsAndStop()
{
    NewGears();
    Stop();
}
void Red()
{
    DrawState.PenColor1 = kRed;
    SetForm1->Panel1->SetFace(kRed);
}
void Wider() { SetForm1->Edit4->SetText("3"); }
void Slowest() { SetForm1->ScrollBar1->SetPosition(0); }
void Fastest() { SetForm1->ScrollBar1->SetPosition(30); }
void Undo() { MainForm->Undo1->trigger(); }

struct Placement {
    StepPoint point;
    int occurrence;
    void (*action)();
};

struct Interleaving {
    const char* name;
    int speed;
    const char* revolutions;  // nullptr: the automatic number
    std::vector<Placement> placements;
    void (*check)(const Outcome&);
};

void PrintTo(const Interleaving& row, std::ostream* out) { *out << row.name; }

constexpr int kLastSegment = StepHarness::kLastSegment;
constexpr int kLastRefresh = StepHarness::kLastRefresh;
using enum StepPoint;

// At DrawSpeed 0 every step pauses 50 ms: those runs are a tenth of a revolution, ten segments.
const Interleaving kRows[] = {
    {"StopRightAfterStart",
     30,
     nullptr,
     {{Resumed, 1, Stop}},
     [](const Outcome& o) {
         EXPECT_TRUE(o.first.empty());
         EXPECT_EQ(o.turnAfter, o.figure.step);  // the step at 0 records the start, and stops
         EXPECT_EQ(static_cast<int>(o.second.size()), o.figure.segments + 1);
     }},
    {"ClearRightAfterStart",
     30,
     nullptr,
     {{Resumed, 1, Clear}},
     [](const Outcome& o) { ClearedAfter(o, 0); }},
    {"ResetAndStopInARefresh", 30, nullptr, {{Refresh, 2, NewGearsAndStop}}, AtTheNewStart},
    {"ResetAndStopBeforeTheHandOff",
     30,
     nullptr,
     {{BeforeHandOff, 20, NewGearsAndStop}},
     AtTheNewStart},
    {"ResetAndStopAfterTheHandOff",
     30,
     nullptr,
     {{AfterHandOff, 20, NewGearsAndStop}},
     AtTheNewStart},
    {"ResetAndStopBetweenSteps", 30, nullptr, {{BetweenSteps, 20, NewGearsAndStop}}, AtTheNewStart},
    {"ResetInTheLastSegmentsRefresh", 0, "0.1", {{Refresh, kLastSegment, NewGears}}, AtTheNewStart},
    {"ResetInTheLastRefresh", 0, "0.1", {{Refresh, kLastRefresh, NewGears}}, AtTheNewStart},
    {"ResetInARefreshRestartsTheRun",
     30,
     nullptr,
     {{Refresh, 2, NewGears}},
     [](const Outcome& o) {
         // The new figure is drawn whole, from its start, and the run ends with it.
         ASSERT_GT(static_cast<int>(o.first.size()), o.newGears.segments + 1);
         EXPECT_TRUE(StartsAt(o.first[o.first.size() - o.newGears.segments - 1], o.newGears));
         EXPECT_EQ(o.turnAfter, 0.0);
     }},
    {"ResetAtSpeedZeroBeginsWithinOnePause",
     0,
     "0.1",
     {{Pause, 3, NewGears}, {Pause, 4, Stop}},
     [](const Outcome& o) {
         // Two segments, then the reset in the pause after them; the next pause follows the new
         // figure's first segment.
         ASSERT_EQ(o.first.size(), 3u);
         EXPECT_TRUE(StartsAt(o.first[2], o.newGears));
     }},
    {"SpeedRaisedInThePauseBeforeTheLastStep",
     0,
     "0.1",
     {{Pause, 10, Fastest}},
     [](const Outcome& o) {
         ASSERT_EQ(o.figure.segments, 10);
         WholeFigure(o);
         EXPECT_EQ(DifferingPixels(o.shown, o.after), 0) << "the finished figure shown whole";
     }},
    {"SpeedSetToZeroInARefreshPausesAfterThatSegment",
     30,
     nullptr,
     {{Refresh, 1, Slowest}, {Pause, 1, Stop}},
     [](const Outcome& o) { EXPECT_EQ(o.first.size(), o.atAction); }},
    {"StopInARefresh",
     30,
     nullptr,
     {{Refresh, 1, Stop}},
     [](const Outcome& o) { StoppedAfter(o, 0); }},
    {"StopBeforeTheHandOff",
     30,
     nullptr,
     {{BeforeHandOff, 20, Stop}},
     [](const Outcome& o) { StoppedAfter(o, 1); }},
    {"StopAfterTheHandOff",
     30,
     nullptr,
     {{AfterHandOff, 20, Stop}},
     [](const Outcome& o) { StoppedAfter(o, 0); }},
    {"StopBetweenSteps",
     30,
     nullptr,
     {{BetweenSteps, 20, Stop}},
     [](const Outcome& o) { StoppedAfter(o, 1); }},
    {"StopInThePause", 0, "0.1", {{Pause, 3, Stop}}, [](const Outcome& o) { StoppedAfter(o, 0); }},
    {"ClearInARefresh",
     30,
     nullptr,
     {{Refresh, 1, Clear}},
     [](const Outcome& o) { ClearedAfter(o, 0); }},
    {"ClearBetweenSteps",
     30,
     nullptr,
     {{BetweenSteps, 20, Clear}},
     [](const Outcome& o) { ClearedAfter(o, 1); }},
    {"ClearInThePause",
     0,
     "0.1",
     {{Pause, 3, Clear}},
     [](const Outcome& o) { ClearedAfter(o, 0); }},
    {"StartWhileRunningChangesNothing",
     30,
     nullptr,
     {{BetweenSteps, 20, Start}, {Refresh, 1, Start}},
     WholeFigure},
    {"ColourBeforeTheHandOffFromTheNextSegment",
     30,
     nullptr,
     {{BeforeHandOff, 20, Red}},
     [](const Outcome& o) {
         WholeFigure(o);
         EXPECT_EQ(o.first[o.atAction].color, kBlack);
         EXPECT_EQ(o.first[o.atAction + 1].color, kRed);
     }},
    {"WidthInARefreshFromTheNextSegment",
     30,
     nullptr,
     {{Refresh, 1, Wider}},
     [](const Outcome& o) {
         WholeFigure(o);
         EXPECT_EQ(o.first[o.atAction - 1].width, 1);
         EXPECT_EQ(o.first[o.atAction].width, 3);
     }},
    {"UndoInARefreshTakesAwayTheRun",
     30,
     nullptr,
     {{Refresh, 1, Undo}},
     [](const Outcome& o) {
         EXPECT_EQ(o.first.size(), o.atAction);
         EXPECT_EQ(DifferingPixels(o.after, o.before), 0);
     }},
    {"UndoBetweenStepsTakesAwayTheRun",
     30,
     nullptr,
     {{BetweenSteps, 20, Undo}},
     [](const Outcome& o) {
         EXPECT_EQ(o.first.size(), o.atAction + 1);
         EXPECT_EQ(DifferingPixels(o.after, o.before), 0);
     }},
};

class Interleavings : public ScriptFixture, public ::testing::WithParamInterface<Interleaving> {
protected:
    // A small figure: 93 segments in one revolution, 208 in the three of the new gears.
    static void SetFigure(const Interleaving& row)
    {
        SetForm1->DrawFlag1->SetChecked(false);  // what is shown is then the drawing itself
        SetForm1->Hasu1->SetPosition(120);
        SetForm1->ScrollBar1->SetPosition(row.speed);
        SetForm1->AutoLimit->SetChecked(row.revolutions == nullptr);
        if (row.revolutions) SetForm1->DrawRange->SetText(row.revolutions);
    }
};

TEST_P(Interleavings, GiveWhatTheProgramPromises)
{
    const Interleaving& row = GetParam();
    Outcome o;
    SetFigure(row);
    NewGears();
    o.newGears = CurrentFigure();
    SetFigure(row);
    Clear();
    o.figure = CurrentFigure();
    o.before = DrawingBitmap->Image().copy();
    {
        StepHarness harness;
        for (const Placement& p : row.placements)
            harness.At(p.point, p.occurrence, [&o, &harness, action = p.action] {
                if (o.atAction == 0) o.atAction = harness.segments.size();
                action();
            });
        Start();
        ASSERT_TRUE(RunEventsUntil([&] { return harness.AllRan() && Thread1->Suspended(); }));
        o.first = harness.segments;
        o.turnAfter = DrawState.TurnAngle;
        o.stepAfter = DrawState.StepSize;
        o.after = DrawingBitmap->Image().copy();
        o.shown = DisplayBitmap->Image().copy();
        harness.segments.clear();
        Fastest();
        ASSERT_TRUE(RunFigure());
        o.second = harness.segments;
    }
    row.check(o);
    EXPECT_TRUE(errors.empty());

    const QImage picture = DrawingBitmap->Image().copy();
    ScriptFile history;
    ASSERT_TRUE(history.OpenBytes(CurrentHistoryScript(), "history"));
    RunScriptNow(history, ScriptTrust::Picture, /*print=*/false);
    EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), picture), 0)
        << "drawn again from its history";
}

INSTANTIATE_TEST_SUITE_P(AtEveryPoint, Interleavings, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
