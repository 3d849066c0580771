#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "platform/printer/PrinterSystemCalls.h"

namespace {

using namespace std::chrono_literals;

TEST(PrinterSystemCalls, AnswersRaisesAndGivesUpOnAHungCall)
{
    platform::PrinterSystemCalls calls(200ms);
    EXPECT_EQ(calls.Ask([] { return 42; }), 42);
    EXPECT_THROW(calls.Ask([]() -> int { throw std::runtime_error("no server"); }),
                 std::runtime_error);

    // A call that hangs until the test lets it go.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    EXPECT_EQ(calls.Ask([released] {
        released.wait();
        return 1;
    }),
              std::nullopt);
    // The next call would run after it: it gives up as well, without running.
    bool ran = false;
    EXPECT_EQ(calls.Ask([&ran] {
        ran = true;
        return 2;
    }),
              std::nullopt);
    release.set_value();
    EXPECT_EQ(calls.Ask([] { return 3; }), 3);
    EXPECT_FALSE(ran);
}

// A job is not given up on once taken: it runs to its end past the deadline, and the calls are
// busy meanwhile. One that cannot be taken in time never runs.
TEST(PrinterSystemCalls, SendLeavesATakenJobToRunToItsEnd)
{
    using Handed = platform::PrinterSystemCalls::Handed;
    platform::PrinterSystemCalls calls(200ms);
    EXPECT_EQ(calls.Send([] {}), Handed::Done);
    EXPECT_FALSE(calls.Busy());

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> ended = false;
    EXPECT_EQ(calls.Send([released, &ended] {
        released.wait();
        ended = true;
    }),
              Handed::Taken);
    EXPECT_TRUE(calls.Busy());
    bool ran = false;
    EXPECT_EQ(calls.Send([&ran] { ran = true; }), Handed::NotTaken);
    EXPECT_FALSE(calls.WaitUntilIdle(50ms));
    release.set_value();
    EXPECT_TRUE(calls.WaitUntilIdle(10s));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(calls.Busy());
    EXPECT_FALSE(ran);
    EXPECT_THROW(calls.Send([] { throw std::runtime_error("no server"); }), std::runtime_error);
}

}  // namespace
