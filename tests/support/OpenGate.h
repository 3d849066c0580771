#pragma once

// Holds the first opening of one file or folder until the test has acted, in this process or any
// other (the kernel reports no openings of FIFOs or devices):
// the open waits in the kernel (a fanotify permission event) while `act` runs, then goes on with
// the file it reached. So what a program does between opening a path and reading it again is
// placed at that point, not hoped for. Needs CAP_SYS_ADMIN, as CI has (root); elsewhere it is
// not armed and says why.

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

class OpenGate {
public:
    OpenGate(const std::string& path, std::function<void()> act) : act_(std::move(act))
    {
        events_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        if (events_ < 0 || ::fanotify_mark(events_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR,
                                           AT_FDCWD, path.c_str()) != 0) {
            reason = std::string("no fanotify permission events here: ") + std::strerror(errno);
            return;
        }
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        listener_ = std::thread([this] { Listen(); });
    }
    ~OpenGate()
    {
        if (listener_.joinable()) {
            const std::uint64_t one = 1;
            if (::write(stop_, &one, sizeof one) != sizeof one) std::terminate();
            listener_.join();
        }
        if (stop_ >= 0) ::close(stop_);
        if (events_ >= 0) ::close(events_);
    }
    OpenGate(const OpenGate&) = delete;
    OpenGate& operator=(const OpenGate&) = delete;

    bool Armed() const { return listener_.joinable(); }
    // Whether an open reached the file and `act` ran.
    bool Acted() const { return acted_; }

    std::string reason;  // why it is not armed

private:
    void Listen()
    {
        for (;;) {
            pollfd ready[2] = {{events_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(ready, 2, -1) < 0 && errno != EINTR) return;
            if (ready[1].revents != 0) return;
            if (ready[0].revents == 0) continue;
            alignas(fanotify_event_metadata) char buffer[4096];
            const ssize_t size = ::read(events_, buffer, sizeof buffer);
            if (size <= 0) continue;
            auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
            for (ssize_t left = size; FAN_EVENT_OK(event, left);
                 event = FAN_EVENT_NEXT(event, left)) {
                if (!acted_.exchange(true)) act_();
                const fanotify_response allow{event->fd, FAN_ALLOW};
                if (::write(events_, &allow, sizeof allow) != sizeof allow) std::terminate();
                if (event->fd >= 0) ::close(event->fd);
            }
        }
    }

    std::function<void()> act_;
    int events_ = -1;
    int stop_ = -1;
    std::atomic<bool> acted_{false};
    std::thread listener_;
};
