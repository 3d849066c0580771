// What keeping the picture's history costs: the default figure drawn straight through by the
// run's stepper with the history's hooks installed, against the same steps in a bare loop; an
// undo after 1 to 1,000 default figures, drawn again from the nearest checkpoint, with what the
// checkpoints hold; a picture of 1 to 100 figures reopened, drawn at once whatever its speed,
// against batch mode drawing it; and a clear of a full history.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchFigure.h"
#include "BenchMain.h"
#include "batch/BatchReport.h"
#include "batch/BatchScript.h"
#include "document/FigureFiles.h"
#include "document/History.h"
#include "engine/RunStepper.h"
#include "engine/Thread.h"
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

// The windows, the worker, the history and the scripts, as the program has them.
void SetUpProgram()
{
    CreateMainWindow();
    if (!SetForm1) {
        SetForm1 = new TSetForm1;
        SetForm1->SetParameters();
    }
    InstallHistory();
    InstallScript();
    // Batch mode keeps none.
    PictureHistory().Kept().SetLimits({});
}

// `figures` default figures, each turned by 7 degrees, from a clear, at a drawing speed.
std::string Figures(int figures, int speed = 30)
{
    std::string script = "SPEED=" + std::to_string(speed) +
                         "\r\nBG=$FFFFFF\r\nCLEAR\r\nN1=181\r\nN2=60\r\nINTERNAL=1\r\n"
                         "PENPOS=50\r\nLIMIT=AUTO\r\n";
    for (int i = 0; i < figures; ++i)
        script += "ANG1=" + std::to_string(i * 7 % 360 - 180) + "\r\nSTART\r\n";
    return script;
}

// An undo of the last of so many default figures, each a step of the history. The figures are
// drawn once; the redo that puts the figure back after each undo is not timed.
void BM_UndoAfterFigures(benchmark::State& state)
{
    SetUpProgram();
    SetUpDefaultFigure(30);
    DrawNow(Figures(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        UndoStep();
        state.PauseTiming();
        RedoStep();
        state.ResumeTiming();
    }
    state.counters["checkpoints"] = static_cast<double>(PictureHistory().Kept().Count());
    state.counters["checkpoint_MB"] =
        static_cast<double>(PictureHistory().Kept().Bytes()) / (1 << 20);
}
BENCHMARK(BM_UndoAfterFigures)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// A PNG of so many default figures drawn at `speed`, made once.
std::string Picture(int figures, int speed)
{
    const QString path = Folder().filePath(QString("figures-%1-%2.png").arg(figures).arg(speed));
    if (!QFile::exists(path)) {
        DrawNow(Figures(figures, speed));
        SavePicture(path);
    }
    return QFile::encodeName(path).toStdString();
}

// A picture opened as the program opens its argument: the worker's first pass draws it, and the
// worker waits for Start.
void BM_ReopenPicture(benchmark::State& state)
{
    SetUpProgram();
    UseMainWindow();
    const std::string picture =
        Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        if (!hooks::OpenScript(picture)) state.SkipWithError("the picture does not open");
        Thread1->BeginScript();
        while (!Thread1->Suspended()) QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ReopenPicture)
    ->Args({1, 5})
    ->Args({10, 5})
    ->Args({100, 5})
    ->Args({100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same picture as batch mode draws it.
void BM_BatchPicture(benchmark::State& state)
{
    SetUpProgram();
    const std::string picture = Picture(static_cast<int>(state.range(0)), 5);
    BatchReport report(stderr, /*verbose=*/false, /*progress=*/false);
    for (auto _ : state) RunBatchScript(picture, report);
    // Batch mode stopped presenting and keeping damage.
    UseMainWindow();
    if (report.Failed()) state.SkipWithError("the batch script failed");
}
BENCHMARK(BM_BatchPicture)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// A clear recorded once the history holds as many older steps as it keeps: the oldest go in
// blocks, not one at each clear.
void BM_ClearOfAFullHistory(benchmark::State& state)
{
    History history(CheckpointLimits{.maxBytes = 0});
    for (std::size_t i = 0; i < 2 * History::kMaxOlderSteps; ++i)
        history.AddClear(kWhite, 1, FigureSettings{});
    for (auto _ : state) history.AddClear(kWhite, 1, FigureSettings{});
}
BENCHMARK(BM_ClearOfAFullHistory)->Unit(benchmark::kMillisecond);

const int kRatios[] = {
    AddRatio({"BM_FigureStraightThroughWithHistory/real_time",
              "BM_FigureStraightThroughBare/real_time", 1.05}),
    AddRatio({"BM_UndoAfterFigures/1000/real_time", "BM_UndoAfterFigures/10/real_time", 2.0}),
    AddRatio({"BM_UndoAfterFigures/10/real_time", nullptr, 1.0, 30.0}),
    AddRatio({"BM_ReopenPicture/100/5/real_time", "BM_BatchPicture/100/real_time", 2.0}),
    AddRatio({"BM_ReopenPicture/100/0/real_time", "BM_BatchPicture/100/real_time", 2.0}),
    AddRatio({"BM_ClearOfAFullHistory", nullptr, 1.0, 0.001}),
};

}  // namespace
