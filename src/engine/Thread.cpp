#include "engine/Thread.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <thread>

#include "engine/DrawState.h"
#include "engine/Hooks.h"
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
    : Stepper([](const std::function<void()>& routine) { RunOnWindowThread(routine); },
              RunStepper::Drawing::Refreshed),
      scriptPass_([this] { ScriptPass(); }),
      stop_([this] { Stepper.Stop(); })
{
}

void TThread1::Resuming() { Stepper.Start(); }

void TThread1::BeginScript()
{
    DrawState.ScriptActive = true;
    passFirst_ = true;
    Resume();
}

void TThread1::Execute()
{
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
    if (passFirst_.exchange(false)) RunOnWindowThread(scriptPass_);
    Stepper.Step();
    if (Stepper.Slow()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EndOfStep();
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
    SuspendSelf();
    StopRequest = false;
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
    SuspendSelf();
    StopRequest = false;
}
