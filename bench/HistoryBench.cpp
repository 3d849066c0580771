// What keeping the picture's history costs: the default figure drawn straight through by the
// run's stepper with the history's hooks installed, against the same steps in a bare loop; and an
// undo on a picture of ten default figures, drawn again from its history.

#include <benchmark/benchmark.h>

#include "BenchFigure.h"
#include "BenchMain.h"
#include "document/History.h"
#include "engine/RunStepper.h"
#include "script/EditSteps.h"
#include "script/Interpreter.h"
#include "script/Script.h"
#include "scriptfile/ScriptFile.h"
#include "ui/Set1.h"

namespace {

void BM_FigureStraightThroughWithHistory(benchmark::State& state)
{
    InstallHistory();
    for (auto _ : state) {
        state.PauseTiming();
        SetUpDefaultFigure(30);
        ClearDrawing();
        state.ResumeTiming();
        RunNow(std::nullopt, /*print=*/false);
    }
}
BENCHMARK(BM_FigureStraightThroughWithHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FigureStraightThroughBare(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        SetUpDefaultFigure(30);
        ClearDrawing();
        state.ResumeTiming();
        DrawWholeFigure(/*refresh=*/false);
    }
}
BENCHMARK(BM_FigureStraightThroughBare)->Unit(benchmark::kMillisecond)->UseRealTime();

void DrawNow(const std::string& script)
{
    ScriptFile file;
    file.OpenBytes(script, "bench");
    RunScriptNow(file, ScriptTrust::Own, /*print=*/false);
}

// Ten default figures, each turned by 10 degrees, from a clear.
void DrawTenFigures()
{
    std::string script =
        "BG=$FFFFFF\r\nCLEAR\r\nN1=181\r\nN2=60\r\nINTERNAL=1\r\nPENPOS=50\r\n"
        "LIMIT=AUTO\r\n";
    for (int i = 0; i < 10; ++i) script += "ANG1=" + std::to_string(i * 10) + "\r\nSTART\r\n";
    DrawNow(script);
}

void BM_UndoOnTenFigures(benchmark::State& state)
{
    CreateMainWindow();
    if (!SetForm1) {
        SetForm1 = new TSetForm1;
        SetForm1->SetParameters();
    }
    InstallHistory();
    InstallScript();
    SetUpDefaultFigure(30);
    DrawTenFigures();
    for (auto _ : state) {
        UndoStep();
        state.PauseTiming();
        RedoStep();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoOnTenFigures)->Unit(benchmark::kMillisecond)->UseRealTime();

const int kRatios[] = {
    AddRatio({"BM_FigureStraightThroughWithHistory/real_time",
              "BM_FigureStraightThroughBare/real_time", 1.05}),
    AddRatio({"BM_UndoOnTenFigures/real_time", nullptr, 1.0, 100.0}),
};

}  // namespace
