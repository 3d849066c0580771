#pragma once

// The built program in batch mode as a process of its own, without a display: DISPLAY and
// QT_QPA_PLATFORM are taken out of its environment, so it must choose its platform itself.
// Started with posix_spawn rather than fork (QProcess), so that a test whose own worker and Qt's
// threads are running may start it too: after a fork the thread sanitizer allows no new thread.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

struct BatchResult {
    bool finished = false;
    int exitCode = -1;
    QString errors;  // standard error, UTF-8
};

// This process's environment without a display or a chosen platform.
inline QProcessEnvironment EnvironmentWithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    return environment;
}

inline std::vector<char*> PointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& string : strings) pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Standard input comes from a file holding `input`; a run that outlasts `timeoutMs` is a hang,
// ended, and not finished.
inline BatchResult RunBatch(const QStringList& arguments, const QString& workingDirectory,
                            const QByteArray& input = {}, int timeoutMs = 60000)
{
    QTemporaryFile standardInput;
    if (!standardInput.open() || standardInput.write(input) != input.size() ||
        !standardInput.flush())
        return {};
    std::vector<std::string> strings{GEARPEN_PROGRAM, "--batch"};
    for (const QString& argument : arguments) strings.push_back(argument.toStdString());
    std::vector<std::string> environment;
    for (const QString& variable : EnvironmentWithoutDisplay().toStringList())
        environment.push_back(variable.toStdString());
    std::vector<char*> argv = PointersTo(strings);
    std::vector<char*> envp = PointersTo(environment);
    std::array<int, 2> errors{};
    if (::pipe2(errors.data(), O_CLOEXEC) != 0) return {};
    const std::string in = QFile::encodeName(standardInput.fileName()).toStdString();
    const std::string folder = QFile::encodeName(workingDirectory).toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    BatchResult result;
    if (started != 0) {
        ::close(errors[0]);
        return result;
    }
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    bool hung = false;
    for (;;) {
        const auto left = static_cast<int>(timeoutMs - clock.elapsed());
        pollfd output{errors[0], POLLIN, 0};
        if (left <= 0 || ::poll(&output, 1, left) == 0) {
            hung = true;
            break;
        }
        char chunk[4096];
        const ssize_t got = ::read(errors[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        said.append(chunk, got);
    }
    ::close(errors[0]);
    if (hung) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.finished = !hung && WIFEXITED(status);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errors = QString::fromUtf8(said);
    return result;
}
