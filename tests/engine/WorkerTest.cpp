// The worker on its real thread, its hand-offs served by the real event loop.

#include <atomic>

#include "WorkerFixture.h"
#include "engine/StepPoints.h"
#include "numbers/NumberRules.h"

namespace {

TEST_F(Worker, DefaultRunDrawsTheWholeFigureAndEndsAtZero)
{
    DrawState.DrawSpeed = 30;
    RunToSuspension();
    const int expected = ExpectedSegments();
    EXPECT_EQ(expected, 9523);
    // Every segment, then the forced refresh from the last pen position to itself.
    ASSERT_EQ(static_cast<int>(segments.size()), expected + 1);
    EXPECT_EQ(segments[0].x0, 171.0);
    EXPECT_EQ(segments[0].y0, 0.0);
    for (size_t i = 1; i < segments.size(); ++i) {
        ASSERT_EQ(segments[i].x0, segments[i - 1].x1) << i;
        ASSERT_EQ(segments[i].y0, segments[i - 1].y1) << i;
    }
    EXPECT_EQ(segments[expected - 1].turn, DrawState.DrawLimit);  // the last step is exactly there
    EXPECT_EQ(segments.back().x0, segments.back().x1);
    EXPECT_EQ(DrawState.TurnAngle, 0.0);
    EXPECT_FALSE(presented.empty());
    EXPECT_TRUE(errors.empty());
}

// Figures the worker draws in one pen, with every joint between two segments left on the picture.
struct JointFigure {
    const char* name;
    int fixed, moving, pen;
};

TEST_F(Worker, NoJointPixelIsMissing)
{
    const JointFigure figures[] = {{"default", 181, -60, 50},
                                   {"rolling outside", 100, 60, 40},
                                   {"pen beyond the gear", 120, -45, 110},
                                   {"small gears", 37, -23, 15}};
    DrawState.DrawSpeed = 30;
    for (const JointFigure& f : figures) {
        SCOPED_TRACE(f.name);
        DrawingBitmap->Image().fill(Qt::white);
        DrawState.FixedTeeth = f.fixed;
        DrawState.MovingTeeth = f.moving;
        DrawState.PenDistance = f.pen;
        UpdateAutoLimit();
        DrawState.StepSize = ComputeStepSize();
        DrawState.TurnAngle = 0.0;
        UpdatePositions();
        DrawState.PrevPenX = static_cast<double>(DrawState.PenX);
        DrawState.PrevPenY = static_cast<double>(DrawState.PenY);
        segments.clear();
        RunToSuspension();
        ASSERT_GT(segments.size(), 100u);
        // Each segment's start is the previous one's end; only the very last end is left out.
        int joints = 0;
        for (const DrawnSegment& s : segments) {
            const int x = num::Round(s.x0) + DrawState.CenterX;
            const int y = num::Round(s.y0) + DrawState.CenterY;
            if (x < 0 || y < 0 || x >= kPictureSize || y >= kPictureSize) continue;
            ASSERT_EQ(PixelAt(DrawingBitmap, x, y), kBlack) << x << "," << y;
            ++joints;
        }
        EXPECT_GT(joints, 100);
    }
}

TEST_F(Worker, StopThenStartContinuesJoinedToTheLastSegment)
{
    onSegment = [this] {
        if (segments.size() == 100) Thread1->StopRequest = true;
    };
    RunToSuspension();
    ASSERT_EQ(segments.size(), 100u);
    EXPECT_TRUE(Thread1->StopRequest);  // cleared only when the worker is resumed
    const double stoppedAt = DrawState.TurnAngle;
    EXPECT_EQ(stoppedAt, num::Store(static_cast<Real>(segments.back().turn) + DrawState.StepSize));
    onSegment = nullptr;
    DrawState.DrawLimit = TurnsToRadians(1);
    RunToSuspension();
    ASSERT_GT(segments.size(), 101u);
    EXPECT_EQ(segments[100].x0, segments[99].x1);
    EXPECT_EQ(segments[100].y0, segments[99].y1);
    EXPECT_EQ(segments[100].turn, stoppedAt);
}

TEST_F(Worker, StopBeforeTheFirstStartMakesOneEmptyStep)
{
    // A worker that has never run; the one before stays suspended for good.
    CreateWorker();
    Thread1->StopRequest = true;
    RunToSuspension();
    EXPECT_TRUE(segments.empty());
    EXPECT_EQ(DrawState.TurnAngle, DrawState.StepSize);
    DrawState.DrawLimit = TurnsToRadians(1);
    RunToSuspension();
    // The run starts one step later; with the forced refresh, nothing lost.
    EXPECT_EQ(static_cast<int>(segments.size()), ExpectedSegments() + 1);
}

TEST_F(Worker, ZeroLimitDrawsNothingAndRefreshesOnce)
{
    DrawState.DrawLimit = 0.0;
    RunToSuspension();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].x0, segments[0].x1);
    EXPECT_EQ(presented.size(), 1u);
    EXPECT_EQ(DrawState.TurnAngle, 0.0);
}

TEST_F(Worker, NegativeLimitDrawsOneSegmentFromThePreviousPosition)
{
    DrawState.DrawLimit = -1.0;
    RunToSuspension();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].turn, -1.0);
    EXPECT_EQ(segments[0].x0, 0.0);  // the first run after start-up starts from the centre
    EXPECT_EQ(segments[0].y0, 0.0);
    EXPECT_EQ(DrawState.TurnAngle, 0.0);
}

TEST_F(Worker, RefreshesAfterTheSixthSegmentThenEveryFifth)
{
    DrawState.DrawSpeed = 5;
    DrawState.DrawLimit = 20 * DrawState.StepSize + DrawState.StepSize / 2;
    std::vector<size_t> refreshedAfter;
    hooks::PresentOnClient = [&](int, int, const QImage&, const platform::Damage&) {
        refreshedAfter.push_back(segments.size());
    };
    RunToSuspension();
    // 21 segments, refreshes with the 6th, 11th, 16th and 21st; then the forced one.
    EXPECT_EQ(refreshedAfter, (std::vector<size_t>{6, 11, 16, 21, 22}));
}

TEST_F(Worker, PausesOnlyAtSpeedZero)
{
    std::atomic<int> pauses{0};
    WatchStepPoints([&pauses](StepPoint point) {
        if (point == StepPoint::Pause) ++pauses;
    });
    struct Unwatch {
        ~Unwatch() { WatchStepPoints(nullptr); }
    } unwatch;
    DrawState.DrawLimit = 3.5 * DrawState.StepSize;
    DrawState.DrawSpeed = 0;
    RunToSuspension();
    EXPECT_EQ(pauses, 5);  // a pause after each of the five steps
    EXPECT_EQ(presented.size(), segments.size());

    pauses = 0;
    DrawState.DrawSpeed = 1;
    DrawState.DrawLimit = 200 * DrawState.StepSize;
    RunToSuspension();
    EXPECT_EQ(pauses, 0);
}

TEST_F(Worker, StartWhileRunningChangesNothing)
{
    DrawState.DrawLimit = TurnsToRadians(2);
    onSegment = [this] {
        if (segments.size() % 50 == 0) Thread1->Resume();
    };
    RunToSuspension();
    EXPECT_EQ(static_cast<int>(segments.size()), ExpectedSegments() + 1);
}

TEST_F(Worker, FailureIsReportedAndLeavesTheWorkerSuspended)
{
    DrawState.GradMode = 1;
    DrawState.DrawLimit = 0.0;
    RunToSuspension();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("不正な浮動小数点数演算命令."));
    EXPECT_TRUE(segments.empty());
    DrawState.GradMode = 0;
    RunToSuspension();  // Start works again
    EXPECT_EQ(segments.size(), 1u);
}

}  // namespace
