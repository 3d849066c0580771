#include "script/EditSteps.h"

#include <functional>

#include "document/History.h"
#include "document/HistoryScript.h"
#include "engine/FigureSettings.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "engine/Thread.h"
#include "script/Interpreter.h"
#include "scriptfile/ScriptFile.h"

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
