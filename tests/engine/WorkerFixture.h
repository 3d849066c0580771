#pragma once

// The engine fixture with the real worker on its real thread, its hand-offs served by the real
// event loop; print mode's hook records every segment DrawSegment draws.

#include <functional>
#include <vector>

#include "EngineFixture.h"
#include "engine/Thread.h"
#include "numbers/NumberRules.h"
#include "platform/widgets/ErrorBox.h"
#include "support/EventLoop.h"

struct DrawnSegment {
    double x0, y0, x1, y1, turn;
};

class Worker : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        if (!Thread1) CreateWorker();
        ASSERT_TRUE(WaitSuspended());
        Thread1->StopRequest = false;
        DrawState.StepSize = ComputeStepSize();
        // Print mode's hook sees every DrawSegment call, with the segment it draws.
        DrawState.PrintMode = true;
        hooks::PrintSegment = [this] {
            segments.push_back({DrawState.PrevPenX, DrawState.PrevPenY, DrawState.PenX,
                                DrawState.PenY, DrawState.TurnAngle});
            if (onSegment) onSegment();
        };
        platform::SetErrorBoxSink(
            [this](const QString&, const QString& text) { errors.push_back(text); });
    }
    void TearDown() override
    {
        platform::SetErrorBoxSink(nullptr);
        EngineFixture::TearDown();
    }

    // The limit only ends a hang: a thread-sanitized build on a loaded machine takes over 20 s
    // for the heaviest runs.
    static bool WaitSuspended(int ms = 60000)
    {
        return RunEventsUntil([] { return Thread1->Suspended(); }, ms);
    }
    // Starts the worker and waits until it has suspended itself again.
    void RunToSuspension()
    {
        Thread1->Resume();  // Suspended is false from here until the worker suspends itself
        ASSERT_TRUE(WaitSuspended());
    }

    // The number of segments a run from 0 to DrawLimit draws, stepping as the worker does.
    static int ExpectedSegments()
    {
        int n = 0;
        for (double t = DrawState.StepSize; !(t > DrawState.DrawLimit);
             t = num::Store(static_cast<Real>(t) + DrawState.StepSize))
            ++n;
        return n + 1;  // the last step is clamped to the limit
    }

    std::vector<DrawnSegment> segments;
    std::function<void()> onSegment;
    std::vector<QString> errors;
};
