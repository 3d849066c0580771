#pragma once

// The drawing worker: advances a run step by step, computing positions on its own thread and
// handing each segment (and each script pass) to the window thread, waiting until it is done.
// Its steps are a RunStepper's, which takes the settings at the end of each segment.

#include <exception>
#include <functional>

#include "engine/RunStepper.h"
#include "engine/Shared.h"
#include "platform/threads/SuspendableThread.h"

class TThread1 : public platform::SuspendableThread {
public:
    TThread1();

    Shared<bool> StopRequest{false};

    // Window thread, the worker suspended: script mode begins with the script now open, whose
    // first pass the worker hands over before anything else, as at start-up.
    void BeginScript();

protected:
    void Execute() override;
    // Window thread, the worker still suspended: the stop request is cleared, and the run goes
    // on with the settings and the state DrawState has now.
    void Resuming() override;

private:
    void OpenScript();
    void Step();
    void EndOfStep();
    // Suspends until the next Start.
    void WaitForStart();
    void Recover(const std::exception& error);
    // Window thread: the run so far into DrawState, then the script's next pass, then the run
    // it starts.
    void ScriptPass();

    RunStepper Stepper;
    // Set by BeginScript, taken by the worker's next step, which hands the pass back to the window
    // thread: nothing else travels with it, so a relaxed read a step does, at a plain read's cost.
    Shared<bool> passFirst_{false};
    // Window thread (Resuming): Execute has begun.
    bool started_ = false;
    const std::function<void()> scriptPass_;
    const std::function<void()> stop_;
};

// The one worker, created suspended by the main window's creation.
extern TThread1* Thread1;
void CreateWorker();

// Window thread: asks the worker to stop, even when it is already suspended, and runs `then` once
// it has suspended itself. Inside a segment's hand-off the worker waits for us, so the wait
// begins only once that hand-off has released it.
void AfterWorkerStops(std::function<void()> then);
