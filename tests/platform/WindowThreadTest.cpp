// The window thread's own state stops a routine that comes in from another thread, in the debug
// builds the sanitizer tests run.

#include <gtest/gtest.h>

#include <thread>

#include "platform/threads/WindowThread.h"

namespace {

TEST(WindowThread, IsTheApplicationsThread)
{
    EXPECT_TRUE(platform::OnWindowThread());
    bool elsewhere = true;
    std::thread([&elsewhere] { elsewhere = platform::OnWindowThread(); }).join();
    EXPECT_FALSE(elsewhere);
}

#ifndef QT_NO_DEBUG
TEST(WindowThreadDeathTest, AnotherThreadIsStoppedWithItsPlace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::AssertWindowThread();
    EXPECT_DEATH(std::thread([] { platform::AssertWindowThread(); }).join(),
                 "WindowThreadTest.cpp:[0-9]+: .* runs on the window thread only");
}
#endif

}  // namespace
