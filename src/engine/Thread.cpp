#include "Thread.h"

#include <chrono>
#include <thread>

#include "DrawState.h"
#include "ErrorBox.h"
#include "Geometry.h"
#include "Hooks.h"
#include "NumberRules.h"
#include "Pictures.h"

TThread1* Thread1 = nullptr;

void CreateWorker()
{
    // Never freed: the end of the process ends the worker wherever it is.
    Thread1 = new TThread1;
    Thread1->SetLowestPriority();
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
    if (DrawState.ScriptActive && !hooks::OpenScript(DrawState.ScriptFileName))
        DrawState.ScriptActive = false;
    if (DrawState.ScriptActive) RunOnWindowThread(hooks::RunScript);
}

void TThread1::Step()
{
    Finished = false;
    const double limit = DrawState.DrawLimit;
    if (DrawState.TurnAngle > limit) {
        DrawState.TurnAngle = limit;
        Finished = true;
    }
    UpdatePositions();
    if (DrawState.TurnAngle != 0.0) {
        RunOnWindowThread(DrawSegment);
        DrawState.SegmentCount = DrawState.SegmentCount + 1;
    }
    DrawState.PrevPenX = static_cast<double>(DrawState.PenX);
    DrawState.PrevPenY = static_cast<double>(DrawState.PenY);
    if (DrawState.DrawSpeed == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (Finished) {
        DrawState.SegmentCount = static_cast<std::int32_t>(DrawState.DrawSpeed);
        RunOnWindowThread(DrawSegment);
        DrawState.TurnAngle = 0.0;
    } else {
        DrawState.TurnAngle =
            num::Store(static_cast<Real>(DrawState.TurnAngle) + DrawState.StepSize);
    }
    EndOfStep();
}

void TThread1::EndOfStep()
{
    if (!StopRequest && !Finished) return;
    if (StopRequest && DrawState.ScriptActive) {
        DrawState.ScriptActive = false;
        hooks::CloseScript();
    }
    if (DrawState.ScriptActive) {
        RunOnWindowThread(hooks::RunScript);
        return;
    }
    SuspendSelf();
    StopRequest = false;
}

// Nothing in the worker handles a failure: report it like a handler's, end the script and wait
// for Start, as after a stop request. The drawing state stays as the failure left it.
void TThread1::Recover(const std::exception& error)
{
    const QString message = QString::fromUtf8(error.what());
    RunOnWindowThread([&message] { platform::ShowErrorBox(message); });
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
