#include "PrinterSystemCalls.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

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
    }), std::nullopt);
    // The next call would run after it: it gives up as well, without running.
    bool ran = false;
    EXPECT_EQ(calls.Ask([&ran] {
        ran = true;
        return 2;
    }), std::nullopt);
    release.set_value();
    EXPECT_EQ(calls.Ask([] { return 3; }), 3);
    EXPECT_FALSE(ran);
}

}  // namespace
