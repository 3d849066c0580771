// What a printed page of the default figure holds: its lines as the printer keeps them, in bytes
// per segment (a counter, not a time).

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchFigure.h"
#include "engine/DrawState.h"
#include "engine/Geometry.h"
#include "platform/printer/Printer.h"
#include "print/PrintMode.h"

namespace {

// Measures the page it is given to print.
class MeasuringDevice : public platform::PrintDevice {
public:
    platform::PageMetrics Open() override { return {4961, 7016, 600}; }
    // Keeps only the page's two sizes, so the device does not hold on to the page; a further page
    // overwrites them.
    platform::PrintResult Print(std::shared_ptr<const platform::Page> page) override
    {
        bytes = page->Bytes();
        segments = page->SegmentCount();
        return platform::PrintResult::Printed;
    }
    // Nothing is sent in the background, so a wait for the sending to finish ends at once.
    bool Sending() override { return false; }
    bool FinishSending(std::chrono::milliseconds) override { return true; }
    bool ShowSetupDialog(QWidget*) override { return false; }

    std::size_t bytes = 0;
    std::size_t segments = 0;
};

void BM_PrintPageOfDefaultFigure(benchmark::State& state)
{
    auto device = std::make_unique<MeasuringDevice>();
    // Taken before the move: the printer then owns the device, and the counters are read through
    // this reference after the loop.
    MeasuringDevice& measured = *device;
    print::UsePrinter(std::make_unique<platform::Printer>(std::move(device)));
    print::InstallPrintMode();
    for (auto _ : state) {
        // A drawing speed of a million keeps the segment count below the point where a refresh is
        // due.
        SetUpDefaultFigure(1000000);
        print::PrintModeOn();
        for (double t = DrawState.StepSize; t < DrawState.DrawLimit; t += DrawState.StepSize) {
            // Saved before UpdatePositions overwrites the pen's place, so that each segment starts
            // where the last one ended.
            DrawState.PrevPenX = static_cast<double>(DrawState.PenX);
            DrawState.PrevPenY = static_cast<double>(DrawState.PenY);
            DrawState.TurnAngle = t;
            UpdatePositions();
            DrawSegment();
        }
        // The finished page reaches MeasuringDevice::Print from here, which fills in the sizes
        // that the counters divide below.
        print::PrintPage();
        print::PrintModeOff();
    }
    state.counters["segments"] = static_cast<double>(measured.segments);
    state.counters["bytes_per_segment"] =
        static_cast<double>(measured.bytes) / static_cast<double>(measured.segments);
}
BENCHMARK(BM_PrintPageOfDefaultFigure)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
