/*
 * Appends, cuts back and empties a list of pen segments held in two arrays: points, and runs that
 * each keep a colour, a width and where their points end. Add has MakeRoom reserve in both arrays
 * before it changes either, so a refused line leaves the contents as they were.
 */
#include "platform/graphics/StrokeList.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform {

bool StrokeList::MakeRoom(std::size_t runs, std::size_t points, std::size_t maxBytes)
{
    const std::size_t neededRuns = runs_.size() + runs, neededPoints = points_.size() + points;
    std::size_t runCapacity = std::max(runs_.capacity(), neededRuns);
    std::size_t pointCapacity = std::max(points_.capacity(), neededPoints);
    const auto bytes = [&] {
        return sizeof(*this) + runCapacity * sizeof(Run) + pointCapacity * sizeof(QPoint);
    };
    // Counts the least capacity that would do, with no spare, so a line is refused only when even
    // that exceeds the bound.
    if (bytes() > maxBytes) return false;
    // Twice the capacity, or what the bound leaves.
    if (neededRuns > runs_.capacity()) {
        const std::size_t left = (maxBytes - bytes()) / sizeof(Run);
        runCapacity = std::max(neededRuns, std::min(2 * runs_.capacity(), runCapacity + left));
        runs_.reserve(runCapacity);
    }
    if (neededPoints > points_.capacity()) {
        // The runs' new capacity is already counted here, so both arrays together keep within
        // maxBytes. At 4 points of capacity 4, one more needed and room for 2 beyond it, min(8, 5
        // + 2) reserves 7.
        const std::size_t left = (maxBytes - bytes()) / sizeof(QPoint);
        pointCapacity =
            std::max(neededPoints, std::min(2 * points_.capacity(), pointCapacity + left));
        points_.reserve(pointCapacity);
    }
    return true;
}

bool StrokeList::Add(Color color, int width, QPoint from, QPoint to, std::size_t maxBytes)
{
    if (from == to) return true;
    const bool continues = !runs_.empty() && runs_.back().color == color &&
                           runs_.back().width == width && points_.back() == from;
    // A run's end is a 32-bit index into the points, and one line adds two points at most.
    if (points_.size() + 2 > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many lines");
    if (!MakeRoom(continues ? 0 : 1, continues ? 1 : 2, maxBytes)) return false;
    if (!continues) {
        points_.push_back(from);
        runs_.push_back(Run{color, width, 0});
    }
    points_.push_back(to);
    runs_.back().end = static_cast<std::uint32_t>(points_.size());
    return true;
}

void StrokeList::Clear()
{
    runs_.clear();
    points_.clear();
}

void StrokeList::TruncateTo(const Mark& mark)
{
    if (mark.runs > runs_.size() || mark.points > points_.size())
        throw std::logic_error("a mark of another stroke list");
    runs_.resize(mark.runs);
    points_.resize(mark.points);
    // A run that went on after the mark ends where the mark found it.
    if (!runs_.empty()) runs_.back().end = static_cast<std::uint32_t>(mark.points);
}

}  // namespace platform
