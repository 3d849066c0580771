#pragma once

// Places window-thread actions at named points of the real worker's step (StepPoint), each at the
// n-th time the worker passes its point. At a point on the worker, the worker waits there while
// the window thread runs the action from its event loop, as a handler the user set off at that
// very moment; an action that lets events run itself (Clear's wait, Undo's) lets the worker go on
// as soon as it does, as the real event loop would. At Refresh the action runs inside the
// refresh, where the waiting messages are handled. Every segment drawn meanwhile is recorded.
//
// Made and destroyed on the window thread while the worker is suspended.

#include <gtest/gtest.h>

#include <QTimer>
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/DrawState.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "engine/StepPoints.h"

class StepHarness {
public:
    // Occurrences of Refresh chosen by the segment refreshed: the run's last segment, and the
    // last refresh after it, from the pen to itself.
    static constexpr int kLastSegment = -1;
    static constexpr int kLastRefresh = -2;

    struct Segment {
        double x0, y0, x1, y1, turn;
        Color color;
        int width;
        int pauses;  // the pauses the worker made before it
    };

    StepHarness() : printSegment_(hooks::PrintSegment.Installed()), printMode_(DrawState.PrintMode)
    {
        DrawState.PrintMode = true;
        hooks::PrintSegment = [this] {
            segments.push_back({DrawState.PrevPenX, DrawState.PrevPenY, DrawState.PenX,
                                DrawState.PenY, DrawState.TurnAngle, DrawState.CurrentColor,
                                DrawingBitmap->Canvas().PenWidth(), Passed(StepPoint::Pause)});
        };
        // Served from a posted call, not from the timer itself, which Qt does not fire again while
        // its handler runs: the loops of an action must serve and release too.
        QObject::connect(&serve_, &QTimer::timeout, [this] {
            QMetaObject::invokeMethod(
                &serve_, [this] { Serve(); }, Qt::QueuedConnection);
        });
        serve_.start(1);
        WatchStepPoints([this](StepPoint point) { Pass(point); });
    }
    ~StepHarness()
    {
        WatchStepPoints(nullptr);
        hooks::PrintSegment = printSegment_;
        DrawState.PrintMode = printMode_;
    }
    StepHarness(const StepHarness&) = delete;
    StepHarness& operator=(const StepHarness&) = delete;

    void At(StepPoint point, int occurrence, std::function<void()> action)
    {
        Placed& placed = placed_.emplace_back();
        placed.point = point;
        placed.occurrence = occurrence;
        placed.action = std::move(action);
    }
    // The times the worker has passed the point.
    int Passed(StepPoint point) const { return passed_[static_cast<int>(point)].load(); }
    bool AllRan() const
    {
        for (const Placed& placed : placed_)
            if (!placed.ran) return false;
        return true;
    }

    // Window thread only.
    std::vector<Segment> segments;

private:
    struct Placed {
        StepPoint point = StepPoint::BetweenSteps;
        int occurrence = 0;
        std::function<void()> action;
        std::atomic<bool> ran{false};
        bool released = false;  // under the mutex: the worker that waits for it may go on
    };

    static bool IsLastRefresh()
    {
        return DrawState.PrevPenX == DrawState.PenX && DrawState.PrevPenY == DrawState.PenY;
    }

    bool RefreshChosen(const Placed& placed, int count) const
    {
        if (placed.occurrence >= 0) return placed.occurrence == count;
        if (placed.ran || DrawState.TurnAngle != DrawState.DrawLimit) return false;
        return IsLastRefresh() == (placed.occurrence == kLastRefresh);
    }

    void Pass(StepPoint point)
    {
        const int count = ++passed_[static_cast<int>(point)];
        for (Placed& placed : placed_) {
            if (placed.point != point) continue;
            if (point == StepPoint::Refresh) {
                if (!RefreshChosen(placed, count)) continue;
                placed.ran = true;
                placed.action();
            } else if (placed.occurrence == count) {
                FromEventLoop(placed);
            }
        }
    }

    // Worker: waits while the window thread runs the action.
    void FromEventLoop(Placed& placed)
    {
        std::unique_lock lock(mutex_);
        pending_ = &placed;
        released_.wait(lock, [&placed] { return placed.released; });
    }

    // Window thread, from every event loop that runs, the action's own loops included.
    void Serve()
    {
        std::unique_lock lock(mutex_);
        for (Placed* running : running_) running->released = true;
        released_.notify_all();
        Placed* next = std::exchange(pending_, nullptr);
        if (!next) return;
        running_.push_back(next);
        lock.unlock();
        next->ran = true;
        next->action();
        lock.lock();
        running_.remove(next);
        next->released = true;
        released_.notify_all();
    }

    const std::function<void()> printSegment_;
    const bool printMode_;
    std::list<Placed> placed_;
    std::array<std::atomic<int>, 6> passed_{};
    QTimer serve_;
    std::mutex mutex_;
    std::condition_variable released_;
    Placed* pending_ = nullptr;
    std::list<Placed*> running_;
};
