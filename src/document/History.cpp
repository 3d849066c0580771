/*
 * Records the steps of the drawing in a list with a cursor: the steps before it make up what is
 * shown, those after it can be redone. pictureStart_ follows the cursor and marks where the
 * current picture begins. Undo and Redo only move the cursor and return settings. To redraw,
 * Restore picks a checkpoint and returns the steps from there to the cursor, StepDrawnAgain is
 * called after each one is drawn, and Pause(false) ends the rebuild.
 */
#include "document/History.h"

#include "engine/Hooks.h"
#include "platform/threads/WindowThread.h"

namespace {

bool IsClear(const HistoryStep& step) { return std::holds_alternative<PictureClear>(step.what); }

// What drawing a step again costs besides its segments, in segments: reading its lines and
// setting the controls, and writing a message.
constexpr std::int64_t kStepWork = 32;
constexpr std::int64_t kMessageWork = 64;

// The work of drawing a step again, in segments, as Checkpoints counts it.
std::int64_t WorkOf(const HistoryStep& step)
{
    // A run of 500 segments counts as 532, a message as 96 and a clear as 32.
    if (const auto* part = std::get_if<RunPart>(&step.what)) return kStepWork + part->segments;
    if (std::holds_alternative<PictureMessage>(step.what)) return kStepWork + kMessageWork;
    return kStepWork;
}

}  // namespace

// Searches back from the cursor for the nearest clear. Without one, the picture begins at the
// oldest step kept.
void History::FindPictureStart()
{
    pictureStart_ = 0;
    for (std::size_t i = cursor_; i > 0; --i)
        if (IsClear(steps_[i - 1])) {
            pictureStart_ = i - 1;
            return;
        }
}

// The position just after the picture's clear, or 0 when it has none on record. A clear at step 0
// gives 1, so the two cases cannot be confused.
std::size_t History::Picture() const
{
    return pictureStart_ < steps_.size() && pictureStart_ < cursor_ &&
                   IsClear(steps_[pictureStart_])
               ? pictureStart_ + 1
               : 0;
}

// The span includes the clear itself and leads into steps_, so it holds only until the next Add.
std::span<const HistoryStep> History::PictureSteps() const
{
    return std::span<const HistoryStep>(steps_).subspan(pictureStart_, cursor_ - pictureStart_);
}

void History::Add(HistoryStep step)
{
    if (paused_) return;
    if (cursor_ < steps_.size()) {
        // A new step ends what could be redone.
        steps_.resize(cursor_);
        checkpoints_.ForgetFrom(cursor_);
    }
    // These settings belong to the end of the old list, which this step replaces.
    newestSettings_.reset();
    const bool clear = IsClear(step);
    if (clear) {
        complete_ = true;
    } else if (!complete_ || cursor_ - pictureStart_ >= kMaxPictureSteps) {
        // Once a picture is too long, its further steps are left out until a clear or an undo sets
        // complete_ again; a gap in the middle would make it replay wrongly.
        complete_ = false;
        return;
    }
    const std::int64_t work = WorkOf(step);
    steps_.push_back(std::move(step));
    cursor_ = steps_.size();
    if (clear) pictureStart_ = cursor_ - 1;
    // Erasing at the front moves everything behind it, so it is done a block at a time. With a
    // limit of 100 and a block of 20, a start at 121 drops 21 steps and becomes 100.
    if (pictureStart_ > kMaxOlderSteps + kDropBlock) {
        const std::size_t drop = pictureStart_ - kMaxOlderSteps;
        steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
        checkpoints_.DropFront(drop);
        cursor_ -= drop;
        pictureStart_ -= drop;
    }
    checkpoints_.After(cursor_, Picture(), work);
}

void History::AddClear(Color background, int penWidth, FigureSettings before)
{
    // Drawn again, a clear still leaves the picture it wipes to an undo.
    if (replaying_) {
        checkpoints_.BeforeClear(replayAt_, replayPicture_);
        return;
    }
    if (paused_) return;
    // What the clear took away: the background the picture had.
    const std::span<const HistoryStep> picture = PictureSteps();
    before.backColor = !picture.empty() && IsClear(picture.front())
                           ? std::get<PictureClear>(picture.front().what).background
                           : kWhite;
    // Before Add, which moves the cursor and the picture's start on to the new clear.
    checkpoints_.BeforeClear(cursor_, Picture());
    Add({PictureClear{background, penWidth}, before});
}

void History::AddPart(const RunPart& part) { Add({part, part.settings}); }

void History::AddMessage(QPoint at, std::string text, const FigureSettings& before)
{
    Add({PictureMessage{at, std::move(text)}, before});
}

bool History::CanUndo() const { return cursor_ > 0; }

// Call only when CanUndo() is true; at 0 the cursor would wrap around.
FigureSettings History::Undo(const FigureSettings& current)
{
    // Each step holds the settings from before it, so those after the last step have to be kept
    // apart for Redo.
    if (cursor_ == steps_.size()) newestSettings_ = current;
    --cursor_;
    complete_ = true;
    // With a clear at step 4, going back from 5 to 4 leaves its picture, and the one before it has
    // to be found.
    if (cursor_ <= pictureStart_) FindPictureStart();
    return steps_[cursor_].before;
}

// Needs a step after the cursor. Only an Undo leaves one there, and the first Undo from the end
// has set newestSettings_.
FigureSettings History::Redo()
{
    if (IsClear(steps_[cursor_])) pictureStart_ = cursor_;
    ++cursor_;
    if (cursor_ < steps_.size()) return steps_[cursor_].before;
    return *newestSettings_;
}

void History::Pause(bool paused)
{
    paused_ = paused;
    if (paused) return;
    // A rebuild that failed on the way left the picture somewhere in a step.
    if (replaying_ && replayAt_ != cursor_) checkpoints_.Lost();
    replaying_ = false;
}

std::span<const HistoryStep> History::Restore()
{
    const std::size_t picture = Picture();
    std::optional<Color> background;
    int penWidth = 1;
    if (picture > 0) {
        const auto& clear = std::get<PictureClear>(steps_[picture - 1].what);
        background = clear.background;
        penWidth = clear.penWidth;
    }
    replayAt_ = checkpoints_.Restore(cursor_, picture, background, penWidth);
    replayPicture_ = picture;
    // Drawing the steps again must not record them a second time.
    paused_ = true;
    replaying_ = true;
    return std::span<const HistoryStep>(steps_).subspan(replayAt_, cursor_ - replayAt_);
}

void History::StepDrawnAgain()
{
    const HistoryStep& step = steps_[replayAt_];
    ++replayAt_;
    // Counted as in Picture(): the position just after the clear, which replayAt_ has reached by
    // now.
    if (IsClear(step)) replayPicture_ = replayAt_;
    checkpoints_.After(replayAt_, replayPicture_, WorkOf(step));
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
    hooks::Cleared = [](Color background, int penWidth) {
        PictureHistory().AddClear(background, penWidth, CurrentSettings());
    };
}
