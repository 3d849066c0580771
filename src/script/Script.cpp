#include "Script.h"

#include "FigureFiles.h"
#include "Hooks.h"
#include "Interpreter.h"
#include "ScriptFile.h"

namespace {

// Opened and closed on the worker's thread, read on the window thread, never at the same time.
// Never freed: the worker may still use it while the process ends.
ScriptFile& TheScriptFile()
{
    static ScriptFile* const file = new ScriptFile;
    return *file;
}

}  // namespace

void InstallScript()
{
    hooks::OpenScript = [](const std::string& path) {
        // A PNG saved by the program draws its figure again from the script it carries.
        if (auto embedded = EmbeddedScript(path))
            return TheScriptFile().OpenBytes(std::move(*embedded), path);
        return TheScriptFile().Open(path);
    };
    hooks::CloseScript = [] { TheScriptFile().Close(); };
    hooks::RunScript = [] { RunScript(TheScriptFile()); };
}
