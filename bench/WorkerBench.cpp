// The whole default figure drawn through the worker and its hand-offs, against the same steps,
// segments and refreshes done in one tight loop on the window thread (the limit).

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>

#include "BenchFigure.h"
#include "BenchMain.h"
#include "engine/Thread.h"

namespace {

void WaitForSuspension()
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&loop] {
        if (Thread1->Suspended()) loop.quit();
    });
    check.start(1);  // a 0 ms timer would keep every refresh's message passes busy
    loop.exec();
}

void BM_FigureThroughWorker(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        SetUpDefaultFigure(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        Thread1->Resume();
        WaitForSuspension();
    }
}
BENCHMARK(BM_FigureThroughWorker)
    ->Arg(30)
    ->Arg(5)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The worker's steps without a worker: what the figure costs in math, drawing and refreshes.
void BM_FigureInTightLoop(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        SetUpDefaultFigure(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        DrawWholeFigure();
    }
}
BENCHMARK(BM_FigureInTightLoop)
    ->Arg(30)
    ->Arg(5)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

const int kRatios[] = {
    AddRatio({"BM_FigureThroughWorker/30/real_time", "BM_FigureInTightLoop/30/real_time", 1.5}),
    AddRatio({"BM_FigureThroughWorker/5/real_time", "BM_FigureInTightLoop/5/real_time", 1.5}),
    // Every segment a refresh: the worker spins through each one and never sleeps.
    AddRatio({"BM_FigureThroughWorker/1/real_time", "BM_FigureInTightLoop/1/real_time", 1.3}),
};

}  // namespace
