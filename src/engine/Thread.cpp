#include "engine/Thread.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <thread>

#include "engine/DrawState.h"
#include "engine/Hooks.h"
#include "engine/StepPoints.h"
#include "platform/threads/HandOff.h"
#include "platform/widgets/ErrorBox.h"

TThread1* Thread1 = nullptr;

void CreateWorker()
{
    // Never freed: the end of the process ends the worker wherever it is.
    Thread1 = new TThread1;
    Thread1->SetLowestPriority();
}

void AfterWorkerStops(std::function<void()> then)
{
    Thread1->StopRequest = true;
    platform::HandOff::Instance().AfterServing([then = std::move(then)] {
        while (!Thread1->Suspended()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::yieldCurrentThread();
        }
        then();
    });
}

TThread1::TThread1()
    : Stepper(
          [](const std::function<void()>& routine) {
              PassStepPoint(StepPoint::BeforeHandOff);
              RunOnWindowThread(routine);
              PassStepPoint(StepPoint::AfterHandOff);
          },
          RunStepper::Drawing::Refreshed),
      scriptPass_([this] { ScriptPass(); }),
      stop_([this] { Stepper.Stop(); })
{
}

void TThread1::Resuming()
{
    // Cleared here, before the worker wakes: a stop asked for from now on, even before the worker
    // has run, ends its first step. One asked for while it was suspended has no effect. The first
    // start keeps a stop asked for before it, so that run makes one step and suspends again.
    if (started_) StopRequest = false;
    started_ = true;
    Stepper.Start();
}

void TThread1::BeginScript()
{
    DrawState.ScriptActive = true;
    passFirst_ = true;
    Resume();
}

void TThread1::Execute()
{
    PassStepPoint(StepPoint::Resumed);
    try {
        OpenScript();
    } catch (const std::exception& error) {
        Recover(error);
    }
    while (!Terminated()) {
        try {
            Step();
        } catch (const std::exception& error) {
            Recover(error);
        }
    }
}

void TThread1::OpenScript()
{
    // A script begun later is open already, and its pass comes with the first step.
    if (passFirst_) return;
    if (DrawState.ScriptActive && !hooks::OpenScript(DrawState.ScriptFileName))
        DrawState.ScriptActive = false;
    if (DrawState.ScriptActive) RunOnWindowThread(scriptPass_);
}

void TThread1::ScriptPass()
{
    Stepper.Stop();
    hooks::RunScript();
    Stepper.Start(TakeNextRunCut());
}

void TThread1::Step()
{
    PassStepPoint(StepPoint::BetweenSteps);
    if (passFirst_) {
        passFirst_ = false;
        RunOnWindowThread(scriptPass_);
    }
    Stepper.Step();
    // The speed as it is after the step's segment: set to 0 in its refresh, it pauses already.
    // The steps a reset makes (the replaced segment, the new run's first step) cost no time, so a
    // new figure begins within one pause of the change.
    if (DrawState.DrawSpeed == 0 && !Stepper.Restarting()) {
        PassStepPoint(StepPoint::Pause);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EndOfStep();
}

void TThread1::WaitForStart()
{
    SuspendSelf();
    PassStepPoint(StepPoint::Resumed);
}

void TThread1::EndOfStep()
{
    if (!StopRequest && !Stepper.Finished() && !Stepper.Cut()) return;
    if (StopRequest && DrawState.ScriptActive) {
        DrawState.ScriptActive = false;
        hooks::CloseScript();
    }
    if (DrawState.ScriptActive) {
        RunOnWindowThread(scriptPass_);
        return;
    }
    RunOnWindowThread(stop_);
    WaitForStart();
}

// Nothing in the worker handles a failure: report it like a handler's, end the script and wait
// for Start, as after a stop request. The drawing state stays as the failure left it.
void TThread1::Recover(const std::exception& error)
{
    const QString message = QString::fromUtf8(error.what());
    RunOnWindowThread([this, &message] {
        Stepper.Stop();
        platform::ShowErrorBox(message);
    });
    if (DrawState.ScriptActive) {
        DrawState.ScriptActive = false;
        try {
            hooks::CloseScript();
        } catch (const std::exception&) {
            // The script is over either way; its file handle is already released.
        }
    }
    WaitForStart();
}
