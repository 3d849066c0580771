// Batch mode: the default figure and one PNG through a batch script, against the engine's own loop
// for the figure (positions and rasterisation, one thread); what the PNG costs; the film of the
// figure's making against its PNG; figures per second of a gallery; and eight batch processes side
// by side against one alone.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "BenchFigure.h"
#include "BenchMain.h"
#include "batch/BatchReport.h"
#include "batch/BatchScript.h"
#include "document/FastPng.h"
#include "document/History.h"
#include "document/SettingsScript.h"
#include "engine/FigureRecord.h"
#include "ui/Set1.h"

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

std::string WriteScript(const QString& name, const QByteArray& bytes)
{
    QFile file(Folder().filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return QFile::encodeName(file.fileName()).toStdString();
}

QString PictureName(const QString& gallery, int figure)
{
    return QString("%1-%2.png").arg(gallery).arg(figure);
}

// Figures that differ from each other, each saved as a PNG named after the gallery.
QByteArray Gallery(const QString& gallery, int figures)
{
    QByteArray script;
    for (int i = 0; i < figures; ++i) {
        script += "CLEAR\r\nN2=" + QByteArray::number(30 + i % 60) +
                  "\r\nPENPOS=" + QByteArray::number(20 + i % 50) +
                  "\r\nSTART\r\nSAVE=" + PictureName(gallery, i).toLatin1() + "\r\n";
    }
    return script;
}

// A gallery's first run writes new files; a run again replaces them, each synced first.
void RemovePictures(const QString& gallery, int figures)
{
    for (int i = 0; i < figures; ++i) QFile::remove(Folder().filePath(PictureName(gallery, i)));
}

// The script in this process, each time from the control window's settings as start-up reads
// them (the default figure, unless an earlier gallery moved the controls), and after `prepare`;
// its final picture saved as --save does.
void RunInProcess(
    benchmark::State& state, const std::string& script,
    const std::function<void()>& prepare = [] {},
    const std::optional<FinalSave>& save = std::nullopt)
{
    UseMainWindow();
    if (!SetForm1) SetForm1 = new TSetForm1;
    // A batch process keeps the picture's history, which its PNG and its film carry.
    const auto parts = hooks::PartRecorded.Installed();
    const auto clears = hooks::Cleared.Installed();
    InstallHistory();
    BatchReport report(stderr, /*verbose=*/false, /*progress=*/false);
    for (auto _ : state) {
        state.PauseTiming();
        SetForm1->SetParameters();
        prepare();
        state.ResumeTiming();
        RunBatchScript(script, report, save);
    }
    // Batch mode stopped presenting and keeping damage; the benchmarks after this one show what
    // they draw, without a history.
    UseMainWindow();
    hooks::PartRecorded = parts;
    hooks::Cleared = clears;
    if (report.Failed()) state.SkipWithError("the batch script failed");
}

// A new PNG each time, as a gallery's first run writes them.
void BM_BatchDefaultFigureWithPng(benchmark::State& state)
{
    RunInProcess(state, WriteScript("one.txt", "CLEAR\r\nSTART\r\nSAVE=one-0.png\r\n"),
                 [] { RemovePictures("one", 1); });
}
BENCHMARK(BM_BatchDefaultFigureWithPng)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same PNG replaced each time, as a gallery run again does: synced to the disk first.
void BM_BatchDefaultFigureReplacingPng(benchmark::State& state)
{
    RunInProcess(state, WriteScript("again.txt", "CLEAR\r\nSTART\r\nSAVE=again.png\r\n"));
}
BENCHMARK(BM_BatchDefaultFigureReplacingPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchDefaultFigure(benchmark::State& state)
{
    RunInProcess(state, WriteScript("draw.txt", "CLEAR\r\nSTART\r\n"));
}
BENCHMARK(BM_BatchDefaultFigure)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default figure's film, --save film.webp, at DrawSpeed 1, 5 and 30: the figure drawn
// straight through, its history replayed refresh by refresh, the frames encoded and the file
// written, against the figure with its PNG. The size is the film's.
void BM_FilmDefaultFigure(benchmark::State& state)
{
    const QString film = Folder().filePath("film.webp");
    const std::string speed = std::to_string(state.range(0));
    RunInProcess(
        state,
        WriteScript("film.txt",
                    QByteArray::fromStdString("CLEAR\r\nSPEED=" + speed + "\r\nSTART\r\n")),
        [&film] { QFile::remove(film); }, FinalSave{QFile::encodeName(film).toStdString()});
    state.counters["bytes"] = static_cast<double>(QFileInfo(film).size());
}
BENCHMARK(BM_FilmDefaultFigure)
    ->Arg(1)
    ->Arg(5)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The engine's own loop: each step's positions and its segment on the picture, nothing else (no
// damage kept for a refresh either, as in batch mode).
void BM_EngineLoopDefaultFigure(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        SetUpDefaultFigure(30);
        KeepPictureDamage(false);
        DrawnFigure().Clear(kWhite);
        state.ResumeTiming();
        for (double t = DrawState.StepSize;;
             t = num::Store(static_cast<Real>(t) + DrawState.StepSize)) {
            const bool last = t >= DrawState.DrawLimit;
            DrawState.TurnAngle = last ? static_cast<double>(DrawState.DrawLimit) : t;
            UpdatePositions();
            DrawSegmentLine(/*print=*/false);
            DrawState.PrevPenX = static_cast<double>(DrawState.PenX);
            DrawState.PrevPenY = static_cast<double>(DrawState.PenY);
            if (last) break;
        }
    }
}
BENCHMARK(BM_EngineLoopDefaultFigure)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default figure's PNG in memory: batch mode's writer and Qt's.
void EncodeDefaultFigure(benchmark::State& state, bool fast)
{
    SetUpDefaultFigure(30);
    DrawWholeFigure();
    const QImage picture = DrawingBitmap->Image().copy();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (fast)
            WriteFastPng(buffer, picture);
        else
            QImageWriter(&buffer, "png").write(picture);
        state.counters["bytes"] = static_cast<double>(buffer.size());
    }
}
void BM_FastPngDefaultFigure(benchmark::State& state) { EncodeDefaultFigure(state, true); }
void BM_QtPngDefaultFigure(benchmark::State& state) { EncodeDefaultFigure(state, false); }
BENCHMARK(BM_FastPngDefaultFigure)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtPngDefaultFigure)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchGallery100(benchmark::State& state)
{
    RunInProcess(state, WriteScript("gallery.txt", Gallery("gallery", 100)),
                 [] { RemovePictures("gallery", 100); });
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BatchGallery100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole batch processes of ten figures each, started by xargs as a job runner would.
double RunProcesses(int processes)
{
    constexpr int kFigures = 10;
    QByteArray names;
    for (int i = 0; i < processes; ++i) {
        const QString job = QString("job%1").arg(i);
        names +=
            QByteArray::fromStdString(WriteScript(job + ".txt", Gallery(job, kFigures))) + '\n';
        RemovePictures(job, kFigures);
    }
    QProcess xargs;
    xargs.start("xargs", {"-P", QString::number(processes), "-n", "1", GEARPEN_PROGRAM, "--batch"});
    QElapsedTimer clock;
    clock.start();
    if (!xargs.waitForStarted()) return -1;
    xargs.write(names);
    xargs.closeWriteChannel();
    if (!xargs.waitForFinished(120000) || xargs.exitCode() != 0) return -1;
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
}

void RunSideBySide(benchmark::State& state, int processes)
{
    for (auto _ : state) {
        const double seconds = RunProcesses(processes);
        if (seconds < 0) {
            state.SkipWithError("a batch process failed");
            return;
        }
        // The time of one process's work, so that the ratio is one over the speed-up.
        state.SetIterationTime(seconds / processes);
    }
    state.counters["cores"] = QThread::idealThreadCount();
}
void BM_BatchProcessAlone(benchmark::State& state) { RunSideBySide(state, 1); }
void BM_BatchProcessesEightSideBySide(benchmark::State& state) { RunSideBySide(state, 8); }
BENCHMARK(BM_BatchProcessAlone)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BatchProcessesEightSideBySide)->Unit(benchmark::kMillisecond)->UseManualTime();

const int kRatios[] = {
    AddRatio(
        {"BM_BatchDefaultFigureWithPng/real_time", "BM_EngineLoopDefaultFigure/real_time", 1.25}),
    AddRatio({"BM_BatchDefaultFigureReplacingPng/real_time", "BM_EngineLoopDefaultFigure/real_time",
              1.25}),
    AddRatio({"BM_BatchDefaultFigure/real_time", "BM_EngineLoopDefaultFigure/real_time", 1.25}),
    AddRatio({"BM_FilmDefaultFigure/30/real_time", "BM_BatchDefaultFigureWithPng/real_time", 5}),
    // One over the speed-up of eight processes: 1/6 is a speed-up of 6.
    AddRatio({"BM_BatchProcessesEightSideBySide/manual_time", "BM_BatchProcessAlone/manual_time",
              1.0 / 6}),
};

}  // namespace
