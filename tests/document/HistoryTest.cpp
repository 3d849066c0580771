// The picture's history: every way a picture is made, by scripts and by the controls, during
// runs and between them, written as a script and drawn again straight through. The same picture,
// pixel for pixel, and the history drawn again writes itself again byte for byte.

#include <QMenuBar>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include "document/FigureFiles.h"
#include "document/HistoryScript.h"
#include "engine/FigureRecord.h"
#include "script/Interpreter.h"
#include "scriptfile/ScriptFile.h"
#include "support/ScriptFixture.h"

namespace {

class PictureHistory : public ScriptFixture {
protected:
    // Draws the script at once on the window thread.
    static void DrawNow(const std::string& script, ScriptTrust trust = ScriptTrust::Own)
    {
        ScriptFile file;
        ASSERT_TRUE(file.OpenBytes(script, "script"));
        RunScriptNow(file, trust, /*print=*/false);
    }

    // The history drawn again, after something else was drawn with another pen, other settings
    // and another pen position, so that nothing left from before can help it.
    static QImage Replay(const std::string& history)
    {
        DrawNow(
            "BG=$123456\r\nCLEAR\r\nN1=77\r\nN2=33\r\nINTERNAL=0\r\nPENW=6\r\nLIMIT=1.3\r\n"
            "COLOR1=$00FF00\r\nSEGMENTS=40\r\nSTART\r\nMSG=other\r\n");
        DrawNow(history, ScriptTrust::Picture);
        return DrawingBitmap->Image().copy();
    }

    // Records the picture and its history, saves it as a PNG, draws the history the PNG carries
    // again and compares. A picture that may have been cleared just before need not show a figure.
    void ExpectReplayedExactly(bool figureShown = true)
    {
        const QImage picture = DrawingBitmap->Image().copy();
        const std::string history = CurrentHistoryScript();
        if (figureShown) {
            ASSERT_NE(DifferingPixels(picture, Plain(picture.pixel(599, 599))), 0);
        }
        const QString png = dir.filePath("picture.png");
        SavePicture(png);
        const std::optional<std::string> carried = EmbeddedScript(png);
        ASSERT_TRUE(carried);
        EXPECT_EQ(*carried, history);
        const QString svg = dir.filePath("picture.svg");
        ExportVectors(svg);
        EXPECT_EQ(EmbeddedScript(svg), history);
        const QImage again = Replay(*carried);
        EXPECT_EQ(DifferingPixels(picture, again), 0) << history;
        EXPECT_EQ(CurrentHistoryScript(), history);
    }
};

struct MadeByScript {
    const char* name;
    const char* script;
};

void PrintTo(const MadeByScript& m, std::ostream* out) { *out << m.name; }

class ScriptPicture : public PictureHistory, public ::testing::WithParamInterface<MadeByScript> {};

const MadeByScript kScripts[] = {
    {"FiguresOverEachOther",
     "N1=120\r\nN2=45\r\nSTART\r\nN2=72\r\nINTERNAL=0\r\n"
     "COLOR1=$0000FF\r\nPENW=3\r\nSTART\r\n"},
    {"MessagesWithBlanks",
     "MSG=a message  with blanks\r\nN2=45\r\nSTART\r\nBG=$C0FFFF\r\nCLEAR\r\n"
     "MSG=  two  spaces\r\nN2=30\r\nSTART\r\nMSG=\x93\xfa\x96\x7b \x8c\xea\r\n"},
    {"BackgroundsAndGradations",
     "BG=$000080\r\nCLEAR\r\nGRAD=1\r\nCOLOR1=$00FFFF\r\n"
     "COLOR2=$FF00FF\r\nSTART\r\nGRAD=2\r\nN2=50\r\nPENPOS=80\r\n"
     "START\r\nBG=$FFFFFF\r\n"},
    {"CutRunsGoingOn",
     "SEGMENTS=300\r\nSTART\r\nCOLOR1=$0000FF\r\nPENW=4\r\nSEGMENTS=120\r\n"
     "RESUME\r\nLIMIT=2.5\r\nRESUME\r\nSTART\r\n"},
    {"RunGoingOnAfterAClear", "SEGMENTS=500\r\nSTART\r\nBG=$E0E0E0\r\nCLEAR\r\nRESUME\r\n"},
    {"NegativeLimitDrawsFromThePenBefore",
     "PENPOS=90\r\nSEGMENTS=77\r\nSTART\r\nCLEAR\r\n"
     "LIMIT=-0.25\r\nSTART\r\n"},
    {"NegativeWidthKeepsThePen",
     "PENW=5\r\nSEGMENTS=50\r\nSTART\r\nCLEAR\r\nPENW=-2\r\n"
     "START\r\n"},
    // A LF within a line stays in its message; a double-byte character cut in two at the value's
    // 100th byte, and a control character, are bytes no text format holds as they are.
    {"MessagesThatAreNotPlainText",
     "MSG=one\ntwo\r\nSTART\r\nMSG=a\x01\x02b\r\nMSG=\r\n"
     "MSG=0123456789012345678901234567890123456789012345678901234567890123456789"
     "01234567890123456789012345678\x93\xfa\r\n"},
};

TEST_P(ScriptPicture, DrawnAgainFromItsHistory)
{
    ASSERT_TRUE(RunScriptFile(GetParam().script));
    ASSERT_TRUE(errors.empty()) << errors.front().text.toStdString();
    ExpectReplayedExactly();
}

INSTANTIATE_TEST_SUITE_P(History, ScriptPicture, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureHistory, TheRosetteExampleDrawnAgain)
{
    StartScript(std::string(EXAMPLES_DIR "/rosette.txt"));
    ASSERT_TRUE(WaitSuspended(30000));
    ExpectReplayedExactly();
}

// The user at the controls: a run stopped halfway, the pen colour changed, the run resumed, the
// line width changed while it draws slowly, a clear in a new background, another run.
TEST_F(PictureHistory, DrawingThroughTheControls)
{
    SetForm1->Hasu1->SetPosition(130);
    SetForm1->Hasu2->SetPosition(53);
    SetForm1->StartBtn->click();
    ASSERT_TRUE(RunEventsUntil([] { return DrawnFigure().SegmentCount() > 800; }));
    SetForm1->StopBtn->click();
    ASSERT_TRUE(WaitSuspended());

    DrawState.PenColor1 = 0x0000C0;
    SetForm1->Panel1->SetFace(0x0000C0);
    SetForm1->ScrollBar1->SetPosition(0);
    const std::size_t before = DrawnFigure().SegmentCount();
    SetForm1->StartBtn->click();
    ASSERT_TRUE(RunEventsUntil([&] { return DrawnFigure().SegmentCount() > before + 5; }));
    SetForm1->Edit4->SetText("4");
    ASSERT_TRUE(RunEventsUntil([&] { return DrawnFigure().SegmentCount() > before + 12; }));
    SetForm1->StopBtn->click();
    ASSERT_TRUE(WaitSuspended());

    SetForm1->ScrollBar1->SetPosition(30);
    SetForm1->StartBtn->click();
    ASSERT_TRUE(WaitSuspended());
    ExpectReplayedExactly();

    DrawState.BackColor = 0xFFE0C0;
    SetForm1->Panel3->SetFace(0xFFE0C0);
    ClearDrawing();
    ResetDrawing();
    SetForm1->PenPos->SetPosition(20);
    ASSERT_TRUE(RunFigure());
    ExpectReplayedExactly();
}

// Changes of every kind while a run draws, at random moments: from the event loop between
// segments and from inside the refreshes, where the window thread handles waiting events.
class ChangesDuringARun : public PictureHistory, public ::testing::WithParamInterface<int> {};

TEST_P(ChangesDuringARun, TakeEffectWhereTheHistorySays)
{
    QRandomGenerator random(static_cast<quint32>(GetParam()));
    SetForm1->ScrollBar1->SetPosition(GetParam() % 2 ? 1 : 30);
    SetForm1->AutoLimit->SetChecked(false);
    SetForm1->DrawRange->SetText("40");
    int changes = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        ++changes;
        switch (random.bounded(7)) {
        case 0: {
            const Color c = random.generate() & 0xFFFFFF;
            DrawState.PenColor1 = c;
            SetForm1->Panel1->SetFace(c);
            break;
        }
        case 1: SetForm1->Edit4->SetText(QString::number(random.bounded(1, 5))); break;
        case 2: SetForm1->Hasu2->SetPosition(random.bounded(20, 90)); break;
        case 3:
            SetForm1->GradModeList->SetItemIndex(random.bounded(3));
            SetForm1->GradModeListChange();
            break;
        case 4: SetForm1->PenPos->SetPosition(random.bounded(10, 80)); break;
        case 5: SetForm1->DrawRange->SetText(QString::number(random.bounded(20, 60))); break;
        case 6: {
            // A new background, as its panel sets it: the picture wiped, the run restarted.
            const Color c = random.generate() & 0xFFFFFF;
            DrawState.BackColor = c;
            SetForm1->Panel3->SetFace(c);
            ClearDrawing();
            ResetDrawing();
            break;
        }
        }
    });
    user.start(1);
    SetForm1->StartBtn->click();
    ASSERT_TRUE(RunEventsUntil([&] { return changes > 60; }));
    SetForm1->StopBtn->click();
    ASSERT_TRUE(WaitSuspended());
    user.stop();
    ExpectReplayedExactly(/*figureShown=*/false);
}

INSTANTIATE_TEST_SUITE_P(History, ChangesDuringARun, ::testing::Range(1, 7));

using UndoRedo = PictureHistory;

// Figures that set everything they draw with, so that they draw the same from any state.
constexpr char kFirstTwo[] =
    "BG=$F0F0F0\r\nCLEAR\r\nLIMIT=AUTO\r\nGRAD=0\r\nN1=140\r\n"
    "N2=45\r\nINTERNAL=1\r\nPENPOS=50\r\nPENW=1\r\nCOLOR1=$000000\r\n"
    "START\r\nN2=70\r\nINTERNAL=0\r\nCOLOR1=$0000FF\r\nSTART\r\n";
constexpr char kThird[] = "N2=33\r\nPENW=3\r\nCOLOR1=$008000\r\nSTART\r\n";

TEST(HistorySteps, UndoRedoAndTheBoundOfAPicture)
{
    // Without checkpoints: nothing here draws.
    History history(CheckpointLimits{.maxBytes = 0});
    FigureSettings settings;
    RunPart part;
    part.segments = 10;
    history.AddClear(kBlue, 1, settings);
    for (int i = 0; i < 3; ++i) {
        part.settings.fixedTeeth = i + 1;
        history.AddPart(part);
    }
    ASSERT_EQ(history.PictureSteps().size(), 4u);
    settings.fixedTeeth = 99;
    EXPECT_EQ(history.Undo(settings).fixedTeeth, 3);  // the settings of the part taken away
    EXPECT_EQ(history.Undo(settings).fixedTeeth, 2);
    EXPECT_EQ(history.PictureSteps().size(), 2u);
    EXPECT_EQ(history.Redo().fixedTeeth, 3);
    EXPECT_EQ(history.Redo().fixedTeeth, 99);  // back at the newest: the settings of then
    EXPECT_FALSE(history.CanRedo());
    history.Undo(settings);
    history.AddPart(part);  // a new step after an undo ends the redo
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.PictureSteps().size(), 4u);

    // A picture of too many steps stops being recorded until the next clear.
    for (std::size_t i = 0; i < History::kMaxPictureSteps; ++i) history.AddPart(part);
    EXPECT_FALSE(history.Complete());
    EXPECT_EQ(history.PictureSteps().size(), History::kMaxPictureSteps);
    history.AddClear(kWhite, 1, settings);
    EXPECT_TRUE(history.Complete());
    EXPECT_EQ(history.PictureSteps().size(), 1u);
    // While paused, nothing is recorded.
    history.Pause(true);
    history.AddPart(part);
    history.Pause(false);
    EXPECT_EQ(history.PictureSteps().size(), 1u);
}

TEST_F(UndoRedo, TheLastFigureGoesAndComesBack)
{
    // Drawn by the worker, as the user sees them drawn; then each set again straight through.
    ASSERT_TRUE(RunScriptFile(std::string(kFirstTwo) + kThird));
    const QImage drawn = DrawingBitmap->Image().copy();
    DrawNow(kFirstTwo);
    const QImage two = DrawingBitmap->Image().copy();
    DrawNow(kThird);
    const QImage three = DrawingBitmap->Image().copy();
    ASSERT_EQ(DifferingPixels(drawn, three), 0);
    ASSERT_NE(DifferingPixels(two, three), 0);

    SetForm1->PenPos->SetPosition(77);  // a change after the last figure, not a step
    MainForm->Undo1->trigger();
    EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), two), 0);
    // The controls hold the settings of the figure taken away.
    EXPECT_EQ(SetForm1->Hasu2->Position(), 33);
    EXPECT_EQ(SetForm1->PenPos->Position(), 50);
    EXPECT_EQ(SetForm1->Edit4->Text(), "3.00");

    MainForm->Redo1->trigger();
    EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), three), 0);
    EXPECT_EQ(SetForm1->PenPos->Position(), 77);

    // Undo of a clear brings back the picture before it.
    SetForm1->ClearBtn->click();
    ASSERT_TRUE(RunEventsUntil([] { return DrawnFigure().SegmentCount() == 0; }));
    MainForm->Undo1->trigger();
    EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), three), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(UndoRedo, EditMenuAndItsKeysFromEitherWindow)
{
    QStringList menus;
    for (const QAction* menu : MainForm->MainMenu1->actions()) menus << menu->text();
    EXPECT_EQ(menus, QStringList({"ファイル", "編集", "表示", "ヘルプ"}));
    EXPECT_EQ(MainForm->Undo1->text(), QStringLiteral("元に戻す"));
    EXPECT_EQ(MainForm->Redo1->text(), QStringLiteral("やり直し"));

    DrawNow(kFirstTwo);
    const QImage two = DrawingBitmap->Image().copy();
    DrawNow(kThird);
    const QImage three = DrawingBitmap->Image().copy();
    struct Press {
        QWidget* window;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        const QImage* result;
    };
    for (const Press& press :
         {Press{SetForm1, Qt::ControlModifier, Qt::Key_Z, &two},
          Press{SetForm1, Qt::ControlModifier, Qt::Key_Y, &three},
          Press{MainForm, Qt::ControlModifier, Qt::Key_Z, &two},
          Press{MainForm, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, &three}}) {
        press.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(press.window));
        QTest::keyClick(press.window, press.key, press.modifiers);
        EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), *press.result), 0)
            << press.window->windowTitle().toStdString() << " " << press.key;
    }
}

TEST_F(UndoRedo, DuringARunStopsItFirstAndTakesAwayWhatItDrew)
{
    DrawNow(kFirstTwo);
    const QImage two = DrawingBitmap->Image().copy();
    SetForm1->Hasu2->SetPosition(71);
    SetForm1->ScrollBar1->SetPosition(1);
    SetForm1->StartBtn->click();
    ASSERT_TRUE(RunEventsUntil([] { return DrawnFigure().SegmentCount() > 3000; }));
    MainForm->Undo1->trigger();
    ASSERT_TRUE(WaitSuspended());
    EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), two), 0);
    // A new step after an undo ends what could be redone.
    DrawNow("PENPOS=10\r\nSTART\r\n");
    const QImage other = DrawingBitmap->Image().copy();
    MainForm->Redo1->trigger();
    EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), other), 0);
}

}  // namespace
