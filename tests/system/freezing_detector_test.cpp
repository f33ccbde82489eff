#include "system/freezing_detector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "program_log_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using std::chrono::milliseconds;

class FreezingDetectorTest : public test::ProgramLogTest {};

TEST_F(FreezingDetectorTest, TimeoutReportsOnceRunsTheHandlerDuringTheCallAndNotesTheEnd) {
    std::mutex lock;
    std::condition_variable changed;
    int handler_calls = 0;
    FreezingDetector detector(L"Port COM1", 200, [&] {
        std::lock_guard<std::mutex> hold(lock);
        ++handler_calls;
        changed.notify_all();
    });
    bool handled_while_blocked = false;
    {
        FreezingDetectorGuard guard(&detector);
        // The watched call stays blocked until the handler has run on the watch thread.
        std::unique_lock<std::mutex> hold(lock);
        handled_while_blocked =
            changed.wait_for(hold, milliseconds(5000), [&] { return handler_calls > 0; });
        hold.unlock();
        std::this_thread::sleep_for(milliseconds(300));  // well past the limit
    }
    EXPECT_TRUE(handled_while_blocked);
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(ProgramMessages(), (Lines{"Freezing detector (Port COM1): WAIT_TIMEOUT Error!!!",
                                        "Freezing detector (Port COM1): Finished after timeout."}));

    // The next watch starts afresh.
    {
        FreezingDetectorGuard guard(&detector);
        std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_EQ(ProgramMessages().size(), 2u);
    EXPECT_EQ(handler_calls, 1);
}

TEST_F(FreezingDetectorTest, CallsWithinTheLimitLogNothing) {
    std::atomic<int> handler_calls{0};
    FreezingDetector detector(L"OnlineAdmin::MeasLoop", 400, [&] { ++handler_calls; });
    // Back-to-back watches that together last far longer than the limit.
    for (int i = 0; i < 25; ++i) {
        FreezingDetectorGuard guard(&detector);
        std::this_thread::sleep_for(milliseconds(i % 5 == 0 ? 150 : 20));
    }
    // A limit of 0 keeps the previous one (400 ms); the name is taken over.
    {
        FreezingDetectorGuard guard(&detector, L"OnlineAdmin::MeasLoop: SleepWhileRunning", 0);
        std::this_thread::sleep_for(milliseconds(100));
    }
    EXPECT_EQ(ProgramMessages(), Lines{});
    // A new limit applies to the next watch, and the messages carry the new name.
    {
        FreezingDetectorGuard guard(&detector, L"step", 100);
        std::this_thread::sleep_for(milliseconds(400));
    }
    EXPECT_EQ(ProgramMessages(), (Lines{"Freezing detector (step): WAIT_TIMEOUT Error!!!",
                                        "Freezing detector (step): Finished after timeout."}));
    EXPECT_EQ(handler_calls.load(), 1);
}

TEST_F(FreezingDetectorTest, LimitZeroAtConstructionTimesOutEveryCall) {
    FreezingDetector detector(L"zero", 0);
    for (int i = 0; i < 2; ++i) {
        detector.Begin();
        std::this_thread::sleep_for(milliseconds(100));
        detector.End();
    }
    EXPECT_EQ(ProgramMessages(), (Lines{"Freezing detector (zero): WAIT_TIMEOUT Error!!!",
                                        "Freezing detector (zero): Finished after timeout.",
                                        "Freezing detector (zero): WAIT_TIMEOUT Error!!!",
                                        "Freezing detector (zero): Finished after timeout."}));
}

TEST_F(FreezingDetectorTest, InitializationIsLoggedAtLevelOneAndDestructionIsQuick) {
    ProgramLog().SetLevel(1);
    auto start = std::chrono::steady_clock::now();
    { FreezingDetector idle(L"idle", 10000); }
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(5000));

    // Destroyed in the middle of a watch: no time-out is reported.
    start = std::chrono::steady_clock::now();
    {
        FreezingDetector watching(L"watching", 10000);
        watching.Begin();
        std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(5000));
    EXPECT_EQ(ProgramMessages(), (Lines{"Freezing detector (idle): Initialized",
                                        "Freezing detector (watching): Initialized"}));
}

}  // namespace
