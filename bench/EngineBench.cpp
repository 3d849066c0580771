// The engine's costs against the bare Qt operations they stand on.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QSize>

#include "BenchFigure.h"
#include "BenchMain.h"
#include "engine/DrawState.h"
#include "engine/FigureRecord.h"
#include "engine/Geometry.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"

namespace {

// The segments of the default figure, as the worker would hand them over.
struct Segment {
    // Unrounded pen positions before and after one step, measured from the figure's centre.
    double x0, y0, x1, y1;
};
const std::vector<Segment>& FigureSegments()
{
    // Built on the first call only. That call sets up the default figure and moves DrawState
    // through it, so a caller sets up its own state afterwards.
    static const std::vector<Segment> segments = [] {
        SetUpDefaultFigure(30);
        std::vector<Segment> out;
        // The loop starts one step in, so the pen's place at angle zero is given here: 181 - 60 +
        // 50 = 171 from the centre.
        double px = 171, py = 0;
        for (double t = DrawState.StepSize; t < DrawState.DrawLimit; t += DrawState.StepSize) {
            DrawState.TurnAngle = t;
            UpdatePositions();
            out.push_back({px, py, DrawState.PenX, DrawState.PenY});
            px = DrawState.PenX;
            py = DrawState.PenY;
        }
        return out;
    }();
    return segments;
}

void BM_UpdatePositions(benchmark::State& state)
{
    SetUpDefaultFigure(30);
    double t = 0;
    for (auto _ : state) {
        DrawState.TurnAngle = t;
        UpdatePositions();
        t += 0.0395;
        // Starting over at the limit keeps the angle within the run, however many iterations the
        // library asks for.
        if (t >= DrawState.DrawLimit) t = 0;
    }
}
BENCHMARK(BM_UpdatePositions);

void BM_DrawSegmentWithoutRefresh(benchmark::State& state)
{
    const auto& segments = FigureSegments();
    SetUpDefaultFigure(30);
    DrawState.DrawSpeed = 30;
    size_t i = 0;
    for (auto _ : state) {
        // Each pass over the figure begins a new one, as a clear does, so the record stays the
        // size of one figure instead of growing for as long as the benchmark runs.
        if (i % segments.size() == 0) DrawnFigure().Clear(kWhite);
        const Segment& s = segments[i++ % segments.size()];
        DrawState.PrevPenX = s.x0;
        DrawState.PrevPenY = s.y0;
        DrawState.PenX = s.x1;
        DrawState.PenY = s.y1;
        // DrawWholeFigure forces its last refresh by setting this count to DrawSpeed; holding it
        // at 0 against a speed of 30 keeps refreshes out of the time.
        DrawState.SegmentCount = 0;
        DrawSegment();
    }
}
BENCHMARK(BM_DrawSegmentWithoutRefresh);

void BM_BareLineOnOpenPainter(benchmark::State& state)
{
    const auto& segments = FigureSegments();
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The painter stays open across the iterations, so opening it is not timed. A width of 0 is
    // Qt's cosmetic pen, one pixel wide.
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    size_t i = 0;
    for (auto _ : state) {
        const Segment& s = segments[i++ % segments.size()];
        // Adding 300 moves the figure's centre to the middle of the image: (171, 0) is drawn at
        // (471, 300).
        painter.drawLine(qRound(s.x0) + 300, qRound(s.y0) + 300, qRound(s.x1) + 300,
                         qRound(s.y1) + 300);
    }
}
BENCHMARK(BM_BareLineOnOpenPainter);

void BM_ComposeDisplay(benchmark::State& state)
{
    SetUpDefaultFigure(30);
    UpdatePositions();
    const auto present = hooks::PresentOnClient.Installed();
    // The empty hook leaves presenting out of the time; the hook saved above goes back after the
    // loop for later benchmarks.
    hooks::PresentOnClient = [](int, int, const QImage&, const platform::Damage&) {};
    for (auto _ : state) ComposeDisplay();
    hooks::PresentOnClient = present;
}
BENCHMARK(BM_ComposeDisplay);

// A picture copy and five integer-box outlines on open painters: what a compose must cost.
void CopyAndOutlines(QPainter& painter, const QImage& source)
{
    painter.drawImage(0, 0, source);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::red);
    // The boxes follow the default figure: 2 * 181 - 1 = 361 and 2 * 60 - 1 = 119 pixels wide,
    // with 3-pixel marks at both centres and at the pen.
    painter.drawEllipse(QRect(119, 119, 361, 361));
    painter.drawEllipse(QRect(298, 298, 3, 3));
    painter.setPen(Qt::blue);
    painter.drawEllipse(QRect(361, 240, 119, 119));
    painter.drawEllipse(QRect(419, 298, 3, 3));
    painter.setPen(Qt::black);
    painter.drawEllipse(QRect(469, 298, 3, 3));
}

void BM_CopyAndFiveOutlines(benchmark::State& state)
{
    QImage source(600, 600, QImage::Format_RGB32);
    source.fill(Qt::white);
    // Needs no fill, since the copy in each pass covers all of it, the previous outlines included.
    QImage target(600, 600, QImage::Format_RGB32);
    QPainter painter(&target);
    for (auto _ : state) CopyAndOutlines(painter, source);
}
BENCHMARK(BM_CopyAndFiveOutlines);

void BM_ResetDrawing(benchmark::State& state)
{
    SetUpDefaultFigure(30);
    for (auto _ : state) ResetDrawing();
}
BENCHMARK(BM_ResetDrawing);

void BM_CopyOutlinesAndPresent(benchmark::State& state)
{
    SetUpDefaultFigure(30);
    QImage source(600, 600, QImage::Format_RGB32);
    source.fill(Qt::white);
    QImage target(600, 600, QImage::Format_RGB32);
    QPainter painter(&target);
    for (auto _ : state) {
        CopyAndOutlines(painter, source);
        // An offset of 10 centres the 600-pixel picture in the 620-pixel client, and damage of the
        // whole rectangle makes the hook copy it in one piece.
        hooks::PresentOnClient(10, 10, target, platform::Damage(target.rect()));
    }
}
BENCHMARK(BM_CopyOutlinesAndPresent);

// The names must match the registered ones exactly: main looks up both and skips the ratio if
// either has no time.
const int kRatios[] = {
    AddRatio({"BM_DrawSegmentWithoutRefresh", "BM_BareLineOnOpenPainter", 1.0}),
    AddRatio({"BM_ComposeDisplay", "BM_CopyAndFiveOutlines", 1.3}),
    AddRatio({"BM_ResetDrawing", "BM_CopyOutlinesAndPresent", 1.3}),
};

}  // namespace
