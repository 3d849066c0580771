#include "document/History.h"

#include "engine/Hooks.h"
#include "platform/threads/WindowThread.h"

namespace {

// Steps before the picture's clear serve only to undo that clear; this many are kept of them.
constexpr std::size_t kMaxOlderSteps = History::kMaxPictureSteps;

bool IsClear(const HistoryStep& step) { return std::holds_alternative<PictureClear>(step.what); }

}  // namespace

void History::FindPictureStart()
{
    pictureStart_ = 0;
    for (std::size_t i = cursor_; i > 0; --i)
        if (IsClear(steps_[i - 1])) {
            pictureStart_ = i - 1;
            return;
        }
}

std::span<const HistoryStep> History::PictureSteps() const
{
    return std::span<const HistoryStep>(steps_).subspan(pictureStart_, cursor_ - pictureStart_);
}

void History::Add(HistoryStep step)
{
    if (paused_) return;
    steps_.resize(cursor_);  // a new step ends what could be redone
    newestSettings_.reset();
    const bool clear = IsClear(step);
    if (clear) {
        complete_ = true;
    } else if (!complete_ || cursor_ - pictureStart_ >= kMaxPictureSteps) {
        complete_ = false;
        return;
    }
    steps_.push_back(std::move(step));
    cursor_ = steps_.size();
    if (clear) pictureStart_ = cursor_ - 1;
    if (pictureStart_ > kMaxOlderSteps) {
        const std::size_t drop = pictureStart_ - kMaxOlderSteps;
        steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
        cursor_ -= drop;
        pictureStart_ -= drop;
    }
}

void History::AddClear(Color background, FigureSettings before)
{
    // What the clear took away: the background the picture had.
    const std::span<const HistoryStep> picture = PictureSteps();
    before.backColor = !picture.empty() && IsClear(picture.front())
                           ? std::get<PictureClear>(picture.front().what).background
                           : kWhite;
    Add({PictureClear{background}, before});
}

void History::AddPart(const RunPart& part) { Add({part, part.settings}); }

void History::AddMessage(QPoint at, std::string text, const FigureSettings& before)
{
    Add({PictureMessage{at, std::move(text)}, before});
}

bool History::CanUndo() const { return cursor_ > 0; }

FigureSettings History::Undo(const FigureSettings& current)
{
    if (cursor_ == steps_.size()) newestSettings_ = current;
    --cursor_;
    complete_ = true;
    if (cursor_ <= pictureStart_) FindPictureStart();
    return steps_[cursor_].before;
}

FigureSettings History::Redo()
{
    if (IsClear(steps_[cursor_])) pictureStart_ = cursor_;
    ++cursor_;
    if (cursor_ < steps_.size()) return steps_[cursor_].before;
    return *newestSettings_;
}

History& PictureHistory()
{
    platform::AssertWindowThread();
    // Never freed, like the picture it describes.
    static History* const history = new History;
    return *history;
}

void InstallHistory()
{
    hooks::PartRecorded = [](const RunPart& part) { PictureHistory().AddPart(part); };
    hooks::Cleared = [](Color background) {
        PictureHistory().AddClear(background, CurrentSettings());
    };
}
