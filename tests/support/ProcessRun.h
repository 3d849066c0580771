#pragma once

// A program run to its end as a process of its own, its standard output and error collected.
// Started with posix_spawn, never fork (which QProcess uses): the test's own worker and Qt's
// threads are running, and after a fork the thread sanitizer allows no new thread in this process,
// so every later test of the binary would fail.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryFile>
#include <array>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

struct ProcessRun {
    std::string program;  // found on PATH when it names no folder
    QStringList arguments{};
    QString workingDirectory{};                        // this process's when empty
    std::optional<QProcessEnvironment> environment{};  // this process's when none
    QByteArray input{};                                // its standard input
    QString outputFile{};  // its standard output goes there instead of being collected
    int timeoutMs = 60000;
};

struct ProcessResult {
    bool finished = false;  // it ended by itself, within the time, not by a signal
    int exitCode = -1;
    QByteArray output, errors;
};

inline std::vector<char*> PointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& string : strings) pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads both pipes until both are closed or the time is over; false when it was.
inline bool CollectUntilClosed(std::array<int, 2> fds, std::array<QByteArray*, 2> into,
                               int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    std::array<bool, 2> open{fds[0] >= 0, fds[1] >= 0};
    while (open[0] || open[1]) {
        const auto left = static_cast<int>(timeoutMs - clock.elapsed());
        std::array<pollfd, 2> polled{pollfd{open[0] ? fds[0] : -1, POLLIN, 0},
                                     pollfd{open[1] ? fds[1] : -1, POLLIN, 0}};
        const int ready = left > 0 ? ::poll(polled.data(), polled.size(), left) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        for (std::size_t i = 0; i < 2; ++i) {
            if (!open[i] || polled[i].revents == 0) continue;
            char chunk[4096];
            const ssize_t got = ::read(fds[i], chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0)
                open[i] = false;
            else
                into[i]->append(chunk, got);
        }
    }
    return true;
}

// A run that outlasts its time is a hang: it is ended, and not finished.
inline ProcessResult RunProcess(const ProcessRun& run)
{
    ProcessResult result;
    QTemporaryFile input;
    if (!input.open() || input.write(run.input) != run.input.size() || !input.flush())
        return result;
    std::vector<std::string> strings{run.program};
    for (const QString& argument : run.arguments) strings.push_back(argument.toStdString());
    std::vector<std::string> variables;
    for (const QString& variable :
         run.environment.value_or(QProcessEnvironment::systemEnvironment()).toStringList())
        variables.push_back(variable.toStdString());
    std::vector<char*> argv = PointersTo(strings);
    std::vector<char*> envp = PointersTo(variables);
    std::array<int, 2> output{-1, -1}, errors{-1, -1};
    const bool collectOutput = run.outputFile.isEmpty();
    if ((collectOutput && ::pipe2(output.data(), O_CLOEXEC) != 0) ||
        ::pipe2(errors.data(), O_CLOEXEC) != 0)
        return result;
    const std::string in = QFile::encodeName(input.fileName()).toStdString();
    const std::string out = QFile::encodeName(run.outputFile).toStdString();
    const std::string folder = QFile::encodeName(run.workingDirectory).toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    if (collectOutput)
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : {output[1], errors[1]})
        if (fd >= 0) ::close(fd);
    const bool ended =
        started == 0 &&
        CollectUntilClosed({output[0], errors[0]}, {&result.output, &result.errors}, run.timeoutMs);
    for (const int fd : {output[0], errors[0]})
        if (fd >= 0) ::close(fd);
    if (started != 0) return result;
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) continue;
    result.finished = ended && WIFEXITED(status);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
