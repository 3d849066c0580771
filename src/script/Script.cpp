#include "Script.h"

#include <QFile>

#include "EditSteps.h"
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
        // A PNG saved by the program draws its figure again from the script it carries; that
        // script is data from whoever made the picture, so it only draws.
        if (auto embedded = EmbeddedScript(QFile::decodeName(QByteArray::fromStdString(path)))) {
            OpenedTrust() = ScriptTrust::Picture;
            return TheScriptFile().OpenBytes(std::move(*embedded), path);
        }
        OpenedTrust() = ScriptTrust::Own;
        return TheScriptFile().Open(path);
    };
    hooks::CloseScript = [] { TheScriptFile().Close(); };
    hooks::RunScript = [] { RunScript(TheScriptFile(), OpenedTrust()); };
    InstallEditSteps();
}
