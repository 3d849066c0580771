// Undo and redo from the checkpoints kept in memory: exact as a fresh run of the history that
// remains, over long random sequences with checkpoints few and close together, so that undos
// cross them, start from thinned ones and from the records of pictures cleared away; and an undo
// draws again only the steps after the nearest checkpoint.

#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include "document/HistoryScript.h"
#include "document/SettingsLines.h"
#include "engine/FigureRecord.h"
#include "script/Interpreter.h"
#include "scriptfile/ScriptFile.h"
#include "support/ScriptFixture.h"

namespace {

constexpr std::size_t kPictureBytes = std::size_t{kPictureSize} * kPictureSize * 4;

void DrawNow(const std::string& script, ScriptTrust trust = ScriptTrust::Own)
{
    ScriptFile file;
    ASSERT_TRUE(file.OpenBytes(script, "script"));
    RunScriptNow(file, trust, /*print=*/false);
}

bool SameLayers(const std::vector<FigureLayer>& a, const std::vector<FigureLayer>& b)
{
    // As the record says them: a negative line width is the pen the picture kept, as drawing
    // again writes it.
    const auto samePart = [](const std::optional<FigurePart>& x,
                             const std::optional<FigurePart>& y) {
        return x.has_value() == y.has_value() &&
               (!x || PartTitle(x->settings, x->penWidth) == PartTitle(y->settings, y->penWidth));
    };
    const auto sameMessage = [](const std::optional<FigureMessage>& x,
                                const std::optional<FigureMessage>& y) {
        return x.has_value() == y.has_value() &&
               (!x || (x->text == y->text && x->at == y->at && x->band == y->band));
    };
    return std::ranges::equal(a, b, [&](const FigureLayer& x, const FigureLayer& y) {
        return samePart(x.part, y.part) && x.strokes == y.strokes &&
               sameMessage(x.message, y.message);
    });
}

// What the picture is after a move: its pixels, its record and its history.
struct Made {
    QImage picture;
    std::vector<FigureLayer> layers;
    std::string history;
};

Made Now()
{
    return {DrawingBitmap->Image().copy(), DrawnFigure().Layers(), CurrentHistoryScript()};
}

class UndoFromCheckpoints : public ScriptFixture {
protected:
    // Checkpoints for a few pictures only, one every few steps.
    static void KeepFew(std::size_t pictures, std::int64_t work)
    {
        PictureHistory().Kept().SetLimits(
            {.maxBytes = pictures * kPictureBytes + 4096, .workBetween = work});
    }

    // A fresh run of `made`'s history, after something else was drawn with other settings.
    static void ExpectFreshRunGives(const Made& made, const char* what)
    {
        {
            const UnseenDrawing unseen;
            DrawNow(
                "BG=$123456\r\nCLEAR\r\nN1=77\r\nN2=33\r\nPENW=6\r\nLIMIT=1.3\r\n"
                "COLOR1=$00FF00\r\nSEGMENTS=40\r\nSTART\r\nMSG=other\r\n");
            DrawNow(made.history, ScriptTrust::Picture);
        }
        EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), made.picture), 0) << what;
        EXPECT_TRUE(SameLayers(DrawnFigure().Layers(), made.layers)) << what;
        EXPECT_EQ(CurrentHistoryScript(), made.history) << what;
    }

    // One step of a made-up picture: parts cut short and going on, in every pen, messages,
    // now and then a clear in a new background.
    static std::string RandomStep(QRandomGenerator& random)
    {
        const auto hex = [&random] { return Hex(random.generate() & 0xFFFFFF); };
        const auto count = [&random](int low, int high) {
            return std::to_string(random.bounded(low, high));
        };
        switch (random.bounded(10)) {
        case 0: return "MSG=step " + count(0, 1000) + "\r\n";
        case 1: return "BG=" + hex() + "\r\nCLEAR\r\n";
        case 2:
            return "SEGMENTS=" + count(5, 60) + "\r\nSTART\r\nCOLOR1=" + hex() +
                   "\r\nSEGMENTS=" + count(5, 60) + "\r\nRESUME\r\n";
        case 3:
            return "SEGMENTS=" + count(5, 60) +
                   "\r\nSTART\r\nMSG=between\r\nSEGMENTS=" + count(5, 60) + "\r\nRESUME\r\n";
        case 4:
            return "PENW=-1\r\nN2=" + count(20, 90) + "\r\nSEGMENTS=" + count(5, 60) +
                   "\r\nSTART\r\n";
        case 5:
            return "GRAD=" + count(0, 3) + "\r\nCOLOR2=" + hex() + "\r\nSEGMENTS=" + count(5, 60) +
                   "\r\nSTART\r\n";
        default:
            return "PENW=" + count(0, 4) + "\r\nN2=" + count(20, 90) +
                   "\r\nPENPOS=" + count(10, 80) + "\r\nCOLOR1=" + hex() +
                   "\r\nSEGMENTS=" + count(5, 60) + "\r\nSTART\r\n";
        }
    }
};

class LongSequence : public UndoFromCheckpoints, public ::testing::WithParamInterface<int> {};

TEST_P(LongSequence, EveryUndoAndRedoIsAFreshRunOfTheRest)
{
    QRandomGenerator random(static_cast<quint32>(GetParam()));
    KeepFew(/*pictures=*/4, /*work=*/80);
    DrawNow("BG=$FFFFFF\r\nCLEAR\r\nN1=130\r\nLIMIT=AUTO\r\n");
    for (int i = 0; i < 150; ++i) DrawNow(RandomStep(random));

    std::vector<std::pair<std::string, Made>> made;
    for (int move = 0; move < 240; ++move) {
        std::string what;
        const int kind = random.bounded(20);
        if (kind < 9) {
            const int steps = random.bounded(1, 12);
            for (int i = 0; i < steps; ++i) MainForm->Undo1->trigger();
            what = "undo " + std::to_string(steps);
        } else if (kind < 17) {
            const int steps = random.bounded(1, 8);
            for (int i = 0; i < steps; ++i) MainForm->Redo1->trigger();
            what = "redo " + std::to_string(steps);
        } else {
            DrawNow(RandomStep(random));
            what = "new step";
        }
        if (move % 8 == 7) made.emplace_back(std::to_string(move) + ": " + what, Now());
        ASSERT_LE(PictureHistory().Kept().Bytes(), 4 * kPictureBytes + 4096);
    }
    ASSERT_TRUE(errors.empty()) << errors.front().text.toStdString();
    for (const auto& [what, state] : made) ExpectFreshRunGives(state, what.c_str());
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, LongSequence, ::testing::Values(1, 2, 3));

// An undo draws again what lies after the nearest checkpoint, not the picture's whole history:
// here a few lines of a history of a hundred steps.
TEST_F(UndoFromCheckpoints, UndoDrawsOnlyTheLastSteps)
{
    KeepFew(/*pictures=*/4, /*work=*/600);
    std::string script = "BG=$FFFFFF\r\nCLEAR\r\nN1=150\r\nLIMIT=AUTO\r\n";
    for (int i = 0; i < 50; ++i)
        script += "ANG1=" + std::to_string(i * 7 - 180) + "\r\nMSG=" + std::to_string(i) +
                  "\r\nSTART\r\n";
    DrawNow(script);
    MainForm->Undo1->trigger();
    MainForm->Undo1->trigger();
    const Made two = Now();
    MainForm->Undo1->trigger();
    int lines = 0;
    SetLineObserver([&lines](std::string_view, const ScriptLine&, Obeyed) { ++lines; });
    MainForm->Undo1->trigger();
    SetLineObserver(nullptr);
    EXPECT_LT(lines, 60);
    MainForm->Redo1->trigger();
    MainForm->Redo1->trigger();
    EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), two.picture), 0);
    ExpectFreshRunGives(two, "two undone");
}

// Undoing a clear brings back the picture before it from its own checkpoints and the record kept
// with them; without room for either, from the picture's clear. Redone, the clear and what came
// after it are back.
TEST_F(UndoFromCheckpoints, UndoOfAClearComesBackWithItsRecord)
{
    for (const std::size_t room : {4 * kPictureBytes + (std::size_t{1} << 20), kPictureBytes / 2}) {
        SCOPED_TRACE(room);
        PictureHistory().Kept().SetLimits({.maxBytes = room, .workBetween = 500});
        DrawNow(
            "BG=$FFFFFF\r\nCLEAR\r\nN1=140\r\nLIMIT=AUTO\r\nSTART\r\nMSG=first\r\n"
            "N2=71\r\nSTART\r\nN2=33\r\nSEGMENTS=300\r\nSTART\r\n");
        const Made before = Now();
        DrawNow("BG=$0000C0\r\nCLEAR\r\nN2=50\r\nSTART\r\n");
        const Made after = Now();
        MainForm->Undo1->trigger();
        MainForm->Undo1->trigger();
        EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), before.picture), 0);
        EXPECT_TRUE(SameLayers(DrawnFigure().Layers(), before.layers));
        MainForm->Redo1->trigger();
        MainForm->Redo1->trigger();
        EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), after.picture), 0);
        EXPECT_TRUE(SameLayers(DrawnFigure().Layers(), after.layers));
        EXPECT_LE(PictureHistory().Kept().Bytes(), room);
    }
    EXPECT_TRUE(errors.empty());
}

// An undo that draws for long handles the windows' events as it goes, the windows taking no input
// meanwhile: a click on ｽﾀｰﾄ in the middle of it starts nothing, and the picture comes out as the
// history says.
TEST_F(UndoFromCheckpoints, HandlesEventsAndTakesNoInputWhileItDraws)
{
    PictureHistory().Kept().SetLimits({.maxBytes = 0});
    DrawNow("BG=$FFFFFF\r\nCLEAR\r\nN1=150\r\nLIMIT=2000\r\nSTART\r\nMSG=after\r\n");
    MainForm->Undo1->trigger();
    const Made undone = Now();
    MainForm->Redo1->trigger();
    bool handled = false;
    bool enabled = true;
    QTimer::singleShot(10, [&] {
        handled = true;
        enabled = SetForm1->isEnabled();
        QTest::mouseClick(SetForm1->StartBtn, Qt::LeftButton);
    });
    MainForm->Undo1->trigger();
    EXPECT_TRUE(handled);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(SetForm1->isEnabled());
    RunEventsUntil([] { return false; }, 50);
    EXPECT_TRUE(Thread1->Suspended());
    EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), undone.picture), 0);
}

}  // namespace
