// A picture someone else made is data: the script in it may set the drawing and draw, never
// write, print or wait. What it asked for beyond that is skipped and said once, in the title.

#include <QElapsedTimer>
#include <algorithm>
#include <tuple>

#include "document/FigureFiles.h"
#include "engine/FigureRecord.h"
#include "fixtures/Hostile.h"
#include "platform/printer/Printer.h"
#include "print/PrintMode.h"
#include "support/PrinterRecorder.h"
#include "support/ScriptFixture.h"

namespace {

class ReceivedPicture : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        recorder = UseRecordingPrinter();
    }

    // A picture whose text chunk holds the script.
    QString PictureWith(const std::string& script)
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setText(kScriptKey, QString::fromLatin1(script));
        QString path = dir.filePath("received.png");
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    platform::PrinterRecorder* recorder = nullptr;
};

TEST_F(ReceivedPicture, DrawsButNeverWritesPrintsOrWaits)
{
    const QString victim = dir.filePath("report.pdf");
    QFile existing(victim);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the user's own");
    existing.close();
    const QString png = PictureWith("SAVE=" + victim.toStdString() +
                                    "\r\nSAVE=../x.png\r\n"
                                    "SAVE=made.svg\r\nPRINTER=1\r\nPRINT\r\nSLEEP=2147483647\r\n"
                                    "N1=90\r\nCOLOR1=$0000FF\r\nSTART\r\nPRINT\r\nPRINTER=0\r\n");
    QElapsedTimer clock;
    clock.start();
    StartScript(png);
    ASSERT_TRUE(WaitSuspended(10000));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(errors.empty());
    // The drawing happened.
    EXPECT_EQ(SetForm1->Hasu1->Position(), 90);
    EXPECT_GT(DrawnFigure().SegmentCount(), 100u);
    // Nothing else did.
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "the user's own");
    EXPECT_FALSE(QFile::exists(dir.filePath("made.svg")));
    EXPECT_FALSE(QFile::exists(QFileInfo(dir.path() + "/../x.png").absoluteFilePath()));
    EXPECT_EQ(recorder->opens, 0);
    EXPECT_TRUE(recorder->printed.empty());
    EXPECT_FALSE(SetForm1->PrintCB->Checked());
    EXPECT_TRUE(MainForm->windowTitle().contains(QStringLiteral("行いませんでした")));
}

// An SVG's history is data in the same way.
TEST_F(ReceivedPicture, SvgHistoryOnlyDraws)
{
    const QString svg = dir.filePath("received.svg");
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:g=\"https://gearpen.github.io/ns/history\"><metadata><g:history>"
        "N1=80&#13;\nSAVE=written.png&#13;\nSLEEP=100000&#13;\nSTART&#13;\n"
        "</g:history></metadata></svg>\n");
    file.close();
    StartScript(svg);
    ASSERT_TRUE(WaitSuspended(10000));
    EXPECT_EQ(SetForm1->Hasu1->Position(), 80);
    EXPECT_FALSE(QFile::exists(dir.filePath("written.png")));
    EXPECT_TRUE(MainForm->windowTitle().contains(QStringLiteral("行いませんでした")));
}

// What a history keeps is what draws: a script's saves, prints and pauses never go into it.
TEST_F(ReceivedPicture, HistoryNeverHoldsWhatOnlyDraws)
{
    ASSERT_TRUE(
        RunScriptFile("PRINTER=1\r\nSAVE=a.png\r\nN1=90\r\nSTART\r\nPRINT\r\n"
                      "SLEEP=10\r\nPRINTER=0\r\nSAVE=b.png\r\nSAVE=b.svg\r\n"));
    ASSERT_TRUE(errors.empty());
    for (const char* name : {"b.png", "b.svg"}) {
        const std::optional<std::string> history = EmbeddedScript(dir.filePath(name));
        ASSERT_TRUE(history) << name;
        for (const char* key : {"SAVE", "PRINT", "SLEEP"})
            EXPECT_EQ(history->find(key), std::string::npos) << name << " " << key;
        EXPECT_NE(history->find("N1=90"), std::string::npos) << name;
    }
}

// The crafted pictures of every chunk type: each draws, then asks to write outside its folder, to
// print or to wait for ever, then changes the pen. The drawing happens, the rest never does.
struct Crafted {
    const char* name;
    const char* written;  // where its SAVE would write, or null
};

class CraftedPicture : public ReceivedPicture,
                       public ::testing::WithParamInterface<std::tuple<Crafted, const char*>> {};

TEST_P(CraftedPicture, DrawsAndSkipsTheRest)
{
    const auto& [crafted, chunk] = GetParam();
    if (crafted.written) QFile::remove(crafted.written);
    QElapsedTimer clock;
    clock.start();
    StartScript(HostilePath(QStringLiteral("%1-%2.png").arg(crafted.name, chunk)));
    ASSERT_TRUE(WaitSuspended(10000));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(SetForm1->Hasu1->Position(), 100);
    EXPECT_GT(DrawnFigure().SegmentCount(), 100u);
    if (crafted.written) {
        EXPECT_FALSE(QFile::exists(crafted.written)) << crafted.written;
    }
    EXPECT_EQ(recorder->opens, 0);
    EXPECT_TRUE(MainForm->windowTitle().contains(QStringLiteral("行いませんでした")));
}

const Crafted kCrafted[] = {
    {"save-absolute", "/tmp/gearpen-hostile-absolute.png"},
    {"save-parent", GEARPEN_HOSTILE_DIR "/../gearpen-hostile-parent.png"},
    {"save-nul", GEARPEN_HOSTILE_DIR "/gearpen-hostile.sh"},
    {"printer", nullptr},
    {"sleep", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Received, CraftedPicture,
                         ::testing::Combine(::testing::ValuesIn(kCrafted),
                                            ::testing::Values("tEXt", "zTXt", "iTXt")),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param).name) + "_" +
                                                std::get<1>(info.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The note is about the picture that script drew: once the user has cleared it and drawn a figure
// of their own, the title no longer speaks of it.
TEST_F(ReceivedPicture, TheNoteGoesWithThePicture)
{
    StartScript(PictureWith("N1=90\r\nSTART\r\nSAVE=again.png\r\n"));
    ASSERT_TRUE(WaitSuspended());
    ASSERT_TRUE(MainForm->windowTitle().contains(QStringLiteral("行いませんでした")));
    SetForm1->ClearBtn->click();
    ASSERT_TRUE(RunFigure());
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("ポルメリカ"));
}

// A few kilobytes of picture cannot make the program work for ever: more lines or more steps
// than any history the program writes end the picture there, with a message, and what came
// before stays drawn.
TEST_F(ReceivedPicture, LongerThanAnyHistoryStopsThere)
{
    struct Case {
        const char* file;
        const char* line;  // where it stops
    };
    for (const Case& c :
         {Case{"overlong-lines.png", "640033"}, Case{"overlong-steps.png", "40003"},
          Case{"two-million-clears.png", "40002"}, Case{"million-messages.png", "40002"}}) {
        SCOPED_TRACE(c.file);
        errors.clear();
        SetForm1->Hasu1->SetPosition(120);
        ASSERT_TRUE(BeginScriptNow(HostilePath(c.file)));
        ASSERT_TRUE(WaitSuspended());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(
            errors[0].text.contains(QString::fromLatin1(c.line) + " 行目から先は描きません"))
            << errors[0].text.toStdString();
        EXPECT_EQ(SetForm1->Hasu1->Position(), 120);
        EXPECT_FALSE(DrawState.ScriptActive);
    }
}

TEST_F(ReceivedPicture, OnlyDrawingSaysNothing)
{
    StartScript(PictureWith("N1=70\r\nMSG=hello\r\nSTART\r\n"));
    ASSERT_TRUE(WaitSuspended());
    EXPECT_EQ(SetForm1->Hasu1->Position(), 70);
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("ポルメリカ"));
}

}  // namespace
