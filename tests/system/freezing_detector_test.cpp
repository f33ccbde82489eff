#include "system/freezing_detector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/clock.h"
#include "program_log_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using std::chrono::milliseconds;

// The detector's limits run on a manual clock that only the test moves, so a loaded
// machine can neither make a short watch time out nor a long one pass. Real time bounds
// only the waits for the watch thread, far beyond anything it needs.
class FreezingDetectorTest : public test::ProgramLogTest {
  protected:
    // Counts the time-out handler's calls and lets the test wait for them.
    class Handler {
      public:
        FreezingDetector::TimeoutHandler Function() {
            return [this] {
                std::lock_guard<std::mutex> hold(lock_);
                ++calls_;
                changed_.notify_all();
            };
        }
        // Whether the count reached n within the guard time.
        bool WaitFor(int n) {
            std::unique_lock<std::mutex> hold(lock_);
            return changed_.wait_for(hold, milliseconds(20000), [&] { return calls_ >= n; });
        }
        int Calls() {
            std::lock_guard<std::mutex> hold(lock_);
            return calls_;
        }

      private:
        std::mutex lock_;
        std::condition_variable changed_;
        int calls_ = 0;
    };

    platform::ManualClock clock_;
    platform::ScopedClock installed_{clock_};
};

TEST_F(FreezingDetectorTest, TimeoutReportsOnceRunsTheHandlerDuringTheCallAndNotesTheEnd) {
    Handler handler;
    FreezingDetector detector(L"Port COM1", 200, handler.Function());
    {
        FreezingDetectorGuard guard(&detector);
        clock_.Advance(201);
        // The watched call stays blocked until the handler has run on the watch thread.
        ASSERT_TRUE(handler.WaitFor(1));
        clock_.Advance(300);
    }
    EXPECT_EQ(handler.Calls(), 1);
    EXPECT_EQ(ProgramMessages(), (Lines{"Freezing detector (Port COM1): WAIT_TIMEOUT Error!!!",
                                        "Freezing detector (Port COM1): Finished after timeout."}));

    // The next watch starts afresh.
    {
        FreezingDetectorGuard guard(&detector);
        clock_.Advance(20);
    }
    EXPECT_EQ(ProgramMessages().size(), 2u);
    EXPECT_EQ(handler.Calls(), 1);
}

TEST_F(FreezingDetectorTest, CallsWithinTheLimitLogNothing) {
    Handler handler;
    FreezingDetector detector(L"OnlineAdmin::MeasLoop", 400, handler.Function());
    // Back-to-back watches that together last far longer than the limit, one of them up
    // to the last millisecond.
    for (int i = 0; i < 25; ++i) {
        FreezingDetectorGuard guard(&detector);
        clock_.Advance(i == 12 ? 399 : i % 5 == 0 ? 150 : 20);
    }
    // A limit of 0 keeps the previous one (400 ms); the name is taken over.
    {
        FreezingDetectorGuard guard(&detector, L"OnlineAdmin::MeasLoop: SleepWhileRunning", 0);
        clock_.Advance(100);
    }
    EXPECT_EQ(ProgramMessages(), Lines{});
    // A new limit applies to the next watch, and the messages carry the new name.
    {
        FreezingDetectorGuard guard(&detector, L"step", 100);
        clock_.Advance(400);
        ASSERT_TRUE(handler.WaitFor(1));
    }
    EXPECT_EQ(ProgramMessages(), (Lines{"Freezing detector (step): WAIT_TIMEOUT Error!!!",
                                        "Freezing detector (step): Finished after timeout."}));
    EXPECT_EQ(handler.Calls(), 1);
}

TEST_F(FreezingDetectorTest, LimitZeroAtConstructionTimesOutEveryCall) {
    Handler handler;
    FreezingDetector detector(L"zero", 0, handler.Function());
    for (int i = 1; i <= 2; ++i) {
        detector.Begin();
        ASSERT_TRUE(handler.WaitFor(i));  // without the clock moving at all
        detector.End();
    }
    EXPECT_EQ(ProgramMessages(), (Lines{"Freezing detector (zero): WAIT_TIMEOUT Error!!!",
                                        "Freezing detector (zero): Finished after timeout.",
                                        "Freezing detector (zero): WAIT_TIMEOUT Error!!!",
                                        "Freezing detector (zero): Finished after timeout."}));
}

TEST_F(FreezingDetectorTest, InitializationIsLoggedAtLevelOneAndDestructionIsQuick) {
    ProgramLog().SetLevel(1);
    // The destructor's bounded wait for the watch thread is 5 s of real time: a
    // destruction that lets the thread end by itself stays far below it.
    using Real = std::chrono::steady_clock;
    auto start = Real::now();
    { FreezingDetector idle(L"idle", 10000); }
    EXPECT_LT(Real::now() - start, milliseconds(5000));

    // Destroyed in the middle of a watch: no time-out is reported.
    start = Real::now();
    {
        FreezingDetector watching(L"watching", 10000);
        watching.Begin();
        clock_.Advance(50);
    }
    EXPECT_LT(Real::now() - start, milliseconds(5000));
    EXPECT_EQ(ProgramMessages(), (Lines{"Freezing detector (idle): Initialized",
                                        "Freezing detector (watching): Initialized"}));
}

}  // namespace
