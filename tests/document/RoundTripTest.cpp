// Settings -> saved script -> the program run with it: the same picture, pixel for pixel. And a
// saved PNG -> the script it carries -> the same picture, in a new program and as the script
// argument itself.

#include <sys/stat.h>

#include "document/FigureFiles.h"
#include "document/SettingsScript.h"
#include "support/ProgramRun.h"
#include "support/ScriptFixture.h"

namespace {

struct Settings {
    const char* name;
    int fixed, moving;
    bool inside;
    int pen, angle1, angle2;
    const char* limit;  // nullptr: automatic
    int gradation;
    const char* lineWidth;
    bool gears;
    Color back, color1, color2;
};

const Settings kSettings[] = {
    {"InsideAutomatic", 120, 45, true, 30, 0, 0, nullptr, 0, "1", true, kWhite, kBlack, kGreen},
    {"OutsideFixedLimit", 90, 37, false, 50, 30, -45, "2.5", 0, "1", true, kBlack, 0x00FFFF,
     kGreen},
    {"NormalGradationWidePen", 100, 40, true, 35, 0, 90, nullptr, 1, "3", true, 0xC0FFFF, kRed,
     kBlue},
    {"BackAndForthGradationGearsOff", 80, 30, false, 20, 180, 10, "1.75", 2, "2.5", false, kWhite,
     kBlue, kRed},
    {"WidthThatTwoDecimalsWouldRoundUp", 70, 21, true, 40, -90, 0, "1", 0, "1.499", true, 0x336699,
     kWhite, kGreen},
};

void PrintTo(const Settings& s, std::ostream* out) { *out << s.name; }

class RoundTrip : public ScriptFixture, public ::testing::WithParamInterface<Settings> {
protected:
    // The settings as the user makes them in the control window, then a run from a clear.
    static QImage DrawInProgram(const Settings& s)
    {
        SetForm1->Internal->SetChecked(s.inside);
        SetForm1->Hasu1->SetPosition(s.fixed);
        SetForm1->Hasu2->SetPosition(s.moving);
        SetForm1->PenPos->SetPosition(s.pen);
        SetForm1->StartAngle1->SetPosition(s.angle1);
        SetForm1->StartAngle2->SetPosition(s.angle2);
        SetForm1->AutoLimit->SetChecked(!s.limit);
        if (s.limit) SetForm1->DrawRange->SetText(s.limit);
        SetForm1->GradModeList->SetItemIndex(s.gradation);
        SetForm1->GradModeListChange();
        DrawState.PenColor1 = s.color1;
        DrawState.PenColor2 = s.color2;
        DrawState.BackColor = s.back;
        SetForm1->Edit4->SetText(s.lineWidth);
        SetForm1->DrawFlag1->SetChecked(s.gears);
        ClearDrawing();
        ResetDrawing();
        EXPECT_TRUE(RunFigure());
        return DrawingBitmap->Image().copy();
    }
};

TEST_P(RoundTrip, SavedScriptDrawsTheSamePicture)
{
    const QImage drawn = DrawInProgram(GetParam());
    const QImage again = PictureOfProgramRun(dir.path(), SettingsScript());
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(DifferingPixels(drawn, again), 0);
    EXPECT_NE(DifferingPixels(drawn, Plain(drawn.pixel(0, 0))), 0);  // a figure was drawn
}

INSTANTIATE_TEST_SUITE_P(Settings, RoundTrip, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

using SavedPicture = RoundTrip;

TEST_F(SavedPicture, CarriesTheScriptThatDrawsItAgain)
{
    const QImage drawn = DrawInProgram(kSettings[2]);
    const QString png = dir.filePath("figure.png");
    SavePicture(png);
    const QImage saved = QImage(png).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(DifferingPixels(drawn, saved), 0);

    const std::optional<std::string> script = EmbeddedScript(png);
    ASSERT_TRUE(script);
    const QImage again = PictureOfProgramRun(dir.path(), *script);
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(DifferingPixels(saved, again), 0);
}

// The worker opens a script only when it is first resumed: the PNG is saved before any run.
TEST_F(SavedPicture, AsTheScriptArgumentDrawsItsFigureAgain)
{
    SetForm1->Hasu1->SetPosition(110);
    SetForm1->Hasu2->SetPosition(33);
    SetForm1->Edit4->SetText("2");
    DrawState.BackColor = 0x404040;
    DrawState.PenColor1 = 0x00FFFF;
    const QString png = dir.filePath("settings.png");
    SavePicture(png);
    SetForm1->Hasu2->SetPosition(70);

    StartScript(png);
    ASSERT_TRUE(WaitSuspended());
    EXPECT_EQ(SetForm1->Hasu2->Position(), 33);
    // Last, since the thread sanitizer allows no new threads after a process is started.
    const QImage again = PictureOfProgramRun(dir.path(), *EmbeddedScript(png));
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(DifferingPixels(again, DrawingBitmap->Image()), 0);
}

// Named like a picture, a FIFO is neither read for a script nor waited on.
TEST_F(SavedPicture, FifoNamedLikeOneIsNoScript)
{
    const QString fifo = dir.filePath("waits.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(EmbeddedScript(fifo));
    StartScript(fifo);
    ASSERT_TRUE(WaitSuspended(5000));
    EXPECT_FALSE(DrawState.ScriptActive);
}

TEST_F(SavedPicture, OnlyPngCarriesAScript)
{
    for (const char* name : {"figure.jpg", "figure.bmp"}) {
        const QString path = dir.filePath(name);
        SavePicture(path);
        EXPECT_FALSE(QImage(path).isNull()) << name;
        EXPECT_FALSE(EmbeddedScript(path)) << name;
    }
    EXPECT_FALSE(EmbeddedScript(WriteScript("N1=50\r\n")));
}

}  // namespace
