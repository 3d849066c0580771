/*
 * Decides when to copy the live picture, which copies to give up under the memory limit, and how
 * to get back to an earlier position. After counts work and hands over to Take, BeforeClear puts
 * the live record aside, and Restore picks a starting state and leaves the remaining steps to its
 * caller. They share kept_, sorted by position, records_, and bytes_, which has to change together
 * with both. BeforeClear has to come before the clear is drawn, while DrawnFigure still holds the
 * old picture's record.
 */
#include "document/Checkpoints.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/DrawState.h"
#include "engine/Pictures.h"
#include "platform/threads/WindowThread.h"

namespace {

// The newest checkpoints are never thinned: the next undos need them.
constexpr std::size_t kNeverThinned = 2;

void SetCanvas(int penWidth, Color brush)
{
    platform::Canvas& canvas = DrawingBitmap->Canvas();
    canvas.SetPenWidth(penWidth);
    canvas.SetBrushColor(brush);
    canvas.SetBrushStyle(platform::BrushStyle::Solid);
}

}  // namespace

std::size_t Checkpoints::PixelBytes(const Checkpoint& checkpoint)
{
    return sizeof(Checkpoint) + static_cast<std::size_t>(checkpoint.pixels.sizeInBytes());
}

void Checkpoints::SetLimits(Limits limits)
{
    limits_ = limits;
    Thin();
}

void Checkpoints::After(std::size_t position, std::size_t picture, std::int64_t work)
{
    platform::AssertWindowThread();
    livePicture_ = picture;
    liveAt_ = position;
    // At its base a picture needs no checkpoint, because the clear alone gives that state.
    if (position == picture) {
        workSince_ = 0;
        return;
    }
    // With a threshold of 8192, steps of 3000 each reach it at the third (9000); the count then
    // starts from zero, not from the 808 left over.
    workSince_ += work;
    if (workSince_ < limits_.workBetween) return;
    workSince_ = 0;
    const auto at = std::ranges::lower_bound(kept_, position, {}, &Checkpoint::position);
    // Drawn again over a checkpoint that is still there.
    if (at != kept_.end() && at->position == position) return;
    Take(position, picture);
}

void Checkpoints::Take(std::size_t position, std::size_t picture)
{
    if (limits_.maxBytes == 0) return;
    const QImage& image = DrawingBitmap->Image();
    const std::size_t bytes = sizeof(Checkpoint) + static_cast<std::size_t>(image.sizeInBytes());
    // Refused before Thin is asked for room, which would otherwise give up every checkpoint in
    // vain.
    if (bytes > limits_.maxBytes) return;
    // Room first, so that the pixels of a checkpoint thinned away take the new ones: a fresh
    // picture's memory costs its page faults, more than the copy.
    QImage pixels = Thin(bytes);
    // Thin gives a null image when it erased nothing, which fails this test. Either way the pixels
    // are a copy of their own, since the drawing goes on in the original.
    if (pixels.size() == image.size() && pixels.format() == image.format())
        std::memcpy(pixels.bits(), image.constBits(),
                    static_cast<std::size_t>(image.sizeInBytes()));
    else
        pixels = image.copy();
    const platform::Canvas& canvas = DrawingBitmap->Canvas();
    // The brush is the background of the picture's clear, on which messages are written.
    Checkpoint checkpoint{position,
                          picture,
                          std::move(pixels),
                          canvas.PenWidth(),
                          canvas.BrushColor(),
                          runparts::LastEnd(),
                          DrawnFigure().Where()};
    // Counted before the move below, which takes the pixels out of this object.
    bytes_ += PixelBytes(checkpoint);
    const auto at = std::ranges::upper_bound(kept_, position, {}, &Checkpoint::position);
    kept_.insert(at, std::move(checkpoint));
}

void Checkpoints::BeforeClear(std::size_t position, std::size_t picture)
{
    platform::AssertWindowThread();
    // emplace does not replace an entry, so a record left under this number would stay in place of
    // the new one while the new one's bytes were added.
    ForgetRecord(picture);
    const bool needed =
        std::ranges::any_of(kept_, [picture](const Checkpoint& c) { return c.picture == picture; });
    if (needed) {
        FigureRecord& live = DrawnFigure();
        const std::size_t bytes = live.Bytes();
        // A record that does not fit stays where it is, and the loop below then drops the
        // checkpoints that depend on it.
        if (bytes_ + bytes <= limits_.maxBytes) {
            bytes_ += bytes;
            records_.emplace(picture, std::exchange(live, FigureRecord()));
        }
    }
    // Without its record the picture's checkpoints cannot be used again.
    if (!records_.contains(picture))
        for (std::size_t i = kept_.size(); i-- > 0;)
            if (kept_[i].picture == picture) Erase(i);
    // The clear is itself a step, so the new picture is named by the position after it: a clear at
    // 10 begins picture 11.
    livePicture_ = position + 1;
    liveAt_ = position + 1;
    workSince_ = 0;
    Thin();
}

void Checkpoints::ForgetFrom(std::size_t position)
{
    // A checkpoint at exactly `position` stays, since it shows the state before the first step
    // that goes. Going backwards keeps the indices still to be visited valid while Erase shortens
    // the list.
    for (std::size_t i = kept_.size(); i-- > 0;)
        if (kept_[i].position > position) Erase(i);
    while (!records_.empty() && records_.rbegin()->first > position)
        ForgetRecord(records_.rbegin()->first);
}

void Checkpoints::DropFront(std::size_t count)
{
    // What remains has a base beyond `count`, so the subtractions below cannot wrap: with 5 steps
    // gone, position 12 of picture 8 becomes position 7 of picture 3.
    for (std::size_t i = kept_.size(); i-- > 0;)
        if (kept_[i].picture <= count) Erase(i);
    while (!records_.empty() && records_.begin()->first <= count)
        ForgetRecord(records_.begin()->first);
    for (Checkpoint& checkpoint : kept_) {
        checkpoint.position -= count;
        checkpoint.picture -= count;
    }
    // Keys of a map cannot be changed in place, so the records move into a new one. bytes_ stays
    // as it is, because none is added or lost here.
    std::map<std::size_t, FigureRecord> moved;
    for (auto& [picture, record] : records_) moved.emplace(picture - count, std::move(record));
    records_ = std::move(moved);
    livePicture_ = livePicture_ > count ? livePicture_ - count : 0;
    liveAt_ = liveAt_ > count ? liveAt_ - count : 0;
}

void Checkpoints::Lost()
{
    // No picture has this number, so Restore cannot continue from the live state, and Usable
    // accepts only checkpoints whose record is in records_.
    livePicture_ = std::numeric_limits<std::size_t>::max();
    liveAt_ = 0;
}

bool Checkpoints::Usable(const Checkpoint& checkpoint) const
{
    // The live record reaches only as far as liveAt_. After an undo to 20, a checkpoint at 30 has
    // a mark beyond the record's end, until the steps are drawn again that far.
    if (checkpoint.picture == livePicture_) return checkpoint.position <= liveAt_;
    return records_.contains(checkpoint.picture);
}

void Checkpoints::MakeLive(std::size_t picture)
{
    if (picture == livePicture_) return;
    if (const auto record = records_.find(picture); record != records_.end()) {
        // The live record is not counted in bytes_, so its size leaves the sum, and is asked for
        // before the move. The record that was live until now is overwritten, not kept.
        bytes_ -= record->second.Bytes();
        DrawnFigure() = std::move(record->second);
        records_.erase(record);
    }
    livePicture_ = picture;
}

std::size_t Checkpoints::Restore(std::size_t target, std::size_t picture,
                                 std::optional<Color> clear, int clearPenWidth)
{
    platform::AssertWindowThread();
    const Checkpoint* from = nullptr;
    // kept_ is in order of position, so the last match is the nearest, and the first one beyond
    // the target ends the search.
    for (const Checkpoint& checkpoint : kept_) {
        if (checkpoint.position > target) break;
        if (checkpoint.picture == picture && Usable(checkpoint)) from = &checkpoint;
    }
    // The live picture is itself the state at its position, when that is on the way.
    if (picture == livePicture_ && liveAt_ <= target && (!from || from->position < liveAt_))
        return liveAt_;
    workSince_ = 0;
    if (!from) {
        // The base: the picture as its clear left it.
        ForgetRecord(picture);
        livePicture_ = picture;
        liveAt_ = picture;
        const Color background = clear.value_or(kWhite);
        // FillRect is given no colour, so the brush has to be set before it.
        SetCanvas(clear ? clearPenWidth : 1, background);
        DrawingBitmap->Canvas().FillRect(0, 0, kPictureSize, kPictureSize);
        DrawnFigure().Clear(background);
        runparts::SetLastEnd(std::nullopt);
        return picture;
    }
    // The checkpoint's mark belongs to this picture's record, so that record has to be in
    // DrawnFigure before RollBack uses the mark.
    MakeLive(picture);
    liveAt_ = from->position;
    DrawnFigure().RollBack(from->record);
    DrawingBitmap->Canvas().DrawPart(from->pixels, from->pixels.rect());
    SetCanvas(from->penWidth, from->brush);
    runparts::SetLastEnd(from->lastEnd);
    if (from->lastEnd) {
        DrawState.PrevPenX = from->lastEnd->prevPenX;
        DrawState.PrevPenY = from->lastEnd->prevPenY;
    }
    return from->position;
}

QImage Checkpoints::Erase(std::size_t index)
{
    const std::size_t picture = kept_[index].picture;
    // Taken off while the pixels are still there; once moved out, their size would no longer be
    // counted.
    bytes_ -= PixelBytes(kept_[index]);
    QImage pixels = std::move(kept_[index].pixels);
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(index));
    // A kept record serves only the checkpoints of its picture.
    if (std::ranges::none_of(kept_,
                             [picture](const Checkpoint& c) { return c.picture == picture; }))
        ForgetRecord(picture);
    return pixels;
}

void Checkpoints::ForgetRecord(std::size_t picture)
{
    if (const auto record = records_.find(picture); record != records_.end()) {
        bytes_ -= record->second.Bytes();
        records_.erase(record);
    }
}

// The checkpoint whose loss costs least: the gap its removal leaves between its neighbours, set
// against its distance from the live position, so that checkpoints end up about as far apart as
// they are from it.
QImage Checkpoints::Thin(std::size_t room)
{
    QImage freed;
    while (bytes_ + room > limits_.maxBytes && !kept_.empty()) {
        // The limit comes first: when only the newest are left and it is still exceeded, the older
        // of them goes too.
        if (kept_.size() <= kNeverThinned) {
            freed = Erase(0);
            continue;
        }
        std::size_t victim = 0;
        double cheapest = std::numeric_limits<double>::infinity();
        // The bound leaves out the last two, which also means that kept_[i + 1] exists.
        for (std::size_t i = 0; i + kNeverThinned < kept_.size(); ++i) {
            const std::size_t before = i == 0 ? 0 : kept_[i - 1].position;
            const std::size_t after = kept_[i + 1].position;
            const std::size_t at = kept_[i].position;
            const std::size_t distance = at > liveAt_ ? at - liveAt_ : liveAt_ - at;
            // With checkpoints at 10, 20, 30, 40 and 50 and the live position at 50, the costs are
            // 20/41, 20/31 and 20/21, so the one at 10 goes. The added 1 avoids a division by zero
            // at the live position itself.
            const double cost =
                static_cast<double>(after - before) / static_cast<double>(distance + 1);
            if (cost < cheapest) {
                cheapest = cost;
                victim = i;
            }
        }
        freed = Erase(victim);
    }
    return freed;
}
