#pragma once

// The built program as a process of its own, started with an argument list (no shell) and ended
// once it has written the file a test waits for. Started with posix_spawn rather than fork: the
// test's own worker and Qt's threads are running, and after a fork the thread sanitizer would
// allow no new thread in this process.

#include <spawn.h>
#include <sys/wait.h>

#include <QFile>
#include <QImage>
#include <QStringList>
#include <csignal>
#include <string>
#include <vector>

#include "EventLoop.h"

inline bool RunProgramUntil(const QStringList& arguments, const QString& file,
                            const QString& workingDirectory = {})
{
    std::vector<std::string> strings{GEARPEN_PROGRAM};
    for (const QString& argument : arguments) strings.push_back(argument.toStdString());
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& string : strings) argv.push_back(string.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray folder = QFile::encodeName(workingDirectory);
    if (!folder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    pid_t pid = -1;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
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
