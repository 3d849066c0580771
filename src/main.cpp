// The program's entry: the start-up sequence. The engine (src/engine) holds the drawing state,
// the geometry, the pictures and the worker; the windows (src/ui) set it; print mode (src/print)
// mirrors segments onto a printer page; script files (src/script) drive the windows without a user.
// src/platform stands in for the toolkit services the windows and the worker rely on.

#include <QApplication>

#include "DrawState.h"
#include "Main.h"
#include "PrintMode.h"
#include "Script.h"
#include "Thread.h"
#include "ToolkitTranslations.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::LoadToolkitTranslations();
    print::InstallPrintMode();
    InstallScript();

    CreateWindows();

    // QApplication has taken its own options out of argv; the path stays in the bytes it came in,
    // so names that are not UTF-8 still open.
    if (argc > 1) {
        DrawState.ScriptActive = true;
        DrawState.ScriptFileName = argv[1];
    }
    // The windows are on the screen before the worker may run the script's first pass.
    ShowMainWindow();
    if (DrawState.ScriptActive) Thread1->Resume();

    app.exec();
    EndProgram();
}
