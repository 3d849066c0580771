#include "script/Script.h"

#include "document/ScriptPicture.h"
#include "engine/DrawState.h"
#include "engine/Hooks.h"
#include "engine/Thread.h"
#include "script/EditSteps.h"
#include "script/Interpreter.h"
#include "script/StraightThrough.h"
#include "scriptfile/ScriptFile.h"

namespace {

// Opened and closed on the worker's thread, read on the window thread, never at the same time.
// Never freed: the worker may still use it while the process ends.
ScriptFile& TheScriptFile()
{
    static ScriptFile* const file = new ScriptFile;
    return *file;
}

// Set with the file, before the worker's first pass; read by the passes.
ScriptTrust& OpenedTrust()
{
    static ScriptTrust trust = ScriptTrust::Own;
    return trust;
}

// A picture handed to the program is drawn at once, in the first pass.
bool& DrawnAtOnce()
{
    static bool atOnce = false;
    return atOnce;
}

// The whole picture straight through, shown as it was made, with its last settings in the
// controls; the worker then waits for Start.
void DrawPictureAtOnce()
{
    {
        const StraightThrough drawing;
        RunScriptNow(TheScriptFile(), ScriptTrust::Picture, /*print=*/false);
    }
    DrawState.ScriptActive = false;
    Thread1->StopRequest = true;
}

}  // namespace

void AnimatePictureScript(std::string script, const std::string& name)
{
    TheScriptFile().OpenBytes(std::move(script), name);
    OpenedTrust() = ScriptTrust::Picture;
    DrawnAtOnce() = false;
    Thread1->BeginScript();
}

void InstallScript()
{
    hooks::OpenScript = [](const std::string& path) {
        // A picture draws itself again from the history it carries, at once; that script is data
        // from whoever made the picture, so it only draws. A picture with nothing to run is
        // refused with a message, as a drop is.
        const OpenedScript opened = OpenScriptFile(TheScriptFile(), path, Streams::Refused);
        const bool picture = opened.kind == ScriptKind::Picture;
        OpenedTrust() = picture ? ScriptTrust::Picture : ScriptTrust::Own;
        DrawnAtOnce() = picture;
        return !opened.error;
    };
    hooks::CloseScript = [] { TheScriptFile().Close(); };
    hooks::RunScript = [] {
        if (DrawnAtOnce())
            DrawPictureAtOnce();
        else
            RunScript(TheScriptFile(), OpenedTrust());
    };
    InstallEditSteps();
}
