// Batch mode as users and job runners meet it: the exit status in every case, failures named by
// file and line, standard input, a fresh start for each script, and pictures equal to those of
// the window program, all without a display.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>

#include "BatchFolder.h"
#include "BatchRun.h"
#include "document/FigureFiles.h"
#include "document/PngText.h"
#include "support/DifferingPixels.h"
#include "support/PngPictures.h"
#include "support/ProgramRun.h"

namespace {

class BatchProgram : public BatchFolder {};

struct StatusCase {
    const char* name;
    QByteArray script;      // written as script.txt unless empty
    QStringList arguments;  // after --batch
    int status;
    const char* report;   // a part of standard error; empty: nothing at all
    QStringList written;  // the files in the folder afterwards, the script aside
};

// googletest finds this overload through the argument's type and shows the case's name in its
// messages instead of a dump of the struct.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class ExitStatus : public BatchProgram, public ::testing::WithParamInterface<StatusCase> {};

// Checks three results of one run together: the exit status, the text on standard error and the
// exact set of files left in the folder.
TEST_P(ExitStatus, SaysHowTheScriptsEnded)
{
    const StatusCase& c = GetParam();
    if (!c.script.isEmpty()) Write("script.txt", c.script);
    const BatchResult result = RunBatch(c.arguments, dir.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, c.status);
    const std::string errors = result.errors.toStdString();
    // An empty report is a demand of its own: standard error must then hold nothing.
    if (*c.report)
        EXPECT_TRUE(result.errors.contains(QString::fromUtf8(c.report))) << errors;
    else
        EXPECT_TRUE(result.errors.isEmpty()) << errors;
    // Hidden files are listed too, so a leftover with a leading dot fails the test. Sorting by
    // name gives the order in which a case must list its files.
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeOne("script.txt");
    // The whole list is compared, which catches a file that should not have been written, such as
    // never.png, as well as a missing one.
    EXPECT_EQ(files, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatus,
    ::testing::Values(StatusCase{"Success",
                                 "N1=120\r\nSTART\r\nSAVE=done.png\r\nEXIT\r\n",
                                 {"script.txt"},
                                 0,
                                 "",
                                 {"done.png"}},
                      StatusCase{"FailingLine",
                                 "N1=120\r\nMSG=1e400\r\nSAVE=never.png\r\n",
                                 {"script.txt"},
                                 1,
                                 "script.txt:2: ",
                                 {}},
                      StatusCase{"UnreadableFile",
                                 "",
                                 {"missing.txt"},
                                 1,
                                 "missing.txt: スクリプトファイルを開けません",
                                 {}},
                      StatusCase{"Folder", "", {"."}, 1, ".: スクリプトファイルを開けません", {}},
                      StatusCase{"UnwritableSave",
                                 "START\r\nSAVE=no-such-folder/figure.png\r\n",
                                 {"script.txt"},
                                 1,
                                 "script.txt:2: ",
                                 {}},
                      StatusCase{"LimitTooLargeGoesOn",
                                 "LIMIT=1e308\r\nSAVE=after.png\r\n",
                                 {"script.txt"},
                                 1,
                                 "script.txt:1: ",
                                 {"after.png"}},
                      StatusCase{"NoScript", "", {}, 2, "スクリプトがありません", {}},
                      StatusCase{"UnknownOption", "", {"--fast", "script.txt"}, 2, "--fast", {}},
                      StatusCase{"StandardInputTwice", "", {"-", "-"}, 2, "標準入力", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The working script comes last, behind one that fails at a line and one that does not exist, so
// good.png proves that neither ended the run. The status still reports the failures.
TEST_F(BatchProgram, GoesOnWithTheNextScriptAfterAFailure)
{
    Write("bad.txt", "MSG=1e400\r\n");
    Write("good.txt", "SAVE=good.png\r\n");
    const BatchResult result = RunBatch({"bad.txt", "missing.txt", "good.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errors.contains("bad.txt:1: ")) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains("missing.txt: ")) << result.errors.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("good.png")));
}

TEST_F(BatchProgram, FailureNamesTheLineInTheErrorBoxsWords)
{
    Write("script.txt", "# a comment\r\n\r\nN1=120\r\nMSG=1e400\r\n");
    const BatchResult result = RunBatch({"script.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    // The overflow's message as the error box gives it, with the box's full stop.
    EXPECT_TRUE(result.errors.startsWith("script.txt:4: ")) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.trimmed().endsWith(".")) << result.errors.toStdString();
}

// All three scripts run in one process. The first and last have the same lines apart from the file
// name, and the middle one changes teeth and background, so any setting that leaked into the last
// would show in its picture.
TEST_F(BatchProgram, EachScriptStartsFromTheStartUpSettings)
{
    Write("fresh.txt", "START\r\nSAVE=fresh.png\r\n");
    Write("changes.txt", "N1=90\r\nBG=$000080\r\nCLEAR\r\nSTART\r\nSAVE=changed.png\r\n");
    Write("after.txt", "START\r\nSAVE=after.png\r\n");
    const BatchResult result = RunBatch({"fresh.txt", "changes.txt", "after.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // Shows that the middle script really changed the picture; without this the equality below
    // would prove little.
    EXPECT_NE(Picture("changed.png"), Picture("fresh.png"));
    EXPECT_EQ(Picture("after.png"), Picture("fresh.png"));
}

// A script from standard input has no folder of its own, so its relative SAVE name is resolved
// against the working directory, here a subfolder to tell it from the fixture's folder.
TEST_F(BatchProgram, ReadsStandardInputAndSavesInTheWorkingDirectory)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("work"));
    const BatchResult result =
        RunBatch({"-"}, dir.filePath("work"), "N1=120\r\nSTART\r\nSAVE=piped.png\r\n");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("work/piped.png")));
}

// The program runs in the parent folder, so the place of beside.png shows that a relative SAVE
// name follows the script's folder and not the working directory.
TEST_F(BatchProgram, SavesBesideAScriptGivenByItsPath)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("scripts"));
    Write("scripts/figure.txt", "SAVE=beside.png\r\n");
    const BatchResult result = RunBatch({"scripts/figure.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("scripts/beside.png")));
}

TEST_F(BatchProgram, VerboseNamesTheLinesNotUnderstood)
{
    Write("mixed.txt", "N1 = 5\r\nexit\r\nN2\r\nMSG=\xE4\xBA\x8C\r\nFOO=1\r\n");
    const BatchResult result = RunBatch({"--verbose", "mixed.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    const std::string errors = result.errors.toStdString();
    for (const char* expected : {"mixed.txt:1: ", "mixed.txt:2: ", "mixed.txt:3: ", "mixed.txt:4: ",
                                 "iconv -f UTF-8 -t CP932", "mixed.txt:5: "})
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << " in\n" << errors;
}

// A file that cannot mean what it says is told without --verbose, once, with the command that
// converts it; it is read as ever, and that is no failure.
TEST_F(BatchProgram, HintsWithoutVerbose)
{
    Write("unix.txt", "N1=120\nN2=45\nSTART\nSAVE=never.png\n");
    Write("utf8.txt", "MSG=\xE4\xBA\x8C\r\nMSG=\xE4\xBA\x8C\r\nSAVE=drawn.png\r\n");
    const BatchResult result = RunBatch({"unix.txt", "utf8.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    const QStringList lines = result.errors.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.errors.toStdString();
    EXPECT_TRUE(lines[0].startsWith("unix.txt:1: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("4 行が 1 行として")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("unix2dos unix.txt")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("utf8.txt:1: ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("iconv -f UTF-8 -t CP932 utf8.txt > utf8-sjis.txt"))
        << lines[1].toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("never.png")));
    EXPECT_TRUE(QFile::exists(dir.filePath("drawn.png")));
}

TEST_F(BatchProgram, QuietAboutAFileThatIsFine)
{
    Write("fine.txt", "N1=120\r\nMSG=\x93\xf1\r\nSTART\r\n");
    const BatchResult result = RunBatch({"fine.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.toStdString();
}

// Standard error on a terminal (a pseudo-terminal that script(1) gives the program), with this
// TERM; what the terminal was shown.
QString OnATerminal(const QString& folder, const QString& command, const QString& terminalType)
{
    QProcessEnvironment environment = EnvironmentWithoutDisplay();
    environment.insert("TERM", terminalType);
    const ProcessResult run =
        RunProcess({.program = "script",
                    .arguments = {"-qfec", QString(GEARPEN_PROGRAM) + " " + command, "/dev/null"},
                    .workingDirectory = folder,
                    .environment = environment});
    if (!run.finished) return {};
    return QString::fromUtf8(run.output);
}

// A terminal that cannot wipe a line is shown no progress, and none of the wiping characters.
TEST_F(BatchProgram, NoProgressLineOnADumbTerminal)
{
    if (QStandardPaths::findExecutable("script").isEmpty()) GTEST_SKIP() << "no script(1)";
    Write("two.txt", "N1=90\r\nSTART\r\nSAVE=one.png\r\n");
    const QString shown = OnATerminal(dir.path(), "--batch two.txt", "dumb");
    EXPECT_TRUE(QFile::exists(dir.filePath("one.png")));
    EXPECT_FALSE(shown.contains("\x1b")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("図形 1")) << shown.toStdString();
}

// On a terminal: one line that each figure and each file written replaces, wiped at the end.
TEST_F(BatchProgram, ProgressLineOnATerminal)
{
    if (QStandardPaths::findExecutable("script").isEmpty()) GTEST_SKIP() << "no script(1)";
    Write("two.txt", "N1=90\r\nSTART\r\nSAVE=one.png\r\nN2=40\r\nSTART\r\n");
    const QString shown = OnATerminal(dir.path(), "--batch two.txt", "xterm");
    const QString wipe = QStringLiteral("\r\x1b[K");
    EXPECT_TRUE(shown.contains(wipe + "two.txt: 図形 1 を描いています（2 行）"))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(wipe + "two.txt: 保存しました: one.png")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(wipe + "two.txt: 図形 2 を描いています（5 行）"))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(wipe)) << shown.toStdString();
}

// Feeds a picture saved by batch mode back in as a script. Silence matters here: a save line met
// in a picture's script would be reported, as PictureScriptOnlyDraws shows.
TEST_F(BatchProgram, SavedPictureRunsQuietly)
{
    Write("make.txt", "N1=90\r\nSTART\r\nSAVE=made.png\r\n");
    ASSERT_EQ(RunBatch({"make.txt"}, dir.path()).exitCode, 0);
    const BatchResult result = RunBatch({"made.png"}, dir.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.toStdString();
}

// A picture received from someone else whose script asks to save: it draws, saves nothing, and
// says so; the skip is no failure.
TEST_F(BatchProgram, PictureScriptOnlyDraws)
{
    const QByteArray script = "N1=90\r\nSTART\r\nSAVE=again.png\r\n";
    Write("crafted.png", QByteArray::fromStdString(PngWithScript(script.toStdString())));
    const BatchResult result = RunBatch({"crafted.png"}, dir.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("again.png")));
    // Told at the SAVE line, so the figure of the START before it was drawn.
    EXPECT_EQ(result.errors,
              "crafted.png:3: 絵のスクリプトなので、保存・印刷・待機の行は行いませんでした\n");

    // The same lines as a script of one's own do save there.
    Write("own.txt", script);
    ASSERT_EQ(RunBatch({"own.txt"}, dir.path()).exitCode, 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("again.png")));
}

// A picture that carries no script is refused as the window program refuses it, not read as
// lines of a script.
TEST_F(BatchProgram, PictureWithoutScriptIsAFailure)
{
    Write("plain.png", QByteArray::fromStdString(PlainPng()));
    const BatchResult result = RunBatch({"plain.png"}, dir.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errors.startsWith("plain.png: ")) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains("は設定のスクリプトを含む画像ではありません"))
        << result.errors.toStdString();
}

// The example gallery, copied as a user would copy it from a folder they cannot write to, or read
// from standard input there.
TEST_F(BatchProgram, GalleryExampleWritesItsFiles)
{
    QFile example(EXAMPLES_DIR "/gallery.txt");
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray script = example.readAll();
    // The two counts agree only if each LF has a CR before it.
    EXPECT_EQ(script.count('\n'), script.count("\r\n")) << "CR LF line ends";
    Write("gallery.txt", script);
    BatchResult result = RunBatch({"--verbose", "gallery.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    // With --verbose on, empty output also means that each line of the example was understood.
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.toStdString();
    const QStringList written = {"gallery-1.png", "gallery-2.png", "gallery-3.png", "gallery-4.png",
                                 "gallery-5.png", "gallery-6.png", "gallery-6.svg"};
    for (const QString& name : written)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();

    // The second run gets a folder of its own, so its pictures cannot be mistaken for those of the
    // first.
    ASSERT_TRUE(QDir(dir.path()).mkdir("piped"));
    result = RunBatch({"-"}, dir.filePath("piped"), script);
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // Comparing one picture shows that reading from standard input draws the same as reading from
    // a file.
    EXPECT_EQ(Picture("piped/gallery-6.png"), Picture("gallery-6.png"));
}

// Scripts drawn in the window program (offscreen, as a process that saves after the script) and
// in batch mode give the same pixels.
struct SameCase {
    const char* name;
    const char* script;
};

void PrintTo(const SameCase& c, std::ostream* out) { *out << c.name; }

// Takes the temporary folder and its helpers from BatchProgram and a script from the table, so
// each script runs as a test of its own.
class SameAsWindowProgram : public BatchProgram, public ::testing::WithParamInterface<SameCase> {};

TEST_P(SameAsWindowProgram, ZeroPixelsDiffer)
{
    const std::string script = GetParam().script;
    const QImage window = PictureOfProgramRun(dir.path(), script);
    // Stops here if the window program gave no picture, before there is anything to compare.
    ASSERT_FALSE(window.isNull());
    // Only the batch copy gets a SAVE line, since the window run saves its picture by itself after
    // the script.
    Write("batch.txt", QByteArray::fromStdString(script + "SAVE=batch.png\r\n"));
    const BatchResult result = RunBatch({"batch.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QImage batch = Picture("batch.png");
    // A difference in size ends the test before the pixels are counted.
    ASSERT_EQ(batch.size(), window.size());
    EXPECT_EQ(DifferingPixels(batch, window), 0);
}

// Each script draws more than one figure and changes settings between the START lines, so a
// setting that one program carried over differently would show up. The last also sends messages, a
// pause and a second background with CLEAR, to check that these leave both programs with the same
// picture.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SameAsWindowProgram,
    ::testing::Values(
        SameCase{"SeveralFigures",
                 "N1=120\r\nN2=45\r\nINTERNAL=1\r\nPENPOS=30\r\nSTART\r\nN2=72\r\nINTERNAL=0\r\n"
                 "PENW=2\r\nSTART\r\nANG1=30\r\nPENPOS=80\r\nPENW=1\r\nSTART\r\n"},
        SameCase{"Gradations",
                 "N1=100\r\nN2=37\r\nCOLOR1=$0000FF\r\nGRAD=1\r\nCOLOR2=$FF0000\r\nSTART\r\n"
                 "GRAD=2\r\nCOLOR1=$00C000\r\nN2=53\r\nLIMIT=3.5\r\nSTART\r\n"},
        SameCase{"MessagesAndBackgrounds",
                 "BG=$C0FFFF\r\nCLEAR\r\nMSG=first figure\r\nN1=90\r\nN2=30\r\nSTART\r\n"
                 "SLEEP=300\r\nBG=$402000\r\nCLEAR\r\nCIRCLE=1\r\n"
                 "MSG=\x93\xf1\x82\xc2\x96\xda\x82\xcc\x90\x7d\x8c\x60\r\nSTART\r\nMSG=end\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
