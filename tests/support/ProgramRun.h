#pragma once

// The built program, or a tool, as a process of its own, started with an argument list (no shell);
// the program is ended once it has written the file a test waits for. Started with posix_spawn,
// never fork (ProcessRun.h says why).

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QStringList>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "ProcessRun.h"

// Starts the program (found on PATH when it names no folder) with the arguments, in the folder
// when one is given, its output to `output` when that is a descriptor; -1 when it cannot start.
inline pid_t Spawn(const std::string& program, const QStringList& arguments,
                   const QString& workingDirectory = {}, int output = -1)
{
    std::vector<std::string> strings{program};
    for (const QString& argument : arguments) strings.push_back(argument.toStdString());
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& string : strings) argv.push_back(string.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray folder = QFile::encodeName(workingDirectory);
    if (!folder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

// Runs a tool to its end and gives what it wrote, or nothing when it could not start, did not end
// within `timeoutMs` or failed.
inline std::optional<QByteArray> ToolOutput(const std::string& tool, const QStringList& arguments,
                                            int timeoutMs = 30000)
{
    const ProcessResult run =
        RunProcess({.program = tool, .arguments = arguments, .timeoutMs = timeoutMs});
    if (!run.finished || run.exitCode != 0) return std::nullopt;
    return run.output;
}

inline bool RunProgramUntil(const QStringList& arguments, const QString& file,
                            const QString& workingDirectory = {})
{
    const pid_t pid = Spawn(GEARPEN_PROGRAM, arguments, workingDirectory);
    if (pid < 0) return false;
    bool running = true;
    const bool written = RunEventsUntil(
        [&] {
            running = running && waitpid(pid, nullptr, WNOHANG) == 0;
            return QFile::exists(file) || !running;
        },
        60000);
    if (running) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return written && QFile::exists(file);
}

// Runs a script in the program and gives the picture its SAVE line wrote after the script.
inline QImage PictureOfProgramRun(const QString& folder, const std::string& script)
{
    const QString scriptPath = folder + "/run.txt";
    const QString picture = folder + "/run.png";
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(QByteArray::fromStdString(script + "SAVE=run.png\r\nEXIT\r\n"));
    file.close();
    QFile::remove(picture);
    if (!RunProgramUntil({scriptPath}, picture)) return {};
    return QImage(picture).convertToFormat(QImage::Format_RGB32);
}
