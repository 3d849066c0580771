#include "Script.h"

#include <QFile>

#include "Hooks.h"
#include "Interpreter.h"
#include "ScriptFile.h"
#include "ScriptPicture.h"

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
        // Opened before anything else reads it, so a script is open from here to its end.
        if (!TheScriptFile().Open(path)) return false;
        const QString name = QFile::decodeName(QByteArray::fromStdString(path));
        if (!IsPngFile(name)) return true;
        // A PNG saved by the program draws its figure again from the script it carries; any
        // other PNG is refused with a message, as a drop is.
        TheScriptFile().Close();
        return TheScriptFile().OpenBytes(ScriptOfPicture(name), path);
    };
    hooks::CloseScript = [] { TheScriptFile().Close(); };
    hooks::RunScript = [] { RunScript(TheScriptFile()); };
}
