#pragma once

// The worker's base: a thread created suspended that runs Execute from its first Resume, can
// suspend itself and hands routines to the window thread. A resume is never lost: Suspended and
// the wake-up are guarded by one mutex.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class SuspendableThread {
public:
    SuspendableThread();
    virtual ~SuspendableThread() = default;
    SuspendableThread(const SuspendableThread&) = delete;
    SuspendableThread& operator=(const SuspendableThread&) = delete;

    bool Suspended() const { return suspended_.load(); }
    // Window thread: runs the worker again; nothing happens when it is not suspended.
    void Resume();
    // The lowest normal priority: the worker yields to the window thread.
    void SetLowestPriority() { lowPriority_ = true; }

protected:
    virtual void Execute() = 0;
    // Window thread, under the lock, while the worker is still suspended: what it needs before it
    // runs again.
    virtual void Resuming() {}
    // Worker: sets Suspended and stops until the next Resume.
    void SuspendSelf();
    bool Terminated() const { return terminated_.load(); }
    static void RunOnWindowThread(const std::function<void()>& routine);

private:
    void Main();

    std::atomic<bool> suspended_{true};
    std::atomic<bool> lowPriority_{false};
    // Nothing sets it: the worker lives as long as the process.
    std::atomic<bool> terminated_{false};
    std::mutex mutex_;
    std::condition_variable resumed_;
};

}  // namespace platform
