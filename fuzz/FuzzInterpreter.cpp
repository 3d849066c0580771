// Obeys arbitrary script files with the whole program built as start-up builds it, on Qt's
// offscreen platform with a recording printer: every pass of the interpreter until the script
// ends, as the worker hands them over (the runs between them are not drawn). A line may fail with
// a number, printer or file error, as a script's lines do; nothing else may go wrong, and a script
// always ends. Each input is obeyed a second time as the script of a received picture, which must
// never reach the printer (nor save or wait: those lines are not obeyed at all).

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "document/History.h"
#include "engine/DrawState.h"
#include "numbers/FloatError.h"
#include "platform/widgets/ErrorBox.h"
#include "print/PrintMode.h"
#include "script/Interpreter.h"
#include "scriptfile/ScriptFile.h"
#include "support/PrinterRecorder.h"
#include "ui/Main.h"
#include "ui/Set1.h"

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

platform::PrinterRecorder* recorder = nullptr;

void Obey(std::string_view bytes, ScriptTrust trust)
{
    ScriptFile file;
    if (!file.OpenBytes(std::string(bytes), "fuzz")) __builtin_trap();
    DrawState.ScriptActive = true;
    int passes = 0;
    try {
        while (file.IsOpen()) {
            if (++passes > kMaxPasses) __builtin_trap();
            // Every pass but one that resumes a run leaves the next run at its start.
            if (RunScript(file, trust) != PassEnd::Resume && DrawState.TurnAngle != 0.0)
                __builtin_trap();
        }
        // The script ended at "EXIT" or the end of the file, which ends script mode.
        if (DrawState.ScriptActive) __builtin_trap();
    } catch (const FloatError&) {
        // A number that breaks the number rules ends the line, and here the script.
    } catch (const platform::PrinterError&) {
    } catch (const ScriptFileError&) {
    } catch (const PictureBoundError&) {
        // A picture's script longer than any history the program writes ends there.
    }
    if (file.IsOpen() && DrawState.ScriptActive) file.Close();
    DrawState.ScriptActive = false;
}

}  // namespace

// Qt keeps the font database that fontconfig hands it for the whole process, through pointers
// the leak checker does not see. The leak checker looks the function up by this name.
extern "C" const char* __lsan_default_suppressions()  // NOLINT(bugprone-reserved-identifier)
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    new QApplication(*argc, *argv);  // lives as long as the process, as the program's does
    InstallServices();  // print mode and the picture's history, as start-up installs them
    auto device =
        std::make_unique<platform::PrinterRecorder>(platform::PageMetrics{4961, 7016, 600});
    recorder = device.get();
    print::UsePrinter(std::make_unique<platform::Printer>(std::move(device)));
    platform::SetErrorBoxSink([](const QString&, const QString&) {});
    SetSkippedReport([] {});
    // Hints go to standard error and a notice box: thousands of each, saying nothing to a fuzzer.
    SetHintReport([](const ScriptHint&, std::int64_t) {});
    CreateWindows();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A picture's script is obeyed in print mode off; whatever it asks, no page begins.
    SetForm1->PrintCB->SetChecked(false);
    const int opens = recorder->opens;
    Obey(bytes, ScriptTrust::Picture);
    if (recorder->opens != opens || SetForm1->PrintCB->Checked()) __builtin_trap();
    if (SleepsOrSaves(bytes)) return 0;
    Obey(bytes, ScriptTrust::Own);
    return 0;
}
