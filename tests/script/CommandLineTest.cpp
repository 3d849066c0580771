// The built program started from a shell with a script path in quotes: the worker opens the file
// at once, the script's EXIT closes it, and a second argument is never touched.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/EventLoop.h"
#include "support/ProgramRun.h"

namespace {

bool OpenIn(qint64 pid, const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QString("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
        if (QFile::symLinkTarget(fds.filePath(fd)) == target) return true;
    return false;
}

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

TEST(CommandLine, FirstArgumentInQuotesIsTheScript)
{
    QTemporaryDir dir(QDir::tempPath() + "/gear pen XXXXXX");
    ASSERT_TRUE(dir.isValid());
    // The pause keeps the file open long enough to be seen from outside.
    const QString script = Write(dir, "two words.txt", "SLEEP=1500\r\nEXIT\r\n");
    const QString second = Write(dir, "second.txt", "SLEEP=60000\r\n");

    const pid_t pid = Spawn(
        "/bin/sh", {"-c", QString("exec '%1' \"%2\" \"%3\"").arg(GEARPEN_PROGRAM, script, second)});
    ASSERT_GT(pid, 0);

    bool secondOpened = false;
    // What was seen counts: checked once more after the wait, the pause may already be over.
    const auto watch = [&](bool wanted) {
        bool seen = false;
        RunEventsUntil(
            [&] {
                secondOpened = secondOpened || OpenIn(pid, second);
                seen = seen || OpenIn(pid, script) == wanted;
                return seen;
            },
            15000);
        return seen;
    };
    EXPECT_TRUE(watch(true));   // opened without any user action
    EXPECT_TRUE(watch(false));  // closed by EXIT
    EXPECT_FALSE(secondOpened);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);  // the program waits for the user

    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace
