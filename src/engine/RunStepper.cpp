#include "engine/RunStepper.h"

#include "engine/DrawState.h"
#include "engine/Pictures.h"
#include "numbers/NumberRules.h"
#include "platform/threads/HandOff.h"
#include "platform/threads/KeepAlive.h"
#include "platform/threads/WindowThread.h"

namespace {

// Set by a reset, taken by the next latch or Start. Window thread only.
bool restartRequested = false;
std::optional<std::int64_t> nextRunCut;

}  // namespace

void RequestRestart()
{
    platform::AssertWindowThread();
    restartRequested = true;
}

void CutNextRun(std::int64_t segments) { nextRunCut = segments; }

std::optional<std::int64_t> TakeNextRunCut() { return std::exchange(nextRunCut, std::nullopt); }

RunStepper::RunStepper(HandOver handOver, Drawing drawing, bool print)
    : handOver_(std::move(handOver)), drawing_(drawing), print_(print)
{
    segment_ = [this] { Segment(); };
    finish_ = [this] { FinishRun(); };
}

void RunStepper::Start(std::optional<std::int64_t> cutAfter)
{
    platform::AssertWindowThread();
    restartRequested = false;
    eventsAtLatch_ = false;
    latchedRestart_ = false;
    latchedInputs_ = InputsOfDrawState();
    const PartStart state = RunStateOfDrawState();
    turn_ = state.turnAngle;
    step_ = state.stepSize;
    prevX_ = state.prevPenX;
    prevY_ = state.prevPenY;
    color_ = DrawState.CurrentColor;
    pointKnown_ = false;
    finished_ = false;
    stale_ = false;
    restarted_ = false;
    drawn_ = 0;
    cutAfter_ = cutAfter;
    runparts::Begin(state);
}

void RunStepper::Step()
{
    restarted_ = latchedRestart_;
    if (latchedRestart_) {
        turn_ = 0.0;
        step_ = latchedStep_;
        latchedRestart_ = false;
    }
    inputs_ = latchedInputs_;
    finished_ = false;
    stale_ = false;
    unclamped_ = turn_;
    if (turn_ > inputs_.drawLimit) {
        turn_ = inputs_.drawLimit;
        finished_ = true;
    }
    point_ = CurveAt(inputs_, turn_);
    pointKnown_ = true;
    color_ = PenColorAt(inputs_, turn_);
    const bool refreshed = drawing_ == Drawing::Refreshed;
    if (turn_ != 0.0) {
        handOver_(segment_);
        if (refreshed) DrawState.SegmentCount = DrawState.SegmentCount + 1;
        if (!stale_) ++drawn_;
    }
    if (!stale_) {
        prevX_ = point_.penX;
        prevY_ = point_.penY;
    }
    if (finished_) {
        handOver_(finish_);
        turn_ = 0.0;
    } else {
        turn_ = num::Store(static_cast<Real>(turn_) + step_);
    }
}

void RunStepper::Stop()
{
    platform::AssertWindowThread();
    // A reset has put its own angle, step and positions into DrawState: since the last latch, or
    // before it, the latch then waiting for the next step to begin the new run.
    if (!restartRequested && !latchedRestart_) {
        DrawState.TurnAngle = turn_;
        if (pointKnown_) PublishPositions(point_);
        DrawState.CurrentColor = color_;
    }
    DrawState.PrevPenX = prevX_;
    DrawState.PrevPenY = prevY_;
    runparts::End(finished_ && !stale_, RunStateOfDrawState());
}

void RunStepper::Publish()
{
    DrawState.TurnAngle = turn_;
    DrawState.PrevPenX = prevX_;
    DrawState.PrevPenY = prevY_;
    PublishPositions(point_);
    DrawState.CurrentColor = color_;
}

bool RunStepper::Draw()
{
    if (drawing_ == Drawing::Refreshed) return DrawSegment(print_);
    DrawSegmentLine(print_);
    return false;
}

void RunStepper::Segment()
{
    platform::AssertWindowThread();
    // Only a handler can change a setting, and handlers run only where events are handled: in
    // the refresh of a segment, or in the event loop before this segment came through it.
    const bool eventsBefore = platform::HandOff::Instance().ServingFromEvent();
    // A segment of the run a reset has just replaced is not drawn.
    stale_ = restartRequested;
    bool eventsInRefresh = false;
    if (!stale_) {
        Publish();
        // What a change takes effect with at this very step begins a part here: the line width
        // this segment is drawn with, the speed whose count this segment's refresh test reads,
        // and the gears its refresh draws. (The other settings, which the step's position came
        // from, begin one at the next step: Latch.)
        if (eventsAtLatch_ || eventsBefore) {
            FigureSettings settings = runparts::Settings();
            settings.lineWidth = DrawState.LineWidth;
            settings.drawSpeed = DrawState.DrawSpeed;
            settings.showGears = DrawState.ShowGears;
            if (settings != runparts::Settings()) runparts::Begin(StateBeforeStep(), settings);
        }
        eventsInRefresh = Draw();
        runparts::SegmentDrawn();
    }
    if (!finished_) Latch(eventsBefore || eventsInRefresh);
}

void RunStepper::FinishRun()
{
    platform::AssertWindowThread();
    // A reset before or during the last segment has replaced the run: its state stays in
    // DrawState for the next Start, and the reset has shown the picture.
    const bool refreshed = drawing_ == Drawing::Refreshed;
    if (stale_ || restartRequested) {
        if (refreshed) DrawState.SegmentCount = 0;
        return;
    }
    Publish();
    // Whatever the speed is now, this refresh shows the finished figure.
    if (refreshed) DrawState.SegmentCount = static_cast<std::int32_t>(DrawState.DrawSpeed);
    Draw();
}

void RunStepper::Latch(bool eventsHandled)
{
    eventsAtLatch_ = eventsHandled || restartRequested;
    if (!eventsAtLatch_) return;
    latchedInputs_ = InputsOfDrawState();
    if (restartRequested) {
        restartRequested = false;
        latchedRestart_ = true;
        latchedStep_ = DrawState.StepSize;
        PartStart restart = StateAfterStep();
        restart.turnAngle = 0.0;
        restart.stepSize = latchedStep_;
        runparts::Begin(restart);
        return;
    }
    if (latchedInputs_ != inputs_) runparts::Begin(StateAfterStep());
}

PartStart RunStepper::StateBeforeStep() const { return {unclamped_, step_, prevX_, prevY_}; }

PartStart RunStepper::StateAfterStep() const
{
    const double prevX = stale_ ? prevX_ : point_.penX;
    const double prevY = stale_ ? prevY_ : point_.penY;
    return {num::Store(static_cast<Real>(turn_) + step_), step_, prevX, prevY};
}

void RunNow(std::optional<std::int64_t> cutAfter, bool print, RunStepper::Drawing drawing)
{
    RunStepper run([](const std::function<void()>& routine) { routine(); }, drawing, print);
    run.Start(cutAfter);
    try {
        do {
            run.Step();
            platform::KeepAlive::Beat();
        } while (!run.Finished() && !run.Cut());
    } catch (...) {
        run.Stop();
        throw;
    }
    run.Stop();
}
