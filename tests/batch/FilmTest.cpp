// The film of a picture's making, decoded by libwebp's own decoder, against what the window shows.
// Batch mode draws a script and saves its final picture twice: a PNG, which carries the picture's
// history, and with --save the film, made by replaying that history. The window then draws the
// history with its worker, from the start-up settings, and what it shows there, frame by frame, is
// what every frame of the film must be: each refresh of a run, and the picture at the end of each
// pass of lines that showed anything.

#include <QFile>
#include <algorithm>
#include <cmath>
#include <string>

#include "BatchRun.h"
#include "document/FigureFiles.h"
#include "document/FilmPlan.h"
#include "script/FilmReplay.h"
#include "support/FilmFrames.h"
#include "support/ScriptFixture.h"

namespace {

// What the window shows while it is watched, as a film takes it.
class ShownFrames {
public:
    ShownFrames()
        : present_(hooks::PresentOnClient.Installed()), pass_(hooks::RunScript.Installed())
    {
        hooks::PresentOnClient = [this](int x, int y, const QImage& picture,
                                        const platform::Damage& changed) {
            present_(x, y, picture, changed);
            // A paint shows again what was shown.
            if (MainForm->Client->Painting()) return;
            if (passing_)
                shownInPass_ = true;
            else
                Take(picture, /*refresh=*/true);
        };
        hooks::RunScript = [this] {
            passing_ = true;
            pass_();
            passing_ = false;
            if (std::exchange(shownInPass_, false)) Take(DisplayBitmap->Image(), false);
        };
    }
    ~ShownFrames()
    {
        hooks::PresentOnClient = present_;
        hooks::RunScript = pass_;
    }
    ShownFrames(const ShownFrames&) = delete;
    ShownFrames& operator=(const ShownFrames&) = delete;

    std::vector<std::size_t> frames;
    std::vector<std::size_t> refreshes;

private:
    void Take(const QImage& picture, bool refresh)
    {
        frames.push_back(Digest(picture));
        if (refresh) refreshes.push_back(frames.back());
    }

    std::function<void(int, int, const QImage&, const platform::Damage&)> present_;
    std::function<void()> pass_;
    bool passing_ = false;
    bool shownInPass_ = false;
};

struct Making {
    const char* name;
    std::string script;
    bool sampled = false;
};

void PrintTo(const Making& making, std::ostream* out) { *out << making.name; }

constexpr char kDefaultFigure[] = "N1=181\r\nN2=60\r\nINTERNAL=1\r\nPENPOS=50\r\nCIRCLE=1\r\n";

const Making kMakings[] = {
    {"DefaultFigure",
     std::string("CLEAR\r\n") + kDefaultFigure + "LIMIT=AUTO\r\nSPEED=30\r\nSTART\r\n"},
    // The picture begins at its last clear, in a new background: the first figure is not its.
    {"ClearMessageColourChangeAndResumedRun",
     "CLEAR\r\nN1=120\r\nN2=45\r\nSPEED=10\r\nSTART\r\nBG=$C0FFFF\r\nCLEAR\r\nMSG=second\r\n"
     "CIRCLE=0\r\nSEGMENTS=300\r\nSTART\r\nCOLOR1=$0000FF\r\nCIRCLE=1\r\nRESUME\r\n"},
    // A refresh at every segment.
    {"DrawSpeedZero", "CLEAR\r\nN1=120\r\nSPEED=0\r\nSEGMENTS=40\r\nSTART\r\n"},
    {"EmptyPicture", "BG=$FFC0C0\r\nCLEAR\r\n"},
    // 1,270 refreshes: more than the film holds.
    {"LongMakingIsSampled",
     std::string("CLEAR\r\n") + kDefaultFigure + "LIMIT=8\r\nSPEED=1\r\nSTART\r\n", true},
};

using FilmOfMaking = ScriptFixture;
class FilmsOfMakings : public FilmOfMaking, public ::testing::WithParamInterface<Making> {};

TEST_P(FilmsOfMakings, EveryFrameIsWhatTheWindowShows)
{
    const Making& making = GetParam();
    WriteScript(making.script + "SAVE=picture.png\r\n", "making.txt");
    const BatchResult batch = RunBatch({"--save", "film.webp", "making.txt"}, dir.path());
    ASSERT_TRUE(batch.finished);
    ASSERT_EQ(batch.exitCode, 0) << batch.errors.toStdString();
    EXPECT_EQ(batch.errors.contains(QStringLiteral("こまを選びました")), making.sampled)
        << batch.errors.toStdString();
    const FilmFrames film = DecodeFilmFile(dir.filePath("film.webp"));
    ASSERT_TRUE(film.decoded);
    EXPECT_EQ(film.width, kPictureSize);
    EXPECT_EQ(film.height, kPictureSize);
    const std::optional<std::string> history = EmbeddedScript(dir.filePath("picture.png"));
    ASSERT_TRUE(history);

    BackToStartup(startupSettings);
    ShownFrames window;
    ASSERT_TRUE(RunScriptFile(*history));
    ASSERT_TRUE(errors.empty()) << errors[0].text.toStdString();
    ASSERT_FALSE(window.frames.empty());

    if (!making.sampled) {
        EXPECT_EQ(film.digests, window.frames);
    } else {
        // Evenly over the whole making, its first and last frame included.
        const std::size_t kept = film.digests.size();
        const std::size_t made = window.frames.size();
        ASSERT_EQ(kept, static_cast<std::size_t>(kMostFilmFrames));
        ASSERT_GT(made, kept);
        for (std::size_t k = 0; k < kept; ++k) {
            const auto shown = static_cast<std::size_t>(
                std::llround(static_cast<double>(k * (made - 1)) / static_cast<double>(kept - 1)));
            ASSERT_EQ(film.digests[k], window.frames[shown]) << "film frame " << k;
        }
    }
    // The finished picture as the window shows it, gears and all.
    EXPECT_EQ(DifferingPixels(film.last, DisplayBitmap->Image()), 0);
    if (!DrawState.ShowGears) {
        EXPECT_EQ(DifferingPixels(film.last, DrawingBitmap->Image()), 0);
    }

    // One frame is a still picture. A film plays in a loop, frame k from k periods on, the last
    // held three seconds longer.
    const std::size_t frames = film.endMs.size();
    if (frames == 1) return;
    EXPECT_EQ(film.loops, 0u);
    for (std::size_t k = 0; k + 1 < frames; ++k)
        ASSERT_EQ(film.endMs[k], static_cast<int>((k + 1) * 1000 / kFilmFramesPerSecond)) << k;
    EXPECT_EQ(film.endMs.back(),
              static_cast<int>(frames * 1000 / kFilmFramesPerSecond) + kFilmHoldMs);
}

INSTANTIATE_TEST_SUITE_P(Makings, FilmsOfMakings, ::testing::ValuesIn(kMakings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
