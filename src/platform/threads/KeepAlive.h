#pragma once

// Long work on the window thread outside its event loop (a picture drawn straight through, a pass
// of a picture's script) keeps the windows answering: between units of the work it calls Beat(),
// and once kEvery has passed since the work began or since its routine last ran, the innermost
// KeepAlive's routine runs, which handles the waiting events. Outside any KeepAlive, Beat() does
// nothing, so the same work done where nobody waits (a user's own script pass, batch mode) is
// untouched. Window thread only.

#include <chrono>
#include <functional>

namespace platform {

class KeepAlive {
public:
    // At most this long without handling events, well below what a user notices as a freeze.
    static constexpr std::chrono::milliseconds kEvery{50};

    explicit KeepAlive(std::function<void()> handleEvents);
    ~KeepAlive();
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

    // Cheap when not due: one reading of the monotonic clock.
    static void Beat();

private:
    std::function<void()> handleEvents_;
    KeepAlive* outer_;
    std::chrono::steady_clock::time_point due_;
};

}  // namespace platform
