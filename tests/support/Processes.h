#pragma once

// The processes of the built program a test started with a given argument, found through /proc,
// since the program starts them detached.

#include <sys/types.h>

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <csignal>
#include <vector>

inline std::vector<pid_t> ProgramsWith(const QString& argument)
{
    const QByteArray wanted =
        QByteArray(GEARPEN_PROGRAM) + '\0' + QFile::encodeName(argument) + '\0';
    std::vector<pid_t> found;
    QDirIterator processes("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        bool number = false;
        const pid_t pid = processes.next().section('/', -1).toInt(&number);
        QFile cmdline(processes.filePath() + "/cmdline");
        if (number && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll() == wanted)
            found.push_back(pid);
    }
    return found;
}

inline void EndPrograms(const QString& argument)
{
    for (pid_t pid : ProgramsWith(argument)) ::kill(pid, SIGKILL);
}
