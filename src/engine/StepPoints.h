#pragma once

// The named moments of the worker's step, where the window thread may act while a run goes on:
// a handler in the main loop while the worker computes, hands off, pauses or has just been woken,
// or one served inside a refresh. A watcher (the tests' interleaving harness) is told of each
// point as the worker passes it, on the thread of that point, and can make the window thread act
// exactly there; without one, passing a point costs a test of an empty function.

#include <functional>

enum class StepPoint {
    BetweenSteps,   // worker: the previous step over, the next not begun
    BeforeHandOff,  // worker: the step's position computed, its segment (or the last refresh)
                    // not yet handed to the window thread
    Refresh,        // window thread, inside the hand-off: a refresh about to handle the waiting
                    // messages
    AfterHandOff,   // worker: the hand-off returned; the step's end (pause, stop test) to come
    Pause,          // worker: the DrawSpeed 0 pause about to begin
    Resumed,        // worker: started or woken by Resume, before its next step
};

// Installed or removed only while the worker is suspended: the resume orders it before the
// worker's calls.
void WatchStepPoints(std::function<void(StepPoint)> watcher);
void PassStepPoint(StepPoint point);
