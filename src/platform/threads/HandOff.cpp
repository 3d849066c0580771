#include "platform/threads/HandOff.h"

#include <emmintrin.h>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <chrono>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
// The worker waits out a whole refresh spinning: measured under Xvfb, a refresh of the default
// figure takes 11 us (median; 99% within 51 us) at DrawSpeed 1 and 33 us (99% within 121 us) at
// 30; a large gear's (radius 149) 48 us at DrawSpeed 1 and 74 us (99% within 210 us) at 30. A
// sleeping worker costs two wake-ups of ~50 us each: without the spin, the default figure at
// DrawSpeed 1 takes 2.7 times as long.
constexpr auto kWorkerSpin = std::chrono::microseconds(200);
// The worker's next request follows the answer within a few us, except at DrawSpeed 0 or between
// runs, where the window thread should not wait long.
constexpr auto kWindowPoll = std::chrono::microseconds(50);
// A worker that hands off without pause would otherwise keep the window thread polling for ever.
constexpr auto kLongestPoll = std::chrono::milliseconds(10);
const QEvent::Type kHandOffEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

template <typename Done>
bool SpinUntil(Done done, Clock::duration limit)
{
    const auto deadline = Clock::now() + limit;
    do {
        for (int i = 0; i < 64; ++i) {
            if (done()) return true;
            _mm_pause();
        }
    } while (Clock::now() < deadline);
    return done();
}

}  // namespace

HandOff& HandOff::Instance()
{
    // Never destroyed: the worker may still wait on it while the process ends.
    static HandOff* instance = new HandOff;
    return *instance;
}

HandOff::HandOff() : spin_(QThread::idealThreadCount() >= 2) {}

void HandOff::Post()
{
    auto* event = new QEvent(kHandOffEvent);
    // Qt's event queue orders the event's creation before its delivery, but through locks the
    // thread sanitizer cannot see; this counter states that order where it can.
    posted_.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(this, event);
}

void HandOff::Run(const std::function<void()>& routine)
{
    if (QThread::currentThread() == thread()) {
        routine();
        return;
    }
    routine_ = &routine;
    // Sequentially consistent, with Poll's store of polling_ and load of state_: each side stores
    // its flag, then loads the other's, so at least one sees the other's store. Either the window
    // thread still polls and finds the request, or we see that it stopped and post an event. With
    // weaker orders both loads could see the old values, and the request would wait for ever.
    state_.store(kPending);
    // The worker spins only while the window thread polls. It has stopped when the worker comes
    // back late: after DrawSpeed 0's 50 ms pause, at the first step of a run, after the window
    // thread was busy elsewhere. The spin would save one wake-up there, where nothing waits on
    // it, and cost up to 200 us of CPU each time.
    const bool polled = polling_.load();
    if (!polled) Post();

    const auto answered = [this] { return state_.load() == kDone; };
    if (!spin_ || !polled || !SpinUntil(answered, kWorkerSpin)) {
        std::unique_lock lock(mutex_);
        // The same pairing with ServeOne's store of state_ and load of workerSleeping_: either it
        // sees us asleep and notifies under the mutex, or our check of state_ sees kDone.
        workerSleeping_.store(true);
        answered_.wait(lock, answered);
        workerSleeping_.store(false);
    }
    routine_ = nullptr;
    state_.store(kEmpty);
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

bool HandOff::ServeOne()
{
    int expected = kPending;
    if (!state_.compare_exchange_strong(expected, kClaimed)) return false;
    ++depth_;
    try {
        (*routine_)();
    } catch (...) {
        error_ = std::current_exception();
    }
    --depth_;
    // Sequentially consistent with the worker's store of workerSleeping_ and load of state_ (Run).
    state_.store(kDone);
    if (workerSleeping_.load()) {
        std::lock_guard lock(mutex_);
        answered_.notify_one();
    }
    if (continuations_.empty()) return true;

    // A continuation may wait for the worker: stop polling so its requests come as events.
    polling_.store(false);
    if (state_.load() == kPending) Post();
    auto waiting = std::exchange(continuations_, {});
    for (auto& continuation : waiting) continuation();
    return false;
}

void HandOff::Poll()
{
    polling_.store(true);
    const auto longest = Clock::now() + kLongestPoll;
    const auto pending = [this] { return state_.load() == kPending; };
    while (Clock::now() < longest && SpinUntil(pending, kWindowPoll)) {
        if (!ServeOne()) return;
    }
    // Sequentially consistent with the worker's store of state_ and load of polling_ (Run): a
    // request placed while we stopped polling posted no event, and this load sees it.
    polling_.store(false);
    if (pending()) Post();
}

bool HandOff::event(QEvent* event)
{
    posted_.load(std::memory_order_acquire);
    if (event->type() != kHandOffEvent) return QObject::event(event);
    fromEvent_ = true;
    const bool served = ServeOne();
    fromEvent_ = false;
    if (served && spin_) Poll();
    return true;
}

void HandOff::AfterServing(std::function<void()> continuation)
{
    if (Serving())
        continuations_.push_back(std::move(continuation));
    else
        continuation();
}

}  // namespace platform
