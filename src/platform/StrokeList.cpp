/*
 * Joins segments that continue the last one with the same pen into runs over one shared point
 * array.
 */
#include "StrokeList.h"

#include <limits>
#include <stdexcept>

namespace platform {

void StrokeList::Add(Color color, int width, QPoint from, QPoint to)
{
    if (from == to) return;
    const bool continues = !runs_.empty() && runs_.back().color == color &&
                           runs_.back().width == width && points_.back() == from;
    // Two is the most one segment adds; checking first means this throw leaves the list unchanged.
    if (points_.size() + 2 > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many lines");
    if (!continues) {
        points_.push_back(from);
        runs_.push_back(Run{color, width, 0});
    }
    points_.push_back(to);
    // A-B then B-C in one pen gives three points and one run ending at 3.
    runs_.back().end = static_cast<std::uint32_t>(points_.size());
}

void StrokeList::Clear()
{
    runs_.clear();
    points_.clear();
}

}  // namespace platform
