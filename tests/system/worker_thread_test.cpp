#include "system/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "system/thread.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Guards every wait of these tests, so that a hang fails instead of blocking the suite.
constexpr auto kGuard = 20s;

// A list of events in the order they happened, from any thread.
class Trace {
  public:
    void Add(const std::string& event) {
        std::lock_guard<std::mutex> hold(lock_);
        events_.push_back(event);
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> hold(lock_);
        return events_;
    }

  private:
    std::mutex lock_;
    std::vector<std::string> events_;
};

TEST(WorkerThread, WaitForStopWakesOnRequestFromAnotherThread) {
    WorkerThread worker;
    std::promise<bool> waited;
    std::promise<void> waiting;
    ASSERT_TRUE(worker.Start([&] {
        waiting.set_value();
        waited.set_value(worker.WaitForStop(60000));
    }));
    EXPECT_TRUE(worker.ShouldRun());
    EXPECT_TRUE(worker.IsRunning());
    ASSERT_EQ(waiting.get_future().wait_for(kGuard), std::future_status::ready);

    const auto asked = Clock::now();
    std::thread other([&] { worker.RequestStop(); });
    other.join();
    auto result = waited.get_future();
    ASSERT_EQ(result.wait_for(kGuard), std::future_status::ready);
    EXPECT_TRUE(result.get());  // signalled, not timed out
    EXPECT_LT(Clock::now() - asked, kGuard);
    EXPECT_FALSE(worker.ShouldRun());
    worker.StopAndWait(kInfiniteWait);
    EXPECT_FALSE(worker.IsRunning());
}

TEST(WorkerThread, WaitForStopTimesOutWithoutRequest) {
    WorkerThread worker;
    EXPECT_FALSE(worker.WaitForStop(20));
}

TEST(WorkerThread, StartEndsTheOldBodyBeforeTheNewOneStarts) {
    Trace trace;
    WorkerThread worker;
    std::promise<void> first_running;
    ASSERT_TRUE(worker.Start([&] {
        trace.Add("first start");
        first_running.set_value();
        while (worker.ShouldRun())
            worker.WaitForStop(kInfiniteWait);
        std::this_thread::sleep_for(50ms);  // ends slowly: the new body must still wait
        trace.Add("first end");
    }));
    ASSERT_EQ(first_running.get_future().wait_for(kGuard), std::future_status::ready);
    std::promise<void> second_done;
    ASSERT_TRUE(worker.Start([&] {
        trace.Add(worker.ShouldRun() ? "second start, stop clear" : "second start, stop set");
        second_done.set_value();
    }));
    ASSERT_EQ(second_done.get_future().wait_for(kGuard), std::future_status::ready);
    worker.StopAndWait(kInfiniteWait);
    EXPECT_EQ(trace.Events(),
              (std::vector<std::string>{"first start", "first end", "second start, stop clear"}));
}

TEST(WorkerThread, StopIsSetWhenTheBodyReturnsAndIdleCallsDoNothing) {
    WorkerThread idle;
    EXPECT_FALSE(idle.IsRunning());
    EXPECT_TRUE(idle.ShouldRun());
    idle.StopAndWait(kInfiniteWait);
    idle.StopAndWait(0);
    EXPECT_TRUE(idle.ShouldRun());  // only a running thread is told to stop

    WorkerThread worker;
    std::atomic<int> runs{0};
    ASSERT_TRUE(worker.Start([&] { ++runs; }));
    // The body returns by itself; afterwards stop is set and waits return at once.
    EXPECT_TRUE(worker.WaitForStop(kInfiniteWait));
    EXPECT_FALSE(worker.ShouldRun());
    const auto deadline = Clock::now() + kGuard;
    while (worker.IsRunning() && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(worker.IsRunning());

    ASSERT_TRUE(worker.Restart());
    worker.StopAndWait(kInfiniteWait);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(worker.ShouldRun());  // stays set until the next start
}

TEST(WorkerThread, DestroyingAfterTimedOutStopLeavesTheBodyItsState) {
    // The body outlives its worker: it must neither touch the freed worker nor lose the
    // state it reports to when it ends.
    auto ended = std::make_shared<std::promise<void>>();
    auto ended_future = ended->get_future();
    {
        WorkerThread worker;
        ASSERT_TRUE(worker.Start([&worker, ended] {
            worker.WaitForStop(kInfiniteWait);  // wakes at the StopAndWait below
            std::this_thread::sleep_for(300ms);
            ended->set_value();
        }));
        worker.StopAndWait(50);
        EXPECT_FALSE(worker.IsRunning());  // let go: no thread is held
    }
    ASSERT_EQ(ended_future.wait_for(kGuard), std::future_status::ready);
    std::this_thread::sleep_for(50ms);  // the thread's last steps after the body
}

TEST(WorkerThread, BodyLetGoKeepsSeeingItsOwnStopAfterARestart) {
    WorkerThread worker;
    std::atomic<bool> old_body_saw_run{false};
    std::promise<void> old_done;
    std::promise<void> old_waiting;
    ASSERT_TRUE(worker.Start([&] {
        old_waiting.set_value();
        worker.WaitForStop(kInfiniteWait);
        std::this_thread::sleep_for(200ms);
        old_body_saw_run = worker.ShouldRun();
        old_done.set_value();
    }));
    ASSERT_EQ(old_waiting.get_future().wait_for(kGuard), std::future_status::ready);
    worker.StopAndWait(10);
    std::promise<void> new_done;
    ASSERT_TRUE(worker.Start([&] {
        worker.WaitForStop(kInfiniteWait);
        new_done.set_value();
    }));
    ASSERT_EQ(old_done.get_future().wait_for(kGuard), std::future_status::ready);
    EXPECT_FALSE(old_body_saw_run);  // its own run's stop, not the new run's
    EXPECT_TRUE(worker.IsRunning());
    worker.StopAndWait(kInfiniteWait);
    EXPECT_EQ(new_done.get_future().wait_for(0s), std::future_status::ready);
}

class CountingThread : public Thread {
  public:
    ~CountingThread() override {
        Release();
        Join();
    }
    // Lets Run return after its loop.
    void Release() {
        std::call_once(released_once_, [this] { release_.set_value(); });
    }
    std::atomic<int> passes{0};
    std::atomic<bool> returned{false};
    std::atomic<int> stop_hooks{0};

  protected:
    void Run() override {
        while (ShouldRun()) {
            ++passes;
            WaitForStop(5);
        }
        // A tail that lasts until the test lets it go.
        released_.wait_for(kGuard);
        returned = true;
    }
    void OnStop() override { ++stop_hooks; }

  private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::once_flag released_once_;
};

TEST(Thread, StopSignalsWithoutWaitingAndJoinWaitsForRun) {
    CountingThread thread;
    thread.Join();  // idle: nothing
    ASSERT_TRUE(thread.Start());
    const auto deadline = Clock::now() + kGuard;
    while (thread.passes < 3 && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    thread.Stop();
    EXPECT_EQ(thread.stop_hooks, 1);
    EXPECT_FALSE(thread.ShouldRun());
    EXPECT_FALSE(thread.returned);  // Stop does not wait for the tail
    thread.Release();
    thread.Join();
    EXPECT_TRUE(thread.returned);
}

}  // namespace
