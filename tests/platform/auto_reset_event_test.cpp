/*
 * Checks an event that holds at most one signal and gives it to a single wait, first within one
 * thread and then between two.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/auto_reset_event.h"

namespace {

using platform::AutoResetEvent;
using platform::WaitResult;

TEST(AutoResetEvent, OneSetReleasesOneWait) {
    AutoResetEvent event;
    EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);
    ASSERT_TRUE(event.Set());
    ASSERT_TRUE(event.Set());  // signals do not add up
    EXPECT_EQ(event.Wait(0), WaitResult::Signalled);
    EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);

    AutoResetEvent initially(true);
    ASSERT_TRUE(initially.Reset());
    EXPECT_EQ(initially.Wait(0), WaitResult::TimedOut);
}

TEST(AutoResetEvent, WaitTimesOutAfterItsLimitAndWakesOnSet) {
    AutoResetEvent event;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(event.Wait(50), WaitResult::TimedOut);
    // Only the lower bound is checked, because a busy system may wake the thread much later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

    std::atomic<int> woken{0};
    std::thread waiter([&] {
        if (event.Wait(platform::kWaitForever) == WaitResult::Signalled)
            ++woken;
    });
    // Gives the waiter time to block. The test does not depend on it: a signal set before the wait
    // begins is kept until a wait takes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(woken.load(), 0);
    event.Set();
    waiter.join();
    EXPECT_EQ(woken.load(), 1);
    EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);  // the waiter took the signal
}

}  // namespace
