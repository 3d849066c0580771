// Obeys arbitrary script files with the whole program built as start-up builds it, on Qt's
// offscreen platform with a recording printer: every pass of the interpreter until the script
// ends, as the worker hands them over (the runs between them are not drawn). A line may fail, as
// designed, with a number, printer or file error; nothing else may go wrong, and a script always
// ends.

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "DrawState.h"
#include "ErrorBox.h"
#include "FloatError.h"
#include "Interpreter.h"
#include "Main.h"
#include "PrintMode.h"
#include "PrinterRecorder.h"
#include "ScriptFile.h"

namespace {

// Every "START" begins a pass, so a file of n bytes has fewer than n passes.
constexpr int kMaxPasses = 1 << 20;

// "SLEEP" waits as long as it is told, which a fuzzer takes for a hang; "SAVE" writes files
// wherever it is told.
bool SleepsOrSaves(std::string_view bytes)
{
    std::string upper(bytes);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper.find("SLEEP") != std::string::npos || upper.find("SAVE") != std::string::npos;
}

}  // namespace

// Qt keeps the font database that fontconfig hands it for the whole process, through pointers
// the leak checker does not see.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    new QApplication(*argc, *argv);  // lives as long as the process, as the program's does
    print::InstallPrintMode();
    print::UsePrinter(std::make_unique<platform::Printer>(
        std::make_unique<platform::PrinterRecorder>(platform::PageMetrics{4961, 7016, 600})));
    platform::SetErrorBoxSink([](const QString&, const QString&) {});
    CreateWindows();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (SleepsOrSaves(bytes)) return -1;
    ScriptFile file;
    if (!file.OpenBytes(std::string(bytes), "fuzz")) __builtin_trap();
    DrawState.ScriptActive = true;
    int passes = 0;
    try {
        while (file.IsOpen()) {
            if (++passes > kMaxPasses) __builtin_trap();
            RunScript(file, ScriptTrust::Own);
            // Every pass leaves the next run at its start.
            if (DrawState.TurnAngle != 0.0) __builtin_trap();
        }
        // The script ended at "EXIT" or the end of the file, which ends script mode.
        if (DrawState.ScriptActive) __builtin_trap();
    } catch (const FloatError&) {
        // A number that breaks the number rules ends the line, and here the script.
    } catch (const platform::PrinterError&) {
    } catch (const ScriptFileError&) {
    }
    if (file.IsOpen() && DrawState.ScriptActive) file.Close();
    DrawState.ScriptActive = false;
    return 0;
}
