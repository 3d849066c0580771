// A script whose bytes cannot mean what they say (line ends of a LF alone, UTF-8 text) is read
// exactly as before, and the user is told why once a file, with a command that converts it: the
// commands work as pasted, whatever the file is called.

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>

#include "document/FigureFiles.h"
#include "script/ScriptHints.h"
#include "scriptfile/ScriptLine.h"
#include "support/ProcessRun.h"
#include "support/ScriptFixture.h"

namespace {

using Kind = ScriptHint::Kind;

struct Told {
    std::int64_t line;
    Kind kind;
    std::int64_t linesRunTogether = 0;
    bool operator==(const Told&) const = default;
};

void PrintTo(const Told& t, std::ostream* out)
{
    *out << "line " << t.line << " kind " << static_cast<int>(t.kind) << " lines "
         << t.linesRunTogether;
}

struct FileCase {
    const char* name;
    std::vector<std::string> lines;  // as the reader gives them, numbered from 1
    std::vector<Told> told;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class HintsOfAFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(HintsOfAFile, AreToldOnceAtTheLineThatShowsThem)
{
    ScriptHints hints;
    std::vector<Told> told;
    std::int64_t number = 0;
    for (const std::string& bytes : GetParam().lines) {
        ++number;
        for (const ScriptHint& hint : hints.Take(bytes, ClassifyLine(bytes), number))
            told.push_back({number, hint.kind, hint.linesRunTogether});
    }
    EXPECT_EQ(told, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HintsOfAFile,
    ::testing::Values(
        FileCase{"CrLfAndShiftJis", {"N1=120", "MSG=\x93\xf1\x82\xc2", "START"}, {}},
        FileCase{"UnixLineEnds", {"N1=120\nN2=45\nSTART\n"}, {{1, Kind::UnixLineEnds, 3}}},
        FileCase{
            "UnixLineEndsAfterACrLfLine", {"N1=120", "N2=45\nSTART"}, {{2, Kind::UnixLineEnds, 2}}},
        FileCase{"LineEndsToldOnce", {"A=1\nB=2", "C=3\nD=4"}, {{1, Kind::UnixLineEnds, 2}}},
        FileCase{"Utf8Message", {"N1=5", "MSG=\xE4\xBA\x8C\xE3\x81\xA4"}, {{2, Kind::Utf8Text}}},
        FileCase{"Utf8CommentMeansNothing", {"# \xE4\xBA\x8C\xE3\x81\xA4", "N1=5"}, {}},
        FileCase{"ByteOrderMark", {"\xEF\xBB\xBFN1=5", "MSG=\xE4\xBA\x8C"}, {{1, Kind::Utf8Mark}}},
        FileCase{"BothInOneLine",
                 {"N1=120\nMSG=\xE4\xBA\x8C\n"},
                 {{1, Kind::UnixLineEnds, 2}, {1, Kind::Utf8Text}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptHints, ANewFileIsToldAgain)
{
    ScriptHints hints;
    const std::string unix = "N1=5\nN2=6";
    EXPECT_EQ(hints.Take(unix, ClassifyLine(unix), 1).size(), 1u);
    EXPECT_EQ(hints.Take(unix, ClassifyLine(unix), 2).size(), 0u);
    EXPECT_EQ(hints.Take(unix, ClassifyLine(unix), 1).size(), 1u);
}

// The command of a hint, as the user would paste it.
std::string CommandOf(const std::string& hint)
{
    const std::string mark = "変換してください: ";
    const std::size_t at = hint.find(mark);
    return at == std::string::npos ? std::string() : hint.substr(at + mark.size());
}

struct CommandCase {
    const char* name;
    Kind kind;
    QByteArray bytes;     // of the file
    const char* tool;     // the command the conversion needs
    QByteArray expected;  // the converted file
    const char* converted;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class HintCommand : public ::testing::TestWithParam<CommandCase> {};

// Run in a folder of its own on a file whose name the shell would take apart, or take for an
// option.
TEST_P(HintCommand, ConvertsTheFileAsPasted)
{
    const CommandCase& c = GetParam();
    if (QStandardPaths::findExecutable(c.tool).isEmpty()) GTEST_SKIP() << c.tool << " missing";
    for (const QString& name : {QStringLiteral("my figure's.txt"), QStringLiteral("-figure.txt")}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const std::string command = CommandOf(HintText({c.kind, 1}, name.toStdString()));
        ASSERT_FALSE(command.empty());
        const ProcessResult shell =
            RunProcess({.program = "bash",
                        .arguments = {"-c", QString::fromStdString(command)},
                        .workingDirectory = dir.path(),
                        .timeoutMs = 10000});
        ASSERT_TRUE(shell.finished);
        EXPECT_EQ(shell.exitCode, 0) << command << "\n" << shell.errors.toStdString();
        const QString written =
            QString::fromUtf8(c.converted).arg(QFileInfo(name).completeBaseName());
        QFile result(dir.filePath(written));
        ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << written.toStdString();
        EXPECT_EQ(result.readAll(), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HintCommand,
    ::testing::Values(CommandCase{"UnixLineEnds", Kind::UnixLineEnds, "N1=5\nSTART\n", "unix2dos",
                                  "N1=5\r\nSTART\r\n", "%1.txt"},
                      CommandCase{"Utf8Text", Kind::Utf8Text, "MSG=\xE4\xBA\x8C\r\n", "iconv",
                                  "MSG=\x93\xf1\r\n", "%1-sjis.txt"},
                      CommandCase{"Utf8Mark", Kind::Utf8Mark, "\xEF\xBB\xBFMSG=\xE4\xBA\x8C\r\n",
                                  "iconv", "MSG=\x93\xf1\r\n", "%1-sjis.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptHints, StandardInputIsToldTheToolWithoutAName)
{
    const std::string text = HintText({Kind::UnixLineEnds, 3}, "");
    EXPECT_NE(text.find("3 行が 1 行として"), std::string::npos) << text;
    EXPECT_NE(text.find("（unix2dos）"), std::string::npos) << text;
    EXPECT_TRUE(CommandOf(text).empty()) << text;
}

// In the window: on standard error and in a notice, while the script goes on as it always has.
class WindowHints : public ScriptFixture {};

TEST_F(WindowHints, UnixLineEndsAreToldOnceAndTheScriptReadsOnAsBefore)
{
    SetForm1->Hasu2->SetPosition(60);
    const std::size_t before = passes.size();
    // Line 1 is N1=100 with the rest of its bytes, line 3 PENPOS=7 with the rest of its.
    ASSERT_TRUE(RunScriptFile("N1=100\nN2=45\r\nSTART\r\nPENPOS=7\nPENPOS=8\r\n"));
    EXPECT_EQ(SetForm1->Hasu1->Position(), 100);
    EXPECT_EQ(SetForm1->Hasu2->Position(), 60);
    EXPECT_EQ(SetForm1->PenPos->Position(), 7);
    EXPECT_EQ(passes.size() - before, 2u);  // the run was drawn and the script read on after it
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].startsWith(scriptPath + ": ")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("unix2dos " + scriptPath)) << notices[0].toStdString();
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowHints, Utf8AndUnixLineEndsAreBothTold)
{
    ASSERT_TRUE(RunScriptFile("N1=100\nMSG=\xE4\xBA\x8C\n"));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(notices[0].contains("unix2dos")) << notices[0].toStdString();
    EXPECT_TRUE(notices[1].contains("iconv -f UTF-8 -t CP932")) << notices[1].toStdString();
}

TEST_F(WindowHints, APicturesScriptIsNotTheUsersToConvert)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setText(kScriptKey, "N1=90\nMSG=\xE4\xBA\x8C\n");
    const QString path = dir.filePath("received.png");
    ASSERT_TRUE(picture.save(path));
    StartScript(path);
    ASSERT_TRUE(WaitSuspended());
    EXPECT_EQ(SetForm1->Hasu1->Position(), 90);
    EXPECT_TRUE(notices.empty());
}

// The box itself: not modal, so nothing waits for its OK, and the script's figure was drawn
// while it was open.
TEST_F(WindowHints, TheNoticeStopsNothing)
{
    platform::SetNoticeSink(nullptr);
    const std::size_t before = passes.size();
    ASSERT_TRUE(RunScriptFile("N1=100\nN2=45\r\nSTART\r\n"));
    EXPECT_EQ(passes.size() - before, 2u);
    QMessageBox* notice = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) notice = box;
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(notice->text().contains("unix2dos")) << notice->text().toStdString();
    notice->close();
}

}  // namespace
