#pragma once

// A run's steps: the loop the worker runs (clamp to DrawLimit, positions, the segment's hand-off,
// the advance; at the end the last refresh) on a state of its own, and the same loop straight
// through on the window thread for pictures that nobody watches being drawn.
//
// The settings a step reads and the run's state are the stepper's own copies. The window thread
// takes them from DrawState at defined moments only: when a run starts or goes on (Start), and at
// the end of every segment it draws (the latch), where a setting changed since takes effect from
// the next step, and a reset restarts the run at the next step; the segment in flight when a
// reset comes is not drawn. So what a run draws does not depend on when a handler happened to run,
// and the picture's history (RunParts) can say exactly where each change took effect. A run
// stopped with a reset waiting for its step leaves DrawState at the new figure's start.
//
// How a run is shown is not latched: the refreshes, the DrawSpeed 0 pause and the last refresh
// read DrawSpeed where they happen.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/Geometry.h"
#include "engine/RunParts.h"

class RunStepper {
public:
    // How a routine reaches the window thread: the worker's hand-off, or a plain call there.
    using HandOver = std::function<void(const std::function<void()>&)>;
    enum class Drawing { Refreshed, StraightThrough };

    // Drawing prints in print mode only when `print` is true.
    RunStepper(HandOver handOver, Drawing drawing, bool print = true);

    // Window thread, the run not stepping: takes the settings and the run's state from DrawState
    // and begins a part. With `cutAfter`, the run stops once it has drawn that many segments.
    void Start(std::optional<std::int64_t> cutAfter = std::nullopt);
    // One step, on the stepping thread: clamp, positions, the segment, the advance.
    void Step();
    // After a step: it reached DrawLimit, or drew the segments it was given.
    bool Finished() const { return finished_; }
    bool Cut() const { return cutAfter_ && drawn_ >= *cutAfter_; }
    // After a step: a reset made it, either drawing nothing of the run it replaced or beginning
    // the new run at TurnAngle 0.
    bool Restarting() const { return restarted_ || stale_; }
    // Window thread, the run not stepping: the run's state into DrawState; the part ends.
    void Stop();

private:
    void Segment();    // window thread: the segment of the step, then the latch
    void FinishRun();  // window thread: the refresh that shows the finished figure
    // `eventsHandled`: handlers may have run since the last latch.
    void Latch(bool eventsHandled);
    PartStart StateBeforeStep() const;
    PartStart StateAfterStep() const;
    void Publish();

    // True when the segment's refresh handled events.
    bool Draw();

    HandOver handOver_;
    Drawing drawing_;
    bool print_;
    std::function<void()> segment_;
    std::function<void()> finish_;

    RunInputs inputs_;
    double turn_ = 0.0;
    double unclamped_ = 0.0;  // the step's angle before the clamp
    double step_ = 0.0;
    double prevX_ = 0.0, prevY_ = 0.0;
    CurvePoint point_;
    Color color_ = 0;
    bool pointKnown_ = false;
    bool finished_ = false;
    bool stale_ = false;
    bool restarted_ = false;
    std::int64_t drawn_ = 0;
    std::optional<std::int64_t> cutAfter_;

    // Events had been handled when the last latch came: a setting may have changed since.
    bool eventsAtLatch_ = false;

    // Written by the window thread in the latch, taken by the next step.
    RunInputs latchedInputs_;
    bool latchedRestart_ = false;
    double latchedStep_ = 0.0;
};

// Window thread: a reset (ResetDrawing) while a run may be stepping.
void RequestRestart();

// Window thread: the run a script starts next stops after drawing this many segments (SEGMENTS).
void CutNextRun(std::int64_t segments);
std::optional<std::int64_t> TakeNextRunCut();

// Window thread, the worker suspended: draws the run DrawState describes at once, without pauses,
// as the worker would draw it: straight through, or with the refreshes the worker's hand-offs
// make, beating a KeepAlive between steps. Printing follows print mode unless `print` is false.
// Throws what a step raises, the run's state left in DrawState as far as it got.
void RunNow(std::optional<std::int64_t> cutAfter, bool print,
            RunStepper::Drawing drawing = RunStepper::Drawing::StraightThrough);
