#include "platform/threads/KeepAlive.h"

#include <utility>

#include "platform/threads/WindowThread.h"

namespace platform {
namespace {

KeepAlive* innermost = nullptr;

}  // namespace

KeepAlive::KeepAlive(std::function<void()> handleEvents)
    : handleEvents_(std::move(handleEvents)),
      outer_(innermost),
      due_(std::chrono::steady_clock::now() + kEvery)
{
    AssertWindowThread();
    innermost = this;
}

KeepAlive::~KeepAlive() { innermost = outer_; }

void KeepAlive::Beat()
{
    AssertWindowThread();
    KeepAlive* const alive = innermost;
    if (!alive || std::chrono::steady_clock::now() < alive->due_) return;
    // Work that a handler does meanwhile under this KeepAlive does not call it again.
    alive->due_ = std::chrono::steady_clock::time_point::max();
    alive->handleEvents_();
    // Counted from the routine's end, so slow handlers still leave the work its share.
    alive->due_ = std::chrono::steady_clock::now() + kEvery;
}

}  // namespace platform
