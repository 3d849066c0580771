#include "script/Script.h"

#include "document/ScriptPicture.h"
#include "engine/Hooks.h"
#include "script/EditSteps.h"
#include "script/Interpreter.h"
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

}  // namespace

void InstallScript()
{
    hooks::OpenScript = [](const std::string& path) {
        // A picture draws itself again from the history it carries; that script is data from
        // whoever made the picture, so it only draws. A picture with nothing to run is refused
        // with a message, as a drop is.
        const OpenedScript opened = OpenScriptFile(TheScriptFile(), path, Streams::Refused);
        OpenedTrust() =
            opened.kind == ScriptKind::Picture ? ScriptTrust::Picture : ScriptTrust::Own;
        return !opened.error;
    };
    hooks::CloseScript = [] { TheScriptFile().Close(); };
    hooks::RunScript = [] { RunScript(TheScriptFile(), OpenedTrust()); };
    InstallEditSteps();
}
