#include "batch/Batch.h"

#include <malloc.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <atomic>
#include <cerrno>
#include <csignal>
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
    // No display is ever needed, whatever platform the environment names for the windows (a
    // desktop session's xcb or wayland would end the script where there is none, or put windows
    // on it), nor a platform theme, which may open one of its own (GTK's).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    int toolkitArgc = 1;
    char* toolkitArgv[] = {program, nullptr};
    QApplication app(toolkitArgc, toolkitArgv);
    InstallServices();
    // The offscreen platform shows nothing anywhere: the windows are shown as the window program
    // shows them, so that their sizes, and the places of messages, are the same.
    CreateWindows();
    ShowMainWindow();
    BatchReport report(stderr, verbose, ShowsProgressLine(STDERR_FILENO));
    RunBatchScript(script, report, save);
    EndProgram(report.Failed() ? kFailed : EXIT_SUCCESS);
}

// A script's process never outlives this one, and writes nothing after it: SIGINT and SIGTERM
// (Ctrl+C, a job runner, a kill) end the script's process first, then this one with the same
// signal; any other end of this one, SIGKILL too, ends the script's process with it. Job runners
// and the like signal only the process they started.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM};
std::atomic<pid_t> scriptProcess{0};
volatile std::sig_atomic_t endingSignal = 0;
static_assert(std::atomic<pid_t>::is_always_lock_free, "read in a signal handler");

void EndScriptProcessFirst(int signal)
{
    endingSignal = signal;
    if (const pid_t child = scriptProcess.load(); child > 0) ::kill(child, SIGKILL);
}

// A signal ignored when the program started (a shell's background job ignores SIGINT) stays so.
void HandleEndingSignals()
{
    for (const int signal : kEndingSignals) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = EndScriptProcessFirst;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// In the script's process: what the handler did is the parent's.
void ResetEndingSignals()
{
    for (const int signal : kEndingSignals) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 &&
            action.sa_handler == EndScriptProcessFirst)
            ::signal(signal, SIG_DFL);
    }
}

sigset_t EndingSignalSet()
{
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : kEndingSignals) ::sigaddset(&set, signal);
    return set;
}

// Once the script's process has ended: this one ends by the signal that asked it to.
void EndIfSignalled()
{
    const int signal = endingSignal;
    if (signal == 0) return;
    std::fflush(nullptr);
    ::signal(signal, SIG_DFL);
    const sigset_t set = EndingSignalSet();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

int RunInProcessOfItsOwn(char* program, const std::string& script, bool verbose,
                         const std::optional<FinalSave>& save)
{
    std::fflush(nullptr);
    // Held back until the handler knows the script's process.
    const sigset_t ending = EndingSignalSet();
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &ending, &previous);
    EndIfSignalled();
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // Ended by the kernel when the parent ends, however it ends; a parent that ended before
        // the request took effect is seen at once.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(kFailed);
        ResetEndingSignals();
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        RunScriptProcess(program, script, verbose, save);
    }
    const int forkError = errno;
    scriptProcess = child;
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    BatchReport report(stderr, verbose, /*progress=*/false);
    const std::string name = ReportedName(script);
    if (child < 0) {
        report.Failure({name}, std::string("実行できません（") + std::strerror(forkError) + "）");
        return kFailed;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno == EINTR) continue;
        scriptProcess = 0;
        report.Failure({name}, std::string("終わりを待てません（") + std::strerror(errno) + "）");
        return kFailed;
    }
    scriptProcess = 0;
    EndIfSignalled();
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
    if (options.version) return PrintVersion();
    HandleEndingSignals();
    int status = EXIT_SUCCESS;
    for (std::size_t i = 0; i < options.scripts.size(); ++i) {
        std::optional<FinalSave> save;
        if (options.save) save = FinalSave{saves[i], options.progress};
        if (RunInProcessOfItsOwn(program, options.scripts[i], options.verbose, save) != 0)
            status = kFailed;
    }
    return status;
}
