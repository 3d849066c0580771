#include "script/EditSteps.h"

#include <functional>

#include "document/History.h"
#include "document/HistoryScript.h"
#include "engine/FigureSettings.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "engine/Thread.h"
#include "script/Interpreter.h"
#include "script/Script.h"
#include "script/StraightThrough.h"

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

// The picture of the history up to its cursor, with `settings` left in the controls and `penWidth`
// the pen their line width keeps: from the state kept nearest before the cursor, the steps after
// it drawn again one by one.
void Rebuild(const FigureSettings& settings, int penWidth)
{
    History& history = PictureHistory();
    try {
        const StraightThrough drawing;
        StepScripts scripts;
        for (const HistoryStep& step : history.Restore()) {
            DrawPictureScriptNow(scripts.Step(step), "history");
            history.StepDrawnAgain();
        }
        DrawPictureScriptNow(scripts.Last(settings, penWidth), "history");
    } catch (...) {
        history.Pause(false);
        throw;
    }
    history.Pause(false);
    // Shown as a reset shows the start position: the picture with the gears over it.
    ShowDrawing();
}

}  // namespace

void UndoStep()
{
    AfterStopping([] {
        History& history = PictureHistory();
        if (history.CanUndo())
            Rebuild(history.Undo(CurrentSettings()), DrawingBitmap->Canvas().PenWidth());
    });
}

void RedoStep()
{
    AfterStopping([] {
        History& history = PictureHistory();
        if (history.CanRedo()) Rebuild(history.Redo(), DrawingBitmap->Canvas().PenWidth());
    });
}

void ReplayMaking()
{
    AfterStopping([] { AnimatePictureScript(MakingScript(), "描画の再生"); });
}

void InstallEditSteps()
{
    hooks::UndoStep = UndoStep;
    hooks::RedoStep = RedoStep;
    hooks::ReplayMaking = ReplayMaking;
}
