#include "EditSteps.h"

#include <functional>

#include "FigureSettings.h"
#include "History.h"
#include "HistoryScript.h"
#include "Hooks.h"
#include "Interpreter.h"
#include "Pictures.h"
#include "ScriptFile.h"
#include "Thread.h"

namespace {

// Runs `then` once the worker has stopped; at once, with no stop request left behind, when it is
// already suspended.
void AfterStopping(std::function<void()> then)
{
    if (Thread1->Suspended())
        then();
    else
        AfterWorkerStops(std::move(then));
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
