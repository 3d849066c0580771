// The program's entry. Without "--batch" it is the start-up sequence of the windows: the engine
// (src/engine) holds the drawing state, the geometry, the pictures and the worker; the windows
// (src/ui) set it; print mode (src/print) mirrors segments onto a printer page; the picture as a
// document (src/document) keeps its history and writes and reads its files; script files
// (src/script) drive the windows without a user. src/platform stands in for the toolkit services
// the windows and the worker rely on; src/numbers and src/scriptfile hold the number rules and the
// script file reader. With "--batch" the scripts run without a window on the screen and the
// program ends (src/batch). src/README.md draws the layers.

#include "ui/Main.h"

#include <cstring>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "batch/CommandLine.h"
#include "engine/DrawState.h"
#include "engine/Thread.h"
#include "script/Script.h"
#include "ui/WindowSystem.h"

int main(int argc, char** argv)
{
    // The options are whole first arguments; anything else is a script's path, so a script
    // named "--helpx" or "-reverse" still runs.
    if (argc > 1) {
        if (const auto status = AnswerOption(argv[1])) return *status;
        if (std::strcmp(argv[1], "--batch") == 0)
            return RunBatch(argv[0], std::vector<std::string>(argv + 2, argv + argc));
    }

    // The toolkit gets the program's name only: the first argument is always the script's path,
    // never one of its own options.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    const auto app = OpenWindowSystem(toolkitArgc, toolkitArgv);
    InstallServices();
    InstallScript();

    CreateWindows();

    // The path stays in the bytes it came in, so names that are not UTF-8 still open.
    if (argc > 1) {
        DrawState.ScriptActive = true;
        DrawState.ScriptFileName = argv[1];
    }
    // The windows are on the screen before the worker may run the script's first pass.
    ShowMainWindow();
    if (DrawState.ScriptActive) Thread1->Resume();

    app->exec();
    EndProgram();
}
