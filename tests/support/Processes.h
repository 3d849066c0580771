#pragma once

// Processes as /proc shows them: their state and parent, and the ones of the built program a test
// started, which the program starts detached.

#include <sys/types.h>

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The state letter and parent of a process; state 0 when there is none.
struct ProcessStat {
    char state = 0;
    pid_t parent = 0;
};

inline ProcessStat StatOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return {};
    // "pid (name) S ppid ...": the name may hold anything, so the fields after its last ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    ProcessStat stat;
    rest >> stat.state >> stat.parent;
    return stat;
}

// Ended: no longer there, or dead and not yet collected by its parent.
inline bool Gone(pid_t pid)
{
    const char state = StatOf(pid).state;
    return state == 0 || state == 'Z' || state == 'X';
}

// Every process there is now.
inline std::vector<pid_t> AllProcesses()
{
    std::vector<pid_t> all;
    QDirIterator processes("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        bool number = false;
        const pid_t pid = processes.next().section('/', -1).toInt(&number);
        if (number) all.push_back(pid);
    }
    return all;
}

// Its arguments, each ended by a NUL; empty when it has ended.
inline QByteArray CommandLineOf(pid_t pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray();
}

inline std::vector<pid_t> ProgramsWith(const QString& argument)
{
    const QByteArray wanted =
        QByteArray(GEARPEN_PROGRAM) + '\0' + QFile::encodeName(argument) + '\0';
    std::vector<pid_t> found;
    for (const pid_t pid : AllProcesses())
        if (CommandLineOf(pid) == wanted) found.push_back(pid);
    return found;
}

inline void EndPrograms(const QString& argument)
{
    for (pid_t pid : ProgramsWith(argument)) ::kill(pid, SIGKILL);
}
