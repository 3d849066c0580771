#pragma once

// Lines as a pen drew them, kept compactly, for a printed page or a recorded figure that may grow
// to millions of segments: consecutive segments of one pen, each beginning where the previous one
// ended, form one polyline of integer points, so a continuing segment costs one point (8 bytes).

#include <QPoint>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/graphics/Color.h"

namespace platform {

class StrokeList {
public:
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

    // A line of no length draws nothing and is not kept. The list grows by doubling, but never to
    // more than `maxBytes` (Bytes()): false, and nothing added, when the line does not fit. While
    // it grows, its old and its new memory are held for a moment.
    bool Add(Color color, int width, QPoint from, QPoint to, std::size_t maxBytes = kUnbounded);
    void Clear();

    // Where the list stands; TruncateTo takes it back there, keeping its memory, when lines were
    // added since. A mark of a longer list than this one is not this list's.
    struct Mark {
        std::size_t runs = 0;
        std::size_t points = 0;
    };
    Mark Where() const { return {runs_.size(), points_.size()}; }
    void TruncateTo(const Mark& mark);

    bool Empty() const { return runs_.empty(); }
    std::size_t SegmentCount() const { return points_.size() - runs_.size(); }
    // The memory the list holds, its spare capacity included; asked for at every segment added to
    // a bounded record, so inline.
    std::size_t Bytes() const
    {
        return sizeof(*this) + runs_.capacity() * sizeof(Run) + points_.capacity() * sizeof(QPoint);
    }

    // Calls visit(color, width, points) for each polyline in drawing order; each has two points
    // or more.
    template <class Visit>
    void ForEachPolyline(Visit&& visit) const
    {
        std::size_t begin = 0;
        for (const Run& run : runs_) {
            visit(run.color, run.width,
                  std::span<const QPoint>(points_.data() + begin, run.end - begin));
            begin = run.end;
        }
    }

    // The same, with a polyline of more than `maxPoints` points cut into pieces that meet at a
    // point: a painter holds the whole of what it paints at once. Round joins and ends ink at the
    // meeting points what the whole polyline would.
    // A painter holds about 60 bytes a point of a polyline it paints: this many points a piece
    // keep that small.
    static constexpr std::size_t kPaintedPiece = std::size_t{64} * 1024;

    template <class Visit>
    void ForEachPolylinePiece(std::size_t maxPoints, Visit&& visit) const
    {
        maxPoints = std::max<std::size_t>(maxPoints, 2);  // a piece is one segment at least
        ForEachPolyline([&](Color color, int width, std::span<const QPoint> points) {
            for (std::size_t begin = 0; begin + 1 < points.size(); begin += maxPoints - 1)
                visit(color, width,
                      points.subspan(begin, std::min(maxPoints, points.size() - begin)));
        });
    }

    // Calls visit(color, width, from, to) for each segment in drawing order.
    template <class Visit>
    void ForEachSegment(Visit&& visit) const
    {
        ForEachPolyline([&](Color color, int width, std::span<const QPoint> points) {
            for (std::size_t i = 1; i < points.size(); ++i)
                visit(color, width, points[i - 1], points[i]);
        });
    }

    friend bool operator==(const StrokeList&, const StrokeList&) = default;

private:
    // Room for this many more runs and points within maxBytes.
    bool MakeRoom(std::size_t runs, std::size_t points, std::size_t maxBytes);

    struct Run {
        Color color;
        int width;
        std::uint32_t end;  // one past the run's last point in points_
        friend bool operator==(const Run&, const Run&) = default;
    };
    std::vector<Run> runs_;
    std::vector<QPoint> points_;
};

}  // namespace platform
