// A file handed to the program to run is what its bytes say, decided from the one descriptor its
// script is read from: a picture only draws, and a file named as a picture that is none is
// refused, never obeyed as the user's own script, whatever it asks for. Here as the window
// program opens its argument; the menu, the drop, batch mode and the real program on a display
// in their own tests.

#include <cctype>
#include <cstdio>

#include "document/FigureFiles.h"
#include "document/PngText.h"
#include "platform/printer/Printer.h"
#include "print/PrintMode.h"
#include "support/OpenGate.h"
#include "support/PngPictures.h"
#include "support/PrinterRecorder.h"
#include "support/ScriptFixture.h"
#include "support/SvgWithHistory.h"

namespace {

// What a stranger's file asks of the user's trust.
constexpr char kAsks[] = "SAVE=written.png\r\nPRINTER=1\r\nPRINT\r\nN1=77\r\n";
// A true SVG that a viewer shows, with those lines in a comment.
const std::string kSvgWithLines =
    std::string(
        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" "
        "height=\"8\"><!--\r\n") +
    kAsks + "--><rect width=\"8\" height=\"8\" fill=\"red\"/></svg>\n";

class FileToRun : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        recorder = UseRecordingPrinter();
    }

    // Runs the file as the window program runs its argument.
    void Run(const QString& path)
    {
        StartScript(path);
        ASSERT_TRUE(WaitSuspended());
    }
    bool Obeyed() const
    {
        return SetForm1->Hasu1->Position() == 77 || QFile::exists(dir.filePath("written.png")) ||
               recorder->opens > 0;
    }
    QString Refusal(const QString& path) const
    {
        return QStringLiteral("\"%1\" は設定のスクリプトを含む画像ではありません.").arg(path);
    }

    platform::PrinterRecorder* recorder = nullptr;
};

struct Named {
    const char* name;
    const std::string* bytes;
};

const std::string kPlain = kAsks;

void PrintTo(const Named& named, std::ostream* out) { *out << named.name; }

class NothingToRun : public FileToRun, public ::testing::WithParamInterface<Named> {};

TEST_P(NothingToRun, IsRefusedAndNothingItAsksIsDone)
{
    const QString path = WriteScript(*GetParam().bytes, GetParam().name);
    Run(path);
    EXPECT_FALSE(Obeyed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, Refusal(path));
    EXPECT_FALSE(DrawState.ScriptActive);
}

// Named as one of the types the program writes, in any case; a true SVG with the lines in a
// comment, whatever its name says.
const Named kNothingToRun[] = {
    {"holiday.png", &kPlain},       {"HOLIDAY.PNG", &kPlain},       {"pretty.png", &kSvgWithLines},
    {"pretty.svg", &kSvgWithLines}, {"pretty.txt", &kSvgWithLines}, {"photo.jpg", &kPlain},
    {"photo.Jpeg", &kPlain},        {"scan.bmp", &kPlain},          {"paper.pdf", &kPlain},
    {"film.webp", &kPlain},         {"drawing.Svg", &kPlain},
};

INSTANTIATE_TEST_SUITE_P(Files, NothingToRun, ::testing::ValuesIn(kNothingToRun),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + "_" + std::to_string(info.index);
                         });

class OwnScript : public FileToRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(OwnScript, KeepsAnyOtherName)
{
    Run(WriteScript(kPlain, GetParam()));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(SetForm1->Hasu1->Position(), 77);
    EXPECT_TRUE(QFile::exists(dir.filePath("written.png")));
    EXPECT_EQ(recorder->opens, 1);
}

INSTANTIATE_TEST_SUITE_P(Names, OwnScript,
                         ::testing::Values("notes.txt", "run", "holiday.png.txt", "pngs"),
                         [](const auto& info) { return "Name" + std::to_string(info.index); });

// A picture saved here stays one under any name: its history draws, and what it asks beyond
// drawing is skipped.
class PictureByItsBytes : public FileToRun, public ::testing::WithParamInterface<Named> {};

const std::string kHistory = "N1=66\r\nSAVE=written.png\r\nSTART\r\n";

const std::string kPngWithHistory = PngWithScript(kHistory);
const std::string kSvgWithHistory = SvgWithHistory(kHistory).toStdString();

TEST_P(PictureByItsBytes, OnlyDrawsWhateverItsName)
{
    Run(WriteScript(*GetParam().bytes, GetParam().name));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(SetForm1->Hasu1->Position(), 66);
    EXPECT_FALSE(QFile::exists(dir.filePath("written.png")));
    EXPECT_TRUE(MainForm->windowTitle().contains(QStringLiteral("行いませんでした")));
}

const Named kPicturesByTheirBytes[] = {
    {"drawing.txt", &kSvgWithHistory},
    {"drawing", &kSvgWithHistory},
    {"photo.txt", &kPngWithHistory},
    {"photo.svg", &kPngWithHistory},
};

INSTANTIATE_TEST_SUITE_P(Files, PictureByItsBytes, ::testing::ValuesIn(kPicturesByTheirBytes),
                         [](const auto& info) { return "File" + std::to_string(info.index); });

// The SVG is renamed away while it is being opened, so that a second look at the path finds
// nothing there: what was opened is still an SVG, and never the user's own script.
TEST_F(FileToRun, SvgRenamedAwayWhileItOpensStaysAPicture)
{
    const QString path = WriteScript(kSvgWithLines, "race.svg");
    const std::string from = QFile::encodeName(path).toStdString();
    const std::string away = QFile::encodeName(dir.filePath("away.svg")).toStdString();
    OpenGate gate(from, [&] { std::rename(from.c_str(), away.c_str()); });
    if (!gate.Armed()) GTEST_SKIP() << gate.reason;
    Run(path);
    EXPECT_TRUE(gate.Acted());
    EXPECT_FALSE(Obeyed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, Refusal(path));
}

}  // namespace
