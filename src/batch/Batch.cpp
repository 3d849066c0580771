#include "batch/Batch.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "batch/BatchOptions.h"
#include "batch/BatchReport.h"
#include "batch/BatchScript.h"
#include "batch/CommandLine.h"
#include "batch/SaveNames.h"
#include "ui/Main.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;
constexpr int kLargestBlockFromHeap = 32 << 20;
constexpr int kFreeMemoryKept = 64 << 20;

// Qt's own warnings (a platform without size hints, a missing runtime folder) would mix with
// the reports that programs read; its critical and fatal messages still go out.
QtMessageHandler toolkitOutput = nullptr;

void DropToolkitWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) toolkitOutput(type, context, text);
}

// The child: the program's start-up with its windows off the screen, one script, the end.
[[noreturn]] void RunScriptProcess(char* program, const std::string& script, bool verbose,
                                   const std::optional<FinalSave>& save)
{
    // Figure after figure, a save takes the same large buffers (the picture's rows, the
    // compressor's tables). Memory freed is kept for the next one, not handed back to the system
    // to be faulted in again: that took about a tenth of the time of a save.
    ::mallopt(M_MMAP_THRESHOLD, kLargestBlockFromHeap);
    ::mallopt(M_TRIM_THRESHOLD, kFreeMemoryKept);
    toolkitOutput = qInstallMessageHandler(DropToolkitWarnings);
    // No display is needed unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int toolkitArgc = 1;
    char* toolkitArgv[] = {program, nullptr};
    QApplication app(toolkitArgc, toolkitArgv);
    InstallServices();
    // The offscreen platform shows nothing anywhere: there the windows are shown as the window
    // program shows them, so that their sizes, and the places of messages, are the same. Any
    // other platform keeps them off its screen.
    CreateWindows(QGuiApplication::platformName() == "offscreen" ? WindowsOn::Screen
                                                                 : WindowsOn::NoScreen);
    ShowMainWindow();
    BatchReport report(stderr, verbose, ::isatty(STDERR_FILENO) == 1);
    RunBatchScript(script, report, save);
    EndProgram(report.Failed() ? kFailed : EXIT_SUCCESS);
}

int RunInProcessOfItsOwn(char* program, const std::string& script, bool verbose,
                         const std::optional<FinalSave>& save)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) RunScriptProcess(program, script, verbose, save);
    BatchReport report(stderr, verbose, /*progress=*/false);
    const std::string name = ReportedName(script);
    if (child < 0) {
        report.Failure({name}, std::string("実行できません（") + std::strerror(errno) + "）");
        return kFailed;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno == EINTR) continue;
        report.Failure({name}, std::string("終わりを待てません（") + std::strerror(errno) + "）");
        return kFailed;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? 0 : kFailed;
    report.Failure({name}, std::string("異常終了しました（") + strsignal(WTERMSIG(status)) + "）");
    return kFailed;
}

}  // namespace

int RunBatch(char* program, const std::vector<std::string>& arguments)
{
    BatchOptions options;
    std::vector<std::string> saves;
    try {
        options = ParseBatchOptions(arguments);
        if (options.save && !options.help) saves = SaveNames(*options.save, options.scripts);
    } catch (const BatchUsageError& error) {
        std::fprintf(stderr,
                     "gearpen: %s\n使い方: gearpen --batch [--verbose] [--save 保存先] [--] "
                     "スクリプト...\n"
                     "詳しくは gearpen --help\n",
                     error.what());
        return kUsageError;
    }
    if (options.help) return PrintUsage();
    int status = EXIT_SUCCESS;
    for (std::size_t i = 0; i < options.scripts.size(); ++i) {
        std::optional<FinalSave> save;
        if (options.save) save = FinalSave{saves[i], options.progress};
        if (RunInProcessOfItsOwn(program, options.scripts[i], options.verbose, save) != 0)
            status = kFailed;
    }
    return status;
}
