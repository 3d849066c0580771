/*
 * Runs calls one at a time on a detached thread, with a single slot for the next job. Send waits
 * for the thread to be idle, fills the slot and waits for done; Serve empties the slot, runs the
 * call unlocked and reports back. Both sides share ownership of the job, so a caller that times
 * out can leave it running.
 */
#include "platform/printer/PrinterSystemCalls.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

struct PrinterSystemCalls::Job {
    std::function<void()> call;
    std::exception_ptr error;
    bool done = false;
};

struct PrinterSystemCalls::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<Job> waiting;  // handed over, not yet taken by the thread
    bool busy = false;             // a job is waiting or running
    bool closing = false;
};

PrinterSystemCalls::PrinterSystemCalls(std::chrono::milliseconds deadline)
    : deadline_(deadline), state_(std::make_shared<State>())
{
    std::thread([state = state_] { Serve(state); }).detach();
}

PrinterSystemCalls::~PrinterSystemCalls()
{
    const std::lock_guard lock(state_->mutex);
    state_->closing = true;
    state_->changed.notify_all();
}

PrinterSystemCalls::Handed PrinterSystemCalls::Send(std::function<void()> call)
{
    // One deadline covers both waits: of 5000 ms, 3000 spent waiting for idle leave 2000 for the
    // call.
    const auto until = std::chrono::steady_clock::now() + deadline_;
    std::unique_lock lock(state_->mutex);
    if (!state_->changed.wait_until(lock, until, [this] { return !state_->busy; }))
        return Handed::NotTaken;
    auto job = std::make_shared<Job>();
    job->call = std::move(call);
    state_->waiting = job;
    // Set here rather than by the thread, so no other Send can overwrite the slot before the job
    // is picked up.
    state_->busy = true;
    state_->changed.notify_all();
    if (!state_->changed.wait_until(lock, until, [&job] { return job->done; }))
        return Handed::Taken;
    if (job->error) std::rethrow_exception(job->error);
    return Handed::Done;
}

bool PrinterSystemCalls::Busy() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->busy;
}

bool PrinterSystemCalls::WaitUntilIdle(std::chrono::milliseconds time) const
{
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, time, [this] { return !state_->busy; });
}

void PrinterSystemCalls::Serve(const std::shared_ptr<State>& state)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&state] { return state->waiting || state->closing; });
        // Closing ends the loop only with the slot empty; a job already handed over still runs.
        if (!state->waiting) return;
        const std::shared_ptr<Job> job = std::move(state->waiting);
        state->waiting.reset();
        lock.unlock();
        try {
            job->call();
        } catch (...) {
            // Written without the lock, but the caller reads it only after seeing done, which is
            // set under the lock.
            job->error = std::current_exception();
        }
        job->call = nullptr;  // what it captured goes on this thread, outside the lock
        lock.lock();
        job->done = true;
        state->busy = false;
        // Wakes all, since callers waiting for done and for idle share this condition variable.
        state->changed.notify_all();
    }
}

}  // namespace platform
