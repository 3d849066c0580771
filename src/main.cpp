// The program's entry: the start-up sequence. The engine (src/engine) holds the drawing state,
// the geometry, the pictures and the worker; the windows (src/ui) set it; print mode (src/print)
// mirrors segments onto a printer page; script files (src/script) drive the windows without a user.
// src/platform stands in for the toolkit services the windows and the worker rely on.

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "DrawState.h"
#include "Main.h"
#include "PrintMode.h"
#include "Script.h"
#include "Thread.h"
#include "ToolkitTranslations.h"

namespace {

constexpr char kUsage[] =
    "使い方: gearpen [スクリプト]\n"
    "\n"
    "歯車の描画おもちゃ。スクリプトを指定すると、その行に従って設定し、描き、保存します。\n"
    "最初の引数は常にスクリプトのパスです (2 番目以降の引数は無視します)。\n"
    "保存した PNG 画像もスクリプトとして指定でき、その図形をもう一度描きます。\n"
    "\n"
    "スクリプトの SAVE=名前 は、その時点の絵を保存します。拡張子 png, jpg, bmp は画像、\n"
    "svg, pdf はベクター形式。名前はスクリプトのあるフォルダーからで、その外には保存しません。\n"
    "\n"
    "  --help      この説明を表示して終了します\n"
    "  --version   バージョンを表示して終了します\n";

// The two options are whole first arguments; anything else is a script's path, so a script
// named "--helpx" or "-reverse" still runs.
bool AnswerOption(const char* argument)
{
    if (std::strcmp(argument, "--help") == 0) {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (std::strcmp(argument, "--version") == 0) {
        std::printf("gearpen %s\n", GEARPEN_VERSION);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && AnswerOption(argv[1])) return 0;

    // The toolkit gets the program's name only: the first argument is always the script's path,
    // never one of its own options.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    QApplication app(toolkitArgc, toolkitArgv);
    platform::LoadToolkitTranslations();
    print::InstallPrintMode();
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

    app.exec();
    EndProgram();
}
