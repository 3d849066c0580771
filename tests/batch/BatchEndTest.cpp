// However a batch ends, its script's process ends with it and writes nothing afterwards: SIGINT
// and SIGTERM end the script's process before the batch ends, and a SIGKILL of the batch ends it
// too. A save cut short by a kill, of either process, leaves nothing in the folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <string>
#include <vector>

#include "BatchRun.h"
#include "support/EventLoop.h"
#include "support/Processes.h"

namespace {

pid_t ChildOf(pid_t parent)
{
    for (const pid_t pid : AllProcesses())
        if (StatOf(pid).parent == parent && !Gone(pid)) return pid;
    return 0;
}

// The batch as a job runner starts it, whose pid it signals.
pid_t StartBatch(const QString& script, const QString& folder)
{
    const QProcessEnvironment environment = EnvironmentWithoutDisplay();
    std::vector<std::string> strings{GEARPEN_PROGRAM, "--batch", script.toStdString()};
    std::vector<std::string> variables;
    for (const QString& name : environment.keys())
        variables.push_back((name + '=' + environment.value(name)).toStdString());
    std::vector<char*> argv, envp;
    for (std::string& string : strings) argv.push_back(string.data());
    for (std::string& variable : variables) envp.push_back(variable.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(folder).constData());
    pid_t pid = -1;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

class BatchEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A write to the script's process that has ended fails instead of ending this one.
        pipeSignal = std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override
    {
        for (const pid_t pid : {script, batch})
            if (pid > 0 && !Gone(pid)) ::kill(pid, SIGKILL);
        if (batch > 0) ::waitpid(batch, nullptr, 0);
        std::signal(SIGPIPE, pipeSignal);
    }

    // Starts the batch and waits for its script's process.
    void Start(const QString& name)
    {
        batch = StartBatch(name, dir.path());
        ASSERT_GT(batch, 0);
        ASSERT_TRUE(RunEventsUntil([&] { return (script = ChildOf(batch)) != 0; }));
    }
    int EndBatch()
    {
        int status = 0;
        EXPECT_EQ(::waitpid(batch, &status, 0), batch);
        batch = 0;
        return status;
    }

    QTemporaryDir dir;
    pid_t batch = 0, script = 0;
    void (*pipeSignal)(int) = SIG_DFL;
};

class SignalledBatch : public BatchEnd, public ::testing::WithParamInterface<int> {};

// The script comes from a FIFO that the test writes, so it waits for its next line until the
// test has signalled the batch; the line it is then given would save a file.
TEST_P(SignalledBatch, ScriptProcessEndsWithItAndWritesNothingAfter)
{
    const int signal = GetParam();
    const QString fifo = dir.filePath("feed.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Start("feed.txt");
    int feed = -1;
    ASSERT_TRUE(RunEventsUntil([&] {
        feed = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return feed >= 0;
    }));
    const std::string first = "N1=50\r\n", last = "SAVE=late.png\r\n";
    EXPECT_EQ(::write(feed, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    ::kill(batch, signal);
    const int status = EndBatch();
    if (signal != SIGKILL) {
        // Ended first, and the batch then by the same signal, as a shell expects.
        EXPECT_TRUE(Gone(script)) << "the script's process outlived the batch";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    }
    EXPECT_TRUE(RunEventsUntil([&] { return Gone(script); }, 10000));
    if (::write(feed, last.data(), last.size()) < 0) {
        EXPECT_EQ(errno, EPIPE);
    }
    ::close(feed);
    // A script's process that still ran would now save and end.
    RunEventsUntil([&] { return Gone(script); }, 30000);
    EXPECT_FALSE(QFile::exists(dir.filePath("late.png")));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledBatch, ::testing::Values(SIGKILL, SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Whether the process is writing a file into the folder: one there of the temporary names, or
// one it holds that has no name yet.
bool Saving(pid_t pid, const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath() + '/';
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(canonical) &&
            (target.contains(".gearpen-") || target.endsWith(" (deleted)")))
            return true;
    }
    return false;
}

QStringList Leftovers(const QString& folder)
{
    return QDir(folder).entryList({".gearpen-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

struct Kill {
    const char* name;
    bool ofTheBatch;  // else of the script's process
    int signal;
};

void PrintTo(const Kill& kill, std::ostream* out) { *out << kill.name; }

class KilledWhileSaving : public BatchEnd, public ::testing::WithParamInterface<Kill> {};

TEST_P(KilledWhileSaving, LeavesNothingInTheFolder)
{
    std::string lines = "N2=47\r\nLIMIT=3000\r\nSTART\r\n";
    // Saves for minutes, unless it is ended.
    for (int i = 0; i < 1000; ++i) lines += "SAVE=figure" + std::to_string(i % 2) + ".svg\r\n";
    QFile file(dir.filePath("saves.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.data(), static_cast<qint64>(lines.size()));
    file.close();
    Start("saves.txt");
    ASSERT_TRUE(RunEventsUntil([&] { return Saving(script, dir.path()); }, 30000));
    ::kill(GetParam().ofTheBatch ? batch : script, GetParam().signal);
    EndBatch();
    ASSERT_TRUE(RunEventsUntil([&] { return Gone(script); }, 10000));
    EXPECT_EQ(Leftovers(dir.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledWhileSaving,
                         ::testing::Values(Kill{"ScriptProcessKilled", false, SIGKILL},
                                           Kill{"BatchKilled", true, SIGKILL},
                                           Kill{"BatchTerminated", true, SIGTERM},
                                           Kill{"BatchInterrupted", true, SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
