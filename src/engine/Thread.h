#pragma once

// The drawing worker: advances a run step by step, computing positions on its own thread and
// handing each segment (and each script pass) to the window thread, waiting until it is done.

#include <exception>

#include "Shared.h"
#include "SuspendableThread.h"

class TThread1 : public platform::SuspendableThread {
public:
    Shared<bool> StopRequest{false};

protected:
    void Execute() override;

private:
    void OpenScript();
    void Step();
    void EndOfStep();
    void Recover(const std::exception& error);

    bool Finished = false;
};

// The one worker, created suspended by the main window's creation.
extern TThread1* Thread1;
void CreateWorker();
