// What a save leaves in the folder: nothing under a name until the file is complete, the
// temporary files of writers that were killed swept by the first save there (never one a living
// writer holds), the same where the file system has no unnamed files; and the file it replaces
// keeps its owner, group and permissions.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <system_error>
#include <utility>

#include "document/FileWriter.h"
#include "document/SaveTarget.h"
#include "support/ProcessRun.h"

namespace {

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    static QStringList Names(const QString& folder)
    {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    static bool WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    // Saves the bytes to the path as every writer of the program does.
    static bool Save(const QString& path, const QByteArray& bytes)
    {
        const SaveTarget target = SaveTarget::ChosenPath(path);
        FileWriter file(target);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
               file.commit();
    }

    QTemporaryDir dir;
};

TEST_F(FileWriterTest, NothingHasANameUntilTheFileIsComplete)
{
    ASSERT_TRUE(WriteFile(dir.filePath("old.txt"), "old"));
    for (const auto& [name, before] : {std::pair{"new.txt", QStringList{"old.txt"}},
                                       std::pair{"old.txt", QStringList{"new.txt", "old.txt"}}}) {
        SCOPED_TRACE(name);
        const SaveTarget target = SaveTarget::ChosenPath(dir.filePath(name));
        FileWriter file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        ASSERT_EQ(file.write("written"), 7);
        EXPECT_EQ(Names(dir.path()), before);
        ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
        EXPECT_EQ(Contents(dir.filePath(name)), "written");
    }
    EXPECT_EQ(Names(dir.path()), QStringList({"new.txt", "old.txt"}));
}

// Only regular files of the program's own temporary names whose writer is gone: one a writer
// holds locked, names that differ by a character and a link of such a name stay.
TEST_F(FileWriterTest, FirstSaveSweepsTheLeftoversOfEndedWriters)
{
    const QStringList stay = {".gearpen-0000beef.tmp",   ".gearpen-0BADCAFE.tmp",
                              ".gearpen-0badcafe.tmp.x", ".gearpen-badcafe.tmp",
                              "gearpen-0badcafe.tmp",    ".gearpen-deadbeef.tmp"};
    const QStringList swept = {".gearpen-0badcafe.tmp", ".gearpen-12345678.tmp"};
    for (const QString& name : swept + stay.mid(0, 5))
        ASSERT_TRUE(WriteFile(dir.filePath(name), "left"));
    ASSERT_TRUE(WriteFile(dir.filePath("linked.txt"), "someone's"));
    ASSERT_TRUE(QFile::link("linked.txt", dir.filePath(".gearpen-deadbeef.tmp")));
    const int held = ::open(QFile::encodeName(dir.filePath(stay[0])).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(Save(dir.filePath("figure.png"), "new"));
    ::close(held);
    QStringList left = stay + QStringList{"figure.png", "linked.txt"};
    left.sort();
    EXPECT_EQ(Names(dir.path()), left);
    EXPECT_EQ(Contents(dir.filePath("linked.txt")), "someone's");
}

// A save that cannot be made says why in the system's words and leaves what was there.
TEST_F(FileWriterTest, FolderRemovedOrReadOnlyIsSaidAndTheOldFileKept)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("removed"));
    {
        const SaveTarget target = SaveTarget::ChosenPath(dir.filePath("removed/figure.png"));
        ASSERT_TRUE(QDir(dir.path()).rmdir("removed"));
        FileWriter file(target);
        EXPECT_FALSE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.errorString().toStdString(), std::generic_category().message(ENOENT));
    }
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root, as CI has";
    ASSERT_TRUE(QDir(dir.path()).mkdir("disk"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("read-only"));
    ASSERT_TRUE(WriteFile(dir.filePath("disk/figure.png"), "old"));
    const QByteArray from = QFile::encodeName(dir.filePath("disk"));
    const QByteArray to = QFile::encodeName(dir.filePath("read-only"));
    ASSERT_EQ(::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr), 0);
    const std::unique_ptr<const char, int (*)(const char*)> mounted(to.constData(), ::umount);
    ASSERT_EQ(::mount(nullptr, to.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr),
              0);
    const QString path = dir.filePath("read-only/figure.png");
    EXPECT_FALSE(Save(path, "new"));
    {
        const SaveTarget target = SaveTarget::ChosenPath(path);
        FileWriter file(target);
        EXPECT_FALSE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.errorString().toStdString(), std::generic_category().message(EROFS));
    }
    EXPECT_EQ(Contents(dir.filePath("disk/figure.png")), "old");
}

// As root, a file of another user it replaces stays theirs.
TEST_F(FileWriterTest, ReplacedFileKeepsItsOwnerGroupAndPermissions)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root, as CI has";
    const QString path = dir.filePath("theirs.png");
    ASSERT_TRUE(WriteFile(path, "old"));
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chown(native.constData(), 12345, 23456), 0);
    ASSERT_EQ(::chmod(native.constData(), 02640), 0);
    ASSERT_TRUE(Save(path, "new"));
    struct stat status {};
    ASSERT_EQ(::stat(native.constData(), &status), 0);
    EXPECT_EQ(status.st_uid, 12345u);
    EXPECT_EQ(status.st_gid, 23456u);
    EXPECT_EQ(status.st_mode & 07777, 02640u);
    EXPECT_EQ(Contents(path), "new");
}

// A file system without unnamed files (FUSE's bindfs here, as many network and removable ones):
// the file is written under a temporary name, held while it is written, so that another program
// saving into the folder leaves it; once complete it takes its name and nothing else is left.
class NoUnnamedFiles : public FileWriterTest {
protected:
    void SetUp() override
    {
        FileWriterTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root, as CI has";
        const QString bindfs = QStandardPaths::findExecutable("bindfs");
        if (bindfs.isEmpty()) GTEST_SKIP() << "no bindfs (scripts/install-deps installs it)";
        ASSERT_TRUE(QDir(dir.path()).mkdir("disk"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("mounted"));
        mounted = dir.filePath("mounted");
        const ProcessResult mount = RunProcess(
            {.program = bindfs.toStdString(), .arguments = {dir.filePath("disk"), mounted}});
        ASSERT_TRUE(mount.finished && mount.exitCode == 0) << mount.errors.toStdString();
        const int fd = ::open(QFile::encodeName(mounted).constData(), O_TMPFILE | O_WRONLY, 0600);
        if (fd >= 0) ::close(fd);
        ASSERT_LT(fd, 0) << "bindfs has unnamed files here";
    }
    void TearDown() override
    {
        if (!mounted.isEmpty()) ::umount2(QFile::encodeName(mounted).constData(), MNT_DETACH);
    }

    QString mounted;
};

TEST_F(NoUnnamedFiles, WritesUnderAHeldTemporaryName)
{
    ASSERT_TRUE(WriteFile(mounted + "/figure.png", "old"));
    const SaveTarget target = SaveTarget::ChosenPath(mounted + "/figure.png");
    FileWriter file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    ASSERT_EQ(file.write("new"), 3);
    const QStringList writing = Names(mounted);
    ASSERT_EQ(writing.size(), 2);
    EXPECT_TRUE(writing[0].startsWith(".gearpen-")) << writing[0].toStdString();
    // Another program's first save into the folder sweeps it.
    ASSERT_TRUE(WriteFile(mounted + "/other.txt", "START\r\nSAVE=other.png\r\n"));
    const ProcessResult other =
        RunProcess({.program = GEARPEN_PROGRAM, .arguments = {"--batch", mounted + "/other.txt"}});
    ASSERT_TRUE(other.finished && other.exitCode == 0) << other.errors.toStdString();
    QStringList both = writing + QStringList{"other.png", "other.txt"};
    both.sort();
    EXPECT_EQ(Names(mounted), both);
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(Names(mounted), QStringList({"figure.png", "other.png", "other.txt"}));
    EXPECT_EQ(Contents(mounted + "/figure.png"), "new");
}

}  // namespace
