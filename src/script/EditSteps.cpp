#include "EditSteps.h"

#include <QCoreApplication>
#include <QThread>
#include <functional>

#include "FigureSettings.h"
#include "HandOff.h"
#include "History.h"
#include "HistoryScript.h"
#include "Hooks.h"
#include "Interpreter.h"
#include "Pictures.h"
#include "ScriptFile.h"
#include "Thread.h"

namespace {

// Runs `then` once the worker has stopped and suspended itself. Inside a segment's refresh the
// worker waits for us, so the wait begins only once that hand-off has released it.
void AfterStopping(std::function<void()> then)
{
    if (Thread1->Suspended()) {
        then();
        return;
    }
    Thread1->StopRequest = true;
    platform::HandOff::Instance().AfterServing([then = std::move(then)] {
        while (!Thread1->Suspended()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::yieldCurrentThread();
        }
        then();
    });
}

// The picture of the history up to its cursor, with `settings` left in the controls.
void Rebuild(const FigureSettings& settings)
{
    History& history = PictureHistory();
    const std::string script = HistoryScript(history.PictureSteps(), std::nullopt, settings,
                                             DrawingBitmap->Canvas().PenWidth());
    ScriptFile file;
    file.OpenBytes(script, "history");
    history.Pause(true);
    try {
        RunScriptNow(file, ScriptTrust::Picture, /*print=*/false);
    } catch (...) {
        history.Pause(false);
        throw;
    }
    history.Pause(false);
    ShowDrawing();
}

}  // namespace

void UndoStep()
{
    AfterStopping([] {
        History& history = PictureHistory();
        if (history.CanUndo()) Rebuild(history.Undo(CurrentSettings()));
    });
}

void RedoStep()
{
    AfterStopping([] {
        History& history = PictureHistory();
        if (history.CanRedo()) Rebuild(history.Redo());
    });
}

void InstallEditSteps()
{
    hooks::UndoStep = UndoStep;
    hooks::RedoStep = RedoStep;
}
