/*
 * Holds one replaceable callback in a function-local static, built on first use, which installing
 * and passing both reach.
 */
#include "engine/StepPoints.h"

namespace {

std::function<void(StepPoint)>& Watcher()
{
    static std::function<void(StepPoint)> watcher;
    return watcher;
}

}  // namespace

void WatchStepPoints(std::function<void(StepPoint)> watcher) { Watcher() = std::move(watcher); }

void PassStepPoint(StepPoint point)
{
    if (const auto& watcher = Watcher()) watcher(point);
}
