#include "script/FilmReplay.h"

#include <algorithm>
#include <optional>

#include "document/History.h"
#include "document/HistoryScript.h"
#include "document/WebpFilm.h"
#include "engine/DrawState.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "platform/graphics/Damage.h"
#include "script/Interpreter.h"
#include "scriptfile/ScriptFile.h"
#include "ui/Main.h"

namespace {

// Counting the frames of a long making is a fraction of taking them.
constexpr int kCountingShare = 30;

// Takes the frames of one replay: at each present during a run, and once at the end of a pass of
// lines that presented anything, with every box presented since the frame before.
class FrameTaker {
public:
    // Takes every frame into `film` while it holds them all, or those `sampling` keeps; none
    // without a film, only counting them.
    FrameTaker(WebpFilm* film, std::optional<FrameSampling> sampling,
               std::function<void(std::int64_t made, std::int64_t kept)> progress)
        : film_(film), sampling_(sampling), progress_(std::move(progress))
    {
    }

    // A paint of the main window presents what was presented before; what it shows is no frame,
    // but the damage it takes is the next frame's.
    void Presented(const QImage& display, const platform::Damage& changed, bool painting)
    {
        changed_ |= changed.Bounds();
        if (painting) return;
        shown_ = true;
        if (!passing_) Take(display);
    }

    void Lines(bool passing)
    {
        passing_ = passing;
        if (!passing && shown_) Take(DisplayBitmap->Image());
    }

    std::int64_t Made() const { return made_; }
    // Nothing was ever shown (a history that the program's start already shows): the picture as
    // it stands is the one frame.
    void AtLeastOne()
    {
        if (made_ == 0) Take(DisplayBitmap->Image());
    }

private:
    void Take(const QImage& display)
    {
        shown_ = false;
        const std::int64_t frame = made_++;
        if (film_ && Keeps(frame)) {
            film_->AddFrame(display, changed_);
            changed_ = QRect();
        }
        if (progress_) progress_(made_, film_ ? film_->Frames() : 0);
    }

    bool Keeps(std::int64_t frame)
    {
        if (!sampling_) return frame < kMostFilmFrames;
        if (next_ >= sampling_->Kept() || sampling_->Shown(next_) != frame) return false;
        ++next_;
        return true;
    }

    WebpFilm* film_;
    std::optional<FrameSampling> sampling_;
    std::function<void(std::int64_t, std::int64_t)> progress_;
    QRect changed_;
    bool shown_ = false;
    bool passing_ = false;
    std::int64_t made_ = 0;
    std::int64_t next_ = 0;
};

// One replay of the history from the start-up settings with `taker` watching what is shown.
void Replay(const std::string& history, const FigureSettings& startup, FrameTaker& taker)
{
    BackToStartup(startup);
    // What the start-up shows is not the making's; it is reached again with the first clear,
    // which damages the whole picture.
    KeepPictureDamage(true);
    hooks::PresentOnClient = [&taker](int, int, const QImage& picture,
                                      const platform::Damage& changed) {
        taker.Presented(picture, changed, MainForm->Client->Painting());
    };
    ScriptFile file;
    file.OpenBytes(history, "history");
    RunScriptShown(file, ScriptTrust::Picture, [&taker](bool passing) { taker.Lines(passing); });
    taker.AtLeastOne();
}

// What replays change beyond the picture and the settings, put back however they end.
class ReplayScope {
public:
    ReplayScope() : present_(hooks::PresentOnClient.Installed()) { PictureHistory().Pause(true); }
    ~ReplayScope()
    {
        hooks::PresentOnClient = present_;
        PictureHistory().Pause(false);
    }
    ReplayScope(const ReplayScope&) = delete;
    ReplayScope& operator=(const ReplayScope&) = delete;

private:
    std::function<void(int, int, const QImage&, const platform::Damage&)> present_;
};

int Percent(std::int64_t done, std::int64_t total, int from, int to)
{
    if (total <= 0) return from;
    return from + static_cast<int>((to - from) * std::min(done, total - 1) / total);
}

}  // namespace

void BackToStartup(const FigureSettings& startup)
{
    DrawPictureScriptNow(HistoryScript({}, std::nullopt, startup, /*penWidth=*/1), "start-up");
    DrawState.SegmentCount = 0;
    DrawState.PrevPenX = 0.0;
    DrawState.PrevPenY = 0.0;
    ResetDrawing();
}

Film FilmOfHistory(const std::string& history, const FigureSettings& startup,
                   std::int64_t estimatedFrames, const std::function<void(int)>& progress)
{
    const ReplayScope scope;
    auto report = [&progress, last = -1](int percent) mutable {
        if (progress && percent != last) progress(last = percent);
    };
    // A making that will hardly fit is counted first rather than taken twice.
    const bool likelyWhole = estimatedFrames <= kMostFilmFrames;
    std::optional<WebpFilm> whole;
    if (likelyWhole) whole.emplace(DisplayBitmap->Image().size());
    FrameTaker first(whole ? &*whole : nullptr, std::nullopt, [&](std::int64_t made, std::int64_t) {
        report(Percent(made, estimatedFrames, 0, likelyWhole ? 100 : kCountingShare));
    });
    Replay(history, startup, first);
    const FrameSampling frames(first.Made());
    if (whole && !frames.Sampled()) {
        report(100);
        return {whole->Finish(), frames};
    }
    whole.reset();
    WebpFilm sampled(DisplayBitmap->Image().size());
    FrameTaker second(&sampled, frames, [&](std::int64_t, std::int64_t kept) {
        report(Percent(kept, frames.Kept(), kCountingShare, 100));
    });
    Replay(history, startup, second);
    report(100);
    return {sampled.Finish(), frames};
}
