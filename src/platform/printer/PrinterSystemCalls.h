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
        if (Send([result, call = std::move(call)]() mutable { result->emplace(call()); }) !=
            Handed::Done)
            return std::nullopt;
        return std::move(*result);
    }

    enum class Handed {
        NotTaken,  // the print system was busy until the deadline: the call never runs
        Done,      // ended within the deadline; what it raised is raised
        Taken,     // still running at the deadline, and left to run to its end
    };
    // Hands the call over and waits for it within the deadline. For a call that is not given up
    // on once it runs, such as a job being sent, Taken is no failure: the deadline holds for the
    // print system to take it and to answer, not for the call itself.
    Handed Send(std::function<void()> call);
    // True while a call runs or waits to run, one given up on included.
    bool Busy() const;
    // Waits until no call runs, for at most `time`; false when one still does.
    bool WaitUntilIdle(std::chrono::milliseconds time) const;

private:
    struct Job;
    struct State;

    // The thread's loop. The thread is detached and shares the state, since it may be inside a
    // hung call when its owner goes; it ends once idle after that.
    static void Serve(const std::shared_ptr<State>& state);

    std::chrono::milliseconds deadline_;
    std::shared_ptr<State> state_;
};

}  // namespace platform
