#pragma once

// Calls into the print system, which may wait on the print server for as long as it hangs, run
// one at a time on a thread of their own; the caller waits for each at most a deadline, so a hung
// server never holds the window thread. A call the caller gave up on still runs to its end, and
// the next one waits for it within its own deadline. A call must therefore own everything it uses
// (capture by value) and leave nothing behind that the caller would not expect.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class PrinterSystemCalls {
public:
    explicit PrinterSystemCalls(std::chrono::milliseconds deadline);
    ~PrinterSystemCalls();
    PrinterSystemCalls(const PrinterSystemCalls&) = delete;
    PrinterSystemCalls& operator=(const PrinterSystemCalls&) = delete;

    // The call's result, or none when it did not end within the deadline. What the call raises
    // is raised here.
    template <class Call>
    auto Ask(Call call) -> std::optional<decltype(call())>
    {
        using Result = decltype(call());
        auto result = std::make_shared<std::optional<Result>>();
        if (!Run([result, call = std::move(call)]() mutable { result->emplace(call()); }))
            return std::nullopt;
        return std::move(*result);
    }

private:
    struct Job;
    struct State;
    // False when the call did not end within the deadline.
    bool Run(std::function<void()> call);
    // The thread's loop. The thread is detached and shares the state, since it may be inside a
    // hung call when its owner goes; it ends once idle after that.
    static void Serve(const std::shared_ptr<State>& state);

    std::chrono::milliseconds deadline_;
    std::shared_ptr<State> state_;
};

}  // namespace platform
