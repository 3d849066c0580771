// --save OUT: each script's final picture in the type OUT's extension names, numbered for several
// scripts or into a folder, compared with what the script saves itself at its end; and what is
// refused before any script runs.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "BatchFolder.h"
#include "BatchRun.h"
#include "batch/BatchOptions.h"
#include "batch/SaveNames.h"
#include "document/FigureFiles.h"
#include "document/History.h"
#include "support/DifferingPixels.h"
#include "support/FilmFrames.h"

namespace {

using Arguments = std::vector<std::string>;

// The name may follow as an argument of its own or after an equals sign. Only the first form uses
// up the next argument: in "--save out.png a.txt" the script left over is a.txt.
TEST(SaveOption, TakesTheNextArgumentOrItsValue)
{
    EXPECT_EQ(ParseBatchOptions({"--save", "out.png", "a.txt"}).save, "out.png");
    EXPECT_EQ(ParseBatchOptions({"a.txt", "--save=dir/", "--progress"}).save, "dir/");
    EXPECT_TRUE(ParseBatchOptions({"--progress", "a.txt"}).progress);
    // The name after --save is never a script, whatever it looks like.
    const BatchOptions options = ParseBatchOptions({"--save", "-", "a.txt"});
    // Elsewhere a lone "-" is a script, standard input; here it has to end up in save and leave
    // a.txt as the only script.
    EXPECT_EQ(options.save, "-");
    EXPECT_EQ(options.scripts, Arguments{"a.txt"});
    // Without the option save stays unset, which callers can tell from a name that was given.
    EXPECT_FALSE(ParseBatchOptions({"a.txt"}).save);
}

// The option as the last argument, with an empty value, and given twice, the two forms counting as
// the same option. The lists start with different arguments, so the one printed on failure tells
// which case it was.
TEST(SaveOption, WithoutANameOrTwiceIsAUsageError)
{
    for (const Arguments& wrong : {Arguments{"a.txt", "--save"}, Arguments{"--save=", "a.txt"},
                                   Arguments{"--save", "a.png", "--save=b.png", "a.txt"}})
        EXPECT_THROW(ParseBatchOptions(wrong), BatchUsageError) << wrong.front();
}

// Gives the tests a folder that really exists, since SaveNames treats an existing folder
// differently from a file name. No program is started by the tests on this fixture.
class SaveNamesIn : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    std::string Path(const QString& name) const { return folder.filePath(name).toStdString(); }
    QTemporaryDir folder;
};

// The number goes before the last extension, whose case is kept, and is padded to as many digits
// as the count of scripts has: 2 scripts give -1 and -2, 12 give -01 to -12. Standard input counts
// as a script like the others.
TEST_F(SaveNamesIn, OneScriptGetsTheNameSeveralANumberOfTheirCount)
{
    EXPECT_EQ(SaveNames("out.webp", {"a.txt"}), Arguments{"out.webp"});
    EXPECT_EQ(SaveNames("pics/out.PNG", {"a.txt", "-"}),
              (Arguments{"pics/out-1.PNG", "pics/out-2.PNG"}));
    // Twelve times the same script is accepted, as the numbers keep the names apart; only the last
    // dot of x.y.svg starts the extension.
    const Arguments twelve = SaveNames("x.y.svg", Arguments(12, "a.txt"));
    EXPECT_EQ(twelve.front(), "x.y-01.svg");
    EXPECT_EQ(twelve[8], "x.y-09.svg");
    EXPECT_EQ(twelve.back(), "x.y-12.svg");
}

// The script's own folder and extension are dropped and .png is added: figures/figure.txt becomes
// figure.png, and "-" becomes stdin.png. A slash after the folder makes no difference.
TEST_F(SaveNamesIn, AFolderGetsAPngOfEachScriptsName)
{
    const std::string expected = Path("figure.png");
    EXPECT_EQ(SaveNames(folder.path().toStdString(), {"figures/figure.txt"}), Arguments{expected});
    EXPECT_EQ(SaveNames(folder.path().toStdString() + "/", {"-", "saved.png"}),
              (Arguments{Path("stdin.png"), Path("saved.png")}));
}

struct Refused {
    const char* name;
    // A function rather than a list, because the cases are built when the tests are registered,
    // before the temporary folder of a test exists.
    std::function<Arguments(const QTemporaryDir&)> arguments;  // OUT, then the scripts
    const char* reason;
};

void PrintTo(const Refused& c, std::ostream* out) { *out << c.name; }

// SaveNamesIn is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RefusedNames : public SaveNamesIn, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedNames, BeforeAnyScriptRuns)
{
    // Leaves an empty in.png, closed again at the end of the statement. The two cases that would
    // overwrite a script need it to exist; the others ignore it.
    QFile(folder.filePath("in.png")).open(QIODevice::WriteOnly);
    const Arguments arguments = GetParam().arguments(folder);
    try {
        SaveNames(arguments.front(), Arguments(arguments.begin() + 1, arguments.end()));
        // Reached only if nothing was thrown. An exception of another type is not caught here, and
        // GoogleTest reports it as a failure.
        ADD_FAILURE() << "accepted";
    } catch (const BatchUsageError& error) {
        EXPECT_TRUE(std::string(error.what()).find(GetParam().reason) != std::string::npos)
            << error.what();
    }
}

std::string In(const QTemporaryDir& folder, const char* name)
{
    return folder.filePath(name).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedNames,
    ::testing::Values(Refused{"UnknownType",
                              [](const auto&) {
                                  // The reason expected is the list of types in its exact order,
                                  // so a type added to the message has to be added here too.
                                  return Arguments{"out.gif", "a.txt"};
                              },
                              "png, jpg, jpeg, bmp, svg, pdf, webp"},
                      Refused{"NoType",
                              [](const auto&) {
                                  return Arguments{"out", "a.txt"};
                              },
                              "種類"},
                      Refused{"FolderNotThere",
                              [](const auto& f) {
                                  // The slash at the end marks a folder, so the missing folder is
                                  // the reason given, not the missing extension.
                                  return Arguments{In(f, "none/"), "a.txt"};
                              },
                              "フォルダー"},
                      Refused{"TwoScriptsOfOneName",
                              [](const auto& f) {
                                  // Both would become x.png in the folder, since neither a/ and b/
                                  // nor the extensions are kept.
                                  return Arguments{f.path().toStdString(), "a/x.txt", "b/x.png"};
                              },
                              "同じ名前"},
                      Refused{"TheScriptItself",
                              [](const auto& f) {
                                  return Arguments{In(f, "in.png"), In(f, "in.png")};
                              },
                              "上書き"},
                      Refused{"AScriptInTheFolder",
                              [](const auto& f) {
                                  // OUT names only the folder, yet the name made from the script,
                                  // in.png there, is the script itself. The check therefore has to
                                  // look at the finished name, not at OUT.
                                  return Arguments{f.path().toStdString(), In(f, "in.png")};
                              },
                              "上書き"}),
    [](const auto& info) { return std::string(info.param.name); });

// The program itself, without a display.
class SaveProgram : public BatchFolder {
public:
    // A figure that saves itself as it ends, to compare with.
    void WriteFigure(const QString& name, int movingTeeth)
    {
        // WriteFigure("figure", 37) writes figure.txt, which on running leaves figure-own.png
        // beside it. Tests with several figures give them different tooth counts, so that pictures
        // saved under each other's names would differ.
        Write(name + ".txt", "N1=100\r\nN2=" + QByteArray::number(movingTeeth) +
                                 "\r\nCIRCLE=0\r\nSPEED=30\r\nSTART\r\nSAVE=" + name.toLatin1() +
                                 "-own.png\r\n");
    }
};

struct SavedType {
    const char* name;
    const char* out;
    // Checks the file against the PNG the script saved itself.
    std::function<void(const SaveProgram&, const QString& out)> check;
};

void PrintTo(const SavedType& c, std::ostream* out) { *out << c.name; }

class EveryType : public SaveProgram, public ::testing::WithParamInterface<SavedType> {};

// One run makes both files: the script's own PNG and the one asked for with --save, which the
// case's check then compares. Both names are relative to the working directory, the test's folder.
// Standard error must be empty as well, so a mere notice fails the test too.
TEST_P(EveryType, ByTheExtension)
{
    WriteFigure("figure", 37);
    const BatchResult result = RunBatch({"--save", GetParam().out, "figure.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.toStdString();
    GetParam().check(*this, GetParam().out);
}

// Types differ in the pixel format they load as, so both pictures are brought to RGB32 before they
// are compared. A fatal assertion here returns from this function only, not from the test that
// called it.
void SamePixels(const SaveProgram& test, const QString& out, const QImage& saved)
{
    ASSERT_FALSE(saved.isNull()) << out.toStdString();
    EXPECT_EQ(
        DifferingPixels(
            saved.convertToFormat(QImage::Format_RGB32),
            QImage(test.dir.filePath("figure-own.png")).convertToFormat(QImage::Format_RGB32)),
        0);
}

INSTANTIATE_TEST_SUITE_P(
    Types, EveryType,
    ::testing::Values(SavedType{"PngWithItsHistory", "figure.png",
                                [](const SaveProgram& t, const QString& out) {
                                    SamePixels(t, out, QImage(t.dir.filePath(out)));
                                    EXPECT_EQ(EmbeddedScript(t.dir.filePath(out)),
                                              EmbeddedScript(t.dir.filePath("figure-own.png")));
                                }},
                      SavedType{"Bmp", "figure.bmp",
                                [](const SaveProgram& t, const QString& out) {
                                    SamePixels(t, out, QImage(t.dir.filePath(out)));
                                }},
                      SavedType{"Jpeg", "figure.jpeg",
                                [](const SaveProgram& t, const QString& out) {
                                    // JPEG is lossy, so its pixels cannot be expected to match;
                                    // only the type of the file is checked.
                                    EXPECT_EQ(QImageReader(t.dir.filePath(out)).format(), "jpeg");
                                }},
                      SavedType{"SvgWithItsHistory", "figure.svg",
                                [](const SaveProgram& t, const QString& out) {
                                    EXPECT_TRUE(t.Contents(out).contains("<svg"));
                                    EXPECT_EQ(EmbeddedScript(t.dir.filePath(out)),
                                              EmbeddedScript(t.dir.filePath("figure-own.png")));
                                }},
                      SavedType{"Pdf", "figure.pdf",
                                [](const SaveProgram& t, const QString& out) {
                                    EXPECT_TRUE(t.Contents(out).startsWith("%PDF-"));
                                }},
                      SavedType{"FilmEndingInThePicture", "figure.webp",
                                [](const SaveProgram& t, const QString& out) {
                                    // The film has to show more than its end, and its last frame
                                    // has to be exactly the picture the script saved.
                                    const FilmFrames film = DecodeFilmFile(t.dir.filePath(out));
                                    ASSERT_TRUE(film.decoded);
                                    EXPECT_GT(film.digests.size(), 2u);
                                    SamePixels(t, out, film.last);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// The numbers follow the scripts' places, not the successes: bad.txt leaves a gap at out-2.png and
// c.txt still gets out-3.png. The failure does not stop the scripts after it, but the whole run
// ends with status 1.
TEST_F(SaveProgram, SeveralScriptsAreNumberedAndOneThatFailsSavesNothing)
{
    WriteFigure("a", 30);
    // 1e400 is beyond the largest double, about 1.8e308. The bad line comes after START, so the
    // script fails when it has already begun to draw, and still no picture of it may be saved.
    Write("bad.txt", "N1=90\r\nSTART\r\nMSG=1e400\r\n");
    WriteFigure("c", 50);
    const BatchResult result =
        RunBatch({"--save", "out.png", "a.txt", "bad.txt", "c.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errors.startsWith("bad.txt:3: ")) << result.errors.toStdString();
    EXPECT_EQ(DifferingPixels(Picture("out-1.png"), Picture("a-own.png")), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("out-2.png")));
    EXPECT_EQ(DifferingPixels(Picture("out-3.png"), Picture("c-own.png")), 0);
}

TEST_F(SaveProgram, IntoAFolderByTheScriptsNamesStandardInputToo)
{
    WriteFigure("a", 30);
    WriteFigure("b", 50);
    // "out" has no extension and would be refused as a file name; it is taken as a folder only
    // because it exists before the run.
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    // The bytes of b.txt go in through standard input, so the program never learns that name and
    // saves stdin.png. The script's own SAVE line still leaves b-own.png to compare with.
    const BatchResult result =
        RunBatch({"--save", "out", "a.txt", "-"}, dir.path(), Contents("b.txt"));
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_EQ(DifferingPixels(Picture("out/a.png"), Picture("a-own.png")), 0);
    EXPECT_EQ(DifferingPixels(Picture("out/stdin.png"), Picture("b-own.png")), 0);
}

// A picture's script may not save, but the user's command may save its picture, here as vectors.
TEST_F(SaveProgram, ASavedPictureBecomesVectors)
{
    WriteFigure("a", 30);
    // This run, without --save, only makes a-own.png, the picture that the next run takes as its
    // script.
    ASSERT_EQ(RunBatch({"a.txt"}, dir.path()).exitCode, 0);
    const BatchResult result = RunBatch({"--save", "a.svg", "a-own.png"}, dir.path());
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // Equal histories show that the SVG was drawn from the script inside the PNG and carries it
    // on.
    EXPECT_EQ(EmbeddedScript(dir.filePath("a.svg")), EmbeddedScript(dir.filePath("a-own.png")));
}

TEST_F(SaveProgram, ANameRefusedRunsNoScript)
{
    WriteFigure("a", 30);
    const BatchResult result = RunBatch({"--save", "a.gif", "a.txt"}, dir.path());
    ASSERT_TRUE(result.finished);
    // Status 2 is for a command line that is refused; a script that fails gives 1.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.errors.contains("a.gif")) << result.errors.toStdString();
    // Had the script run, a-own.png would be here as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
}

// The film of a picture that kept only its first steps films those and says so.
TEST_F(SaveProgram, AFilmOfAHistoryCutShort)
{
    QByteArray script = "CLEAR\r\nCIRCLE=0\r\n";
    // The <= makes one message more than the limit, numbered from 0 to kMaxPictureSteps, so the
    // history is certain to be cut.
    for (std::size_t i = 0; i <= History::kMaxPictureSteps; ++i)
        script += "MSG=" + QByteArray::number(static_cast<qulonglong>(i)) + "\r\n";
    Write("long.txt", script);
    // Twice 40,001 messages: minutes under the thread sanitizer.
    const BatchResult result =
        RunBatch({"--save", "long.webp", "long.txt"}, dir.path(), {}, 600000);
    ASSERT_TRUE(result.finished);
    // Cutting the history is a notice, not a failure: the status stays 0 and the film is written.
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // The number is spelled out here, while the script above follows History::kMaxPictureSteps; a
    // change of the constant has to be made in this text too.
    EXPECT_TRUE(result.errors.startsWith("long.webp: 絵の記録が 40000 ステップを超えた"))
        << result.errors.toStdString();
    const FilmFrames film = DecodeFilmFile(dir.filePath("long.webp"));
    ASSERT_TRUE(film.decoded);
    EXPECT_FALSE(film.digests.empty());
}

}  // namespace
