/*
 * Keeps one log of the part being drawn: Begin opens it, SegmentDrawn counts into it, End closes
 * it and passes it to the history hook. The end state of the last part passed on outlives it. The
 * next Begin compares its own start with that state to set `continues`.
 */
#include "engine/RunParts.h"

#include "engine/DrawState.h"
#include "engine/FigureRecord.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "platform/threads/WindowThread.h"

namespace runparts {
namespace {

struct Log {
    RunPart part;
    bool active = false;
    std::optional<PartStart> lastEnd;  // where the last recorded part ended
};

Log& TheLog()
{
    platform::AssertWindowThread();
    static Log log;
    return log;
}

}  // namespace

void Begin(const PartStart& state) { Begin(state, ::CurrentSettings()); }

void Begin(const PartStart& state, const FigureSettings& settings)
{
    Log& log = TheLog();
    // Must come before the reset below: it records the old part and moves lastEnd to `state`, so
    // the new part continues it.
    if (log.active) End(false, state);
    RunPart& part = log.part;
    part = RunPart{};
    part.fresh = state.turnAngle == 0.0;
    part.settings = settings;
    part.start = state;
    part.penWidth = DrawingBitmap ? DrawingBitmap->Canvas().PenWidth() : 1;
    part.continues = log.lastEnd && *log.lastEnd == state;
    log.active = true;
    DrawnFigure().BeginPart({settings, part.penWidth});
}

void SegmentDrawn()
{
    Log& log = TheLog();
    if (log.active) ++log.part.segments;
}

void End(bool finished, const PartStart& end)
{
    Log& log = TheLog();
    if (!log.active) return;
    log.active = false;
    // An empty part leaves lastEnd alone, so the next part is still compared with the last one
    // recorded.
    if (log.part.segments == 0) return;
    log.part.finished = finished;
    log.lastEnd = end;
    hooks::PartRecorded(log.part);
}

std::optional<RunPart> Current()
{
    const Log& log = TheLog();
    if (!log.active || log.part.segments == 0) return std::nullopt;
    return log.part;
}

// Refers into the log, and Begin resets that part before reading its argument: pass Begin a copy.
const FigureSettings& Settings() { return TheLog().part.settings; }

// Call after End, which would set lastEnd again.
void Forget() { TheLog().lastEnd.reset(); }

std::optional<PartStart> LastEnd() { return TheLog().lastEnd; }

void SetLastEnd(const std::optional<PartStart>& end) { TheLog().lastEnd = end; }

}  // namespace runparts

PartStart RunStateOfDrawState()
{
    platform::AssertWindowThread();
    return {DrawState.TurnAngle, DrawState.StepSize, DrawState.PrevPenX, DrawState.PrevPenY};
}
