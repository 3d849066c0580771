#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Hooks.h"
#include "engine/RunParts.h"

namespace {

std::vector<BenchRatio>& Ratios()
{
    // Built on the first call, so AddRatio works whichever file's statics are initialised first.
    static std::vector<BenchRatio> ratios;
    return ratios;
}

// Keeps the console output and remembers each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int AddRatio(BenchRatio ratio)
{
    Ratios().push_back(ratio);
    return 0;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The engine's benchmarks run without the windows' controls, a history or print mode; those
    // that need them install them (the control window, InstallHistory, InstallScript).
    hooks::AutoLimitChecked = [] { return false; };
    hooks::SetDrawRangeText = [](const std::string&) {};
    hooks::PrintSegment = [] {};
    hooks::PartRecorded = [](const RunPart&) {};
    hooks::Cleared = [](Color, int) {};
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-34s %-34s %8s %8s\n", "measured", "limit", "ratio", "target");
    for (const BenchRatio& r : Ratios()) {
        const auto m = reporter.times.find(r.measured);
        if (m == reporter.times.end()) continue;
        std::string limit;
        double limitTime = 0.0;
        if (r.limit) {
            const auto l = reporter.times.find(r.limit);
            if (l == reporter.times.end()) continue;
            limit = r.limit;
            limitTime = l->second;
        } else {
            // Benchmarks that set a fixed limit report in milliseconds.
            limit = std::to_string(static_cast<int>(r.limitMs)) + " ms";
            limitTime = r.limitMs;
        }
        const double ratio = m->second / limitTime;
        std::printf("%-34s %-34s %8.2f %7.2fx %s\n", r.measured, limit.c_str(), ratio, r.target,
                    ratio <= r.target ? "ok" : "OVER");
    }
    benchmark::Shutdown();
    return 0;
}
