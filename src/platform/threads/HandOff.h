#pragma once

// Runs a routine of the worker on the window thread and waits for it, through a one-slot mailbox.
// Waking a sleeping thread costs ~50 us here, so both sides spin before they sleep: after each
// routine the window thread keeps polling the slot for the next request (50 us) before it goes
// back to its event loop, and a worker whose request it finds polling spins for the answer as long
// as a refresh takes (up to 200 us). A request that finds it no longer polling comes late (after
// DrawSpeed 0's pause, at a run's first step): the worker posts an event and sleeps at once.
// Between runs the worker is suspended, never spinning. Requests are served wherever the window
// thread processes events (main loop, modal dialogs, processEvents) and need no event while it
// polls. On a single CPU spinning only delays the other side, so there both sides block at once.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class HandOff : public QObject {
public:
    // Created on the window thread, before any worker uses it.
    static HandOff& Instance();

    // Worker side: runs the routine on the window thread and rethrows what it raised.
    void Run(const std::function<void()>& routine);

    // Window side: true while a handed-off routine runs.
    bool Serving() const { return depth_ > 0; }
    // Window side: the routine being served came through the event loop, so other events may
    // have been handled since the routine before it; served from the poll, nothing ran between.
    bool ServingFromEvent() const { return fromEvent_; }
    // Window side: runs `continuation` as soon as the routine being served has returned and the
    // worker has been released; at once when no routine is being served.
    void AfterServing(std::function<void()> continuation);

protected:
    bool event(QEvent* event) override;

private:
    HandOff();
    bool ServeOne();
    void Poll();
    void Post();

    enum State : int { kEmpty, kPending, kClaimed, kDone };
    // The flags are used in two store-then-load pairs across the threads (state_ with polling_,
    // state_ with workerSleeping_), which are correct only under the default, sequentially
    // consistent order: do not weaken it (see Run, ServeOne and Poll).
    std::atomic<int> state_{kEmpty};
    const std::function<void()>* routine_ = nullptr;
    std::exception_ptr error_;
    std::atomic<unsigned> posted_{0};
    std::atomic<bool> polling_{false};
    std::atomic<bool> workerSleeping_{false};
    std::mutex mutex_;
    std::condition_variable answered_;
    const bool spin_;
    int depth_ = 0;
    bool fromEvent_ = false;
    std::vector<std::function<void()>> continuations_;
};

}  // namespace platform
