// The figure record kept for the vector export: its memory for a figure of a million segments,
// against the 32 MB it may take, with one pen and with a gradation that changes the pen's colour
// at every segment (its worst case: every segment a polyline of its own).

#include <benchmark/benchmark.h>

#include <QPoint>
#include <cmath>
#include <vector>

#include "engine/FigureRecord.h"

namespace {

constexpr std::size_t kSegments = 1'000'000;
constexpr double kLimitBytes = 32.0 * 1024 * 1024;

// A path of a million steps between distinct neighbouring pixels, as a long figure draws them.
const std::vector<QPoint>& FigurePath()
{
    static const std::vector<QPoint> path = [] {
        std::vector<QPoint> points{QPoint(550, 300)};
        for (double t = 0; points.size() <= kSegments; t += 0.003) {
            const auto x = std::lround(250 * std::cos(t) * std::cos(t / 97));
            const auto y = std::lround(250 * std::sin(t));
            const QPoint p(300 + static_cast<int>(x), 300 + static_cast<int>(y));
            if (p != points.back()) points.push_back(p);
        }
        return points;
    }();
    return path;
}

void BM_RecordMillionSegments(benchmark::State& state)
{
    const bool gradation = state.range(0) != 0;
    const std::vector<QPoint>& path = FigurePath();
    std::size_t bytes = 0;
    std::size_t segments = 0;
    for (auto _ : state) {
        FigureRecord record;
        for (std::size_t i = 0; i < kSegments; ++i)
            record.AddSegment(gradation ? static_cast<Color>(i & 0xFFFFFF) : kBlack, 1, path[i],
                              path[i + 1]);
        bytes = record.Bytes();
        segments = record.SegmentCount();
    }
    state.counters["segments"] = static_cast<double>(segments);
    state.counters["bytes_per_segment"] =
        static_cast<double>(bytes) / static_cast<double>(segments);
    state.counters["MB"] = static_cast<double>(bytes) / (1024 * 1024);
    state.counters["ratio_to_32MB"] = static_cast<double>(bytes) / kLimitBytes;
}
BENCHMARK(BM_RecordMillionSegments)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("gradation")
    ->Unit(benchmark::kMillisecond);

}  // namespace
