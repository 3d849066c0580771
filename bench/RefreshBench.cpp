// The whole default figure drawn through the real routines onto the real main window (offscreen):
// composes and presents of what changed against whole copies and repaints, at three speeds; and
// the cost per segment as the run grows a hundredfold.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "BenchFigure.h"
#include "BenchMain.h"
#include "engine/DrawState.h"
#include "engine/Geometry.h"
#include "engine/Pictures.h"

namespace {

void DrawOnMainWindow(benchmark::State& state, bool full)
{
    FullRefresh = full;
    int segments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        UseMainWindow();
        SetUpFigure(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        segments = DrawWholeFigure();
    }
    FullRefresh = false;
    state.counters["segments"] = segments;
}

void BM_FigureIncremental(benchmark::State& state) { DrawOnMainWindow(state, false); }
void BM_FigureFullRefresh(benchmark::State& state) { DrawOnMainWindow(state, true); }
BENCHMARK(BM_FigureIncremental)
    ->Arg(1)
    ->Arg(5)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FigureFullRefresh)
    ->Arg(1)
    ->Arg(5)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

long ResidentKilobytes()
{
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The default figure's revolutions times the argument, at DrawSpeed 5: time per segment and the
// memory the run adds should not depend on the length of the run.
void BM_SegmentsOfLongerRuns(benchmark::State& state)
{
    int segments = 0;
    long grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        UseMainWindow();
        SetUpFigure(5);
        DrawState.DrawLimit = TurnsToRadians(60.0 * static_cast<double>(state.range(0)));
        const long before = ResidentKilobytes();
        state.ResumeTiming();
        segments = DrawWholeFigure();
        grown = ResidentKilobytes() - before;
    }
    state.counters["per_segment"] = benchmark::Counter(
        segments, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["resident_kB_added"] = static_cast<double>(grown);
}
BENCHMARK(BM_SegmentsOfLongerRuns)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

const int kRatios[] = {
    AddRatio({"BM_FigureIncremental/1/real_time", "BM_FigureFullRefresh/1/real_time", 0.40}),
    AddRatio({"BM_FigureIncremental/5/real_time", "BM_FigureFullRefresh/5/real_time", 0.45}),
    AddRatio({"BM_FigureIncremental/30/real_time", "BM_FigureFullRefresh/30/real_time", 0.60}),
    AddRatio({"BM_SegmentsOfLongerRuns/100/real_time", "BM_SegmentsOfLongerRuns/1/real_time",
              100 * 1.1}),
};

}  // namespace
