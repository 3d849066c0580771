#include "platform/graphics/Damage.h"

#include <algorithm>

namespace platform {
namespace {

qint64 AreaOf(const QRect& box) { return qint64(box.width()) * box.height(); }

// The pixels the bounding box of the two adds to them.
qint64 WasteOfMerging(const QRect& a, const QRect& b)
{
    return AreaOf(a | b) - AreaOf(a) - AreaOf(b);
}

}  // namespace

void Damage::Add(const QRect& box)
{
    if (box.isEmpty()) return;
    QRect added = box;
    // A merged box may now be worth merging with a rectangle it did not meet before.
    for (std::size_t i = 0; i < count_;) {
        if (WasteOfMerging(rects_[i], added) <= kMergeSlack) {
            added |= rects_[i];
            RemoveAt(i);
            i = 0;
        } else {
            ++i;
        }
    }
    if (count_ == kMostRects) {
        std::size_t cheapest = 0;
        for (std::size_t i = 1; i < count_; ++i)
            if (WasteOfMerging(rects_[i], added) < WasteOfMerging(rects_[cheapest], added))
                cheapest = i;
        added |= rects_[cheapest];
        RemoveAt(cheapest);
        Add(added);
        return;
    }
    rects_[count_++] = added;
}

void Damage::RemoveAt(std::size_t i) { rects_[i] = rects_[--count_]; }

QRect Damage::Bounds() const
{
    QRect bounds;
    for (const QRect& box : *this) bounds |= box;
    return bounds;
}

bool Damage::Contains(const QPoint& pixel) const
{
    return std::any_of(begin(), end(), [&pixel](const QRect& box) { return box.contains(pixel); });
}

bool Damage::operator==(const Damage& other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}

}  // namespace platform
