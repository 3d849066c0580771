#include "platform/threads/SuspendableThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include "platform/threads/HandOff.h"

namespace platform {
namespace {

// A positive nice value ranks the thread below the window thread, as "lowest" does elsewhere.
constexpr int kLowestNice = 10;

}  // namespace

SuspendableThread::SuspendableThread()
{
    HandOff::Instance();
    // Detached and never joined: the end of the process ends it wherever it is.
    std::thread([this] { Main(); }).detach();
}

void SuspendableThread::Main()
{
    {
        std::unique_lock lock(mutex_);
        resumed_.wait(lock, [this] { return !suspended_.load(); });
    }
    if (lowPriority_) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLowestNice);
    Execute();
}

void SuspendableThread::Resume()
{
    std::lock_guard lock(mutex_);
    if (!suspended_.load()) return;
    Resuming();
    suspended_.store(false);
    resumed_.notify_one();
}

void SuspendableThread::SuspendSelf()
{
    std::unique_lock lock(mutex_);
    suspended_.store(true);
    resumed_.wait(lock, [this] { return !suspended_.load(); });
}

void SuspendableThread::RunOnWindowThread(const std::function<void()>& routine)
{
    HandOff::Instance().Run(routine);
}

}  // namespace platform
