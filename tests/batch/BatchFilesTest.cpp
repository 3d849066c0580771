// What batch mode runs and what its SAVE replaces: a file named as a picture is never obeyed as
// the user's own script, even when the path changes while it opens; SAVE leaves a file the user
// may not write as it is, and one it replaces keeps its owner and group.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "BatchFolder.h"
#include "BatchRun.h"
#include "support/OpenGate.h"

namespace {

constexpr char kAsks[] = "N1=77\r\nSAVE=written.png\r\n";
const QString kRefusal = QStringLiteral("は設定のスクリプトを含む画像ではありません");

class BatchFiles : public BatchFolder {};

TEST_F(BatchFiles, FileNamedAsAPictureIsRefusedOwnScriptsRun)
{
    const QByteArray svg =
        QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><!--\r\n") + kAsks + "--></svg>";
    for (const auto& [name, bytes] :
         {std::pair{"holiday.png", QByteArray(kAsks)}, std::pair{"photo.JPG", QByteArray(kAsks)},
          std::pair{"pretty.png", svg}, std::pair{"pretty.txt", svg}}) {
        SCOPED_TRACE(name);
        Write(name, bytes);
        const BatchResult result = RunBatch({name}, dir.path());
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.errors,
                  QStringLiteral("%1: \"%1\" %2\n").arg(QString::fromLatin1(name), kRefusal));
        EXPECT_FALSE(QFile::exists(dir.filePath("written.png")));
    }
    Write("holiday.png.txt", kAsks);
    EXPECT_EQ(RunBatch({"holiday.png.txt"}, dir.path()).exitCode, 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("written.png")));
}

// The path holds a folder when it is opened and a true SVG with script lines an instant later,
// so that a second opening of it would read the SVG as the user's own script. What was opened is
// what decides: a folder, which has no script.
TEST_F(BatchFiles, PathChangedWhileItOpensDecidesNothing)
{
    const QString path = dir.filePath("race.svg");
    const QString svg =
        Write("swapped.svg", QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><!--\r\n") +
                                 kAsks + "--></svg>");
    ASSERT_TRUE(QDir(dir.path()).mkdir("race.svg"));
    const std::string from = QFile::encodeName(svg).toStdString();
    const std::string to = QFile::encodeName(path).toStdString();
    const std::string away = QFile::encodeName(dir.filePath("away")).toStdString();
    OpenGate gate(to, [&] {
        std::rename(to.c_str(), away.c_str());
        std::rename(from.c_str(), to.c_str());
    });
    if (!gate.Armed()) GTEST_SKIP() << gate.reason;
    const BatchResult result = RunBatch({"race.svg"}, dir.path());
    EXPECT_TRUE(gate.Acted());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errors.startsWith("race.svg: スクリプトファイルを開けません"))
        << result.errors.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("written.png")));
}

constexpr uid_t kNobody = 65534;
const QStringList kAsNobody = {"--reuid=65534", "--regid=65534", "--clear-groups"};

// Whether the unprivileged user may run the built program (its folders may be closed to others).
bool NobodyMayRun()
{
    const ProcessResult run =
        RunProcess({.program = "setpriv",
                    .arguments = kAsNobody + QStringList{"test", "-x", GEARPEN_PROGRAM}});
    return run.finished && run.exitCode == 0;
}

// Runs the batch as an unprivileged user who owns the folder: root may write any file.
BatchResult RunBatchAsUser(const QString& script, const QString& folder)
{
    if (::geteuid() != 0) return RunBatch({script}, folder);
    const QByteArray native = QFile::encodeName(folder);
    if (::chown(native.constData(), kNobody, kNobody) != 0) return {};
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (::chown(QFile::encodeName(folder + '/' + name).constData(), kNobody, kNobody) != 0)
            return {};
    QProcessEnvironment environment = EnvironmentWithoutDisplay();
    environment.insert("HOME", folder);
    const ProcessResult run =
        RunProcess({.program = "setpriv",
                    .arguments = kAsNobody + QStringList{GEARPEN_PROGRAM, "--batch", script},
                    .workingDirectory = folder,
                    .environment = environment});
    return {run.finished, run.exitCode, QString::fromUtf8(run.errors)};
}

TEST_F(BatchFiles, SaveLeavesAFileTheUserMayNotWrite)
{
    if (::geteuid() == 0 && !NobodyMayRun())
        GTEST_SKIP() << "an unprivileged user (setpriv) cannot run " GEARPEN_PROGRAM;
    Write("script.txt", "SAVE=replaced.png\r\nSAVE=kept.png\r\n");
    Write("kept.png", "the user's own");
    Write("replaced.png", "old");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("kept.png"),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const BatchResult result = RunBatchAsUser("script.txt", dir.path());
    ASSERT_TRUE(result.finished) << result.errors.toStdString();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors,
              QStringLiteral("script.txt:2: \"./kept.png\" を保存できません: "
                             "既存のファイル ./kept.png は書き込み可能ではありません.\n"));
    EXPECT_EQ(Contents("kept.png"), "the user's own");
    EXPECT_TRUE(Contents("replaced.png").startsWith("\x89PNG"));
}

// As root, SAVE over another user's file: it stays theirs, with its permissions.
TEST_F(BatchFiles, ReplacedFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root, as CI has";
    Write("script.txt", "SAVE=theirs.png\r\n");
    const QByteArray theirs = QFile::encodeName(Write("theirs.png", "old"));
    ASSERT_EQ(::chown(theirs.constData(), 12345, 23456), 0);
    ASSERT_EQ(::chmod(theirs.constData(), 0640), 0);
    EXPECT_EQ(RunBatch({"script.txt"}, dir.path()).exitCode, 0);
    struct stat status {};
    ASSERT_EQ(::stat(theirs.constData(), &status), 0);
    EXPECT_EQ(status.st_uid, 12345u);
    EXPECT_EQ(status.st_gid, 23456u);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_TRUE(Contents("theirs.png").startsWith("\x89PNG"));
}

}  // namespace
