// The controller of the watchdog and accept threads, on the manual clock with small thread
// bodies: starting once, the stop handshake, and the overrun of a body that keeps its flag.

#include "server/cmd_server.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "server/server_log.h"
#include "server/server_settings.h"
#include "server_log_fixture.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;

// A listener whose shutdown only raises a flag; listening fails when asked to.
class TestListener : public CmdListener {
  public:
    TestListener(bool listens, std::atomic<int>* shutdowns)
        : listens_(listens), shutdowns_(shutdowns) {}
    int32_t Listen(int32_t) override { return listens_ ? 0 : 1; }
    int32_t LastError() const override { return 98; }
    void Shutdown() override {
        shut_.store(true);
        ++*shutdowns_;
    }
    bool IsShut() const { return shut_.load(); }

  private:
    const bool listens_;
    std::atomic<int>* shutdowns_;
    std::atomic<bool> shut_{false};
};

// Waits while the flag is 0, as a body polling its stop flag does.
void wait_for_stop(std::atomic<int32_t>& flag) {
    while (flag.load() == 0)
        std::this_thread::sleep_for(1ms);
}

// The program's clock for these tests: its time moves only by the waits made on it, as a
// manual clock's, but each wait also lets a little real time pass, so that a body that reacts
// at once is seen to do so within the controller's first polls.
class SteppingClock final : public platform::Clock {
  public:
    int64_t monotonic_ms() override { return manual_.monotonic_ms(); }
    uint64_t utc_filetime() override { return manual_.utc_filetime(); }
    uint64_t local_filetime(int32_t* bias_minutes = nullptr) override {
        return manual_.local_filetime(bias_minutes);
    }
    void sleep_ms(int64_t ms) override {
        manual_.Advance(ms);
        std::this_thread::sleep_for(10ms);
    }

  private:
    platform::ManualClock manual_;
};

class CmdServerTest : public test::OpenServerLogs {
  protected:
    static std::vector<std::string> Messages() { return test::recent_messages(); }
    static int Count(const std::string& message) { return test::recent_count(message); }
    static std::ptrdiff_t IndexOf(const std::string& message) {
        return test::recent_index(message);
    }
    CmdServerBodies Bodies(bool listens = true) {
        CmdServerBodies bodies;
        bodies.watchdog = [this](CCmdServer& server) {
            ++watchdogRuns_;
            wait_for_stop(server.WatchdogStopFlag());
        };
        bodies.listener = [this, listens] {
            return std::make_unique<TestListener>(listens, &shutdowns_);
        };
        bodies.accept = [](CCmdServer&, CmdListener& listener) {
            // Ends when the socket is shut, as a blocked accept would.
            while (!static_cast<TestListener&>(listener).IsShut())
                std::this_thread::sleep_for(1ms);
        };
        return bodies;
    }

    SteppingClock clock_;
    platform::ScopedClock scoped_{clock_};
    std::atomic<int> watchdogRuns_{0};
    std::atomic<int> shutdowns_{0};
};

TEST_F(CmdServerTest, SecondStartFindsTheSocketAndKeepsTheOneWatchdog) {
    CCmdServer server(Bodies());
    EXPECT_EQ(server.Start(), 1);
    EXPECT_EQ(server.Start(), 0);
    EXPECT_TRUE(server.HasWatchdogThread());
    EXPECT_TRUE(server.HasAcceptThread());
    EXPECT_EQ(Count("WD : Thread start"), 1);
    EXPECT_EQ(Count("TCP : Thread start"), 1);
    EXPECT_EQ(Count("TCP : Creating socket on port 51800"), 1);
    EXPECT_EQ(Count("TCP : Server created"), 1);
    EXPECT_FALSE(server.StartWatchdog());
    server.Stop();
    EXPECT_FALSE(server.HasWatchdogThread());
    EXPECT_FALSE(server.HasAcceptThread());
    EXPECT_EQ(watchdogRuns_.load(), 1);
}

TEST_F(CmdServerTest, StopWatchdogWithoutAThreadWritesNothing) {
    CCmdServer server(Bodies());
    server.StopWatchdog();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(server.StartWatchdog());
    server.StopWatchdog();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"WD : Thread start", "WD : Thread stop",
                                                    "WD : Thread stopped"}));
    // The watchdog alone goes and comes again.
    EXPECT_TRUE(server.StartWatchdog());
    server.StopWatchdog();
    EXPECT_EQ(watchdogRuns_.load(), 2);
}

TEST_F(CmdServerTest, WatchdogKeepingItsFlagIsGivenUpAfterThirtySecondsThenJoined) {
    CmdServerBodies bodies;
    std::atomic<bool> bodyEnded{false};
    bodies.watchdog = [&](CCmdServer& server) {
        std::atomic<int32_t>& flag = server.WatchdogStopFlag();
        wait_for_stop(flag);
        // Busy for 31 s of the program's clock, unless the controller gives up first.
        const int64_t asked = platform::clock().monotonic_ms();
        while (flag.load() == 1 && platform::clock().monotonic_ms() - asked < 31000)
            std::this_thread::sleep_for(1ms);
        bodyEnded.store(true);
    };
    CCmdServer server(bodies);
    ASSERT_TRUE(server.StartWatchdog());
    const int64_t before = clock_.monotonic_ms();
    server.StopWatchdog();
    EXPECT_EQ(clock_.monotonic_ms() - before, 30000);
    const std::ptrdiff_t term = IndexOf("WD : Thread term");
    ASSERT_GE(term, 0);
    EXPECT_LT(term, IndexOf("WD : Thread stopped"));
    EXPECT_EQ(server.WatchdogStopFlag().load(), 0);
    EXPECT_TRUE(bodyEnded.load());  // joined, not left running
    EXPECT_FALSE(server.HasWatchdogThread());
}

TEST_F(CmdServerTest, StopWakesTheAcceptThroughTheListenerBeforeItWaits) {
    CCmdServer server(Bodies());
    server.Start();
    ClearRecentLogLines();
    const int64_t before = clock_.monotonic_ms();
    server.Stop();
    EXPECT_LT(clock_.monotonic_ms() - before, 1000);
    EXPECT_EQ(shutdowns_.load(), 1);
    EXPECT_EQ(Count("TCP : Thread term..."), 0);
    const std::ptrdiff_t stopping = IndexOf("TCP : Thread stopping");
    ASSERT_GE(stopping, 0);
    EXPECT_LT(stopping, IndexOf("TCP : Thread stopped"));
    EXPECT_LT(IndexOf("WD : Thread stopped"), stopping);
    EXPECT_EQ(Messages().front(), "Stop threads..");
}

TEST_F(CmdServerTest, AcceptThatOverrunsItsSecondIsGivenUpThenJoined) {
    CmdServerBodies bodies = Bodies();
    std::atomic<bool> bodyEnded{false};
    bodies.accept = [&](CCmdServer& server, CmdListener&) {
        // Deaf to the shutdown: ends only when the controller gives up its wait.
        std::atomic<int32_t>& flag = server.AcceptStopFlag();
        wait_for_stop(flag);
        while (flag.load() == 1)
            std::this_thread::sleep_for(1ms);
        bodyEnded.store(true);
    };
    CCmdServer server(bodies);
    server.Start();
    server.Stop();
    const std::ptrdiff_t term = IndexOf("TCP : Thread term...");
    ASSERT_GE(term, 0);
    EXPECT_LT(term, IndexOf("TCP : Thread stopped"));
    EXPECT_TRUE(bodyEnded.load());
    EXPECT_EQ(server.AcceptStopFlag().load(), 0);
}

TEST_F(CmdServerTest, FailedListeningLeavesTheWatchdogRunning) {
    use_server_settings_file(L"");
    CCmdServer server(Bodies(false));
    EXPECT_EQ(server.Start(), 1);
    EXPECT_EQ(Count("TCP : Socket Idle Timeout Sec:3600"), 1);
    EXPECT_EQ(Count("TCP : Can't create server : 98"), 1);
    EXPECT_EQ(Count("TCP : Server created"), 0);
    EXPECT_TRUE(server.HasWatchdogThread());
    EXPECT_FALSE(server.HasAcceptThread());
}

TEST_F(CmdServerTest, StartReadsTheClientsIdleLimitEachTime) {
    test::write_bytes(dir_ / "Serfin.ini", "[Socket]\r\nSocketIdleTimeoutSec=45\r\n");
    use_server_settings_file(dir_.Wide("Serfin.ini"));
    CCmdServer server(Bodies());
    server.Start();
    EXPECT_EQ(socket_idle_limit_sec(), 45);
    server.Stop();
    test::write_bytes(dir_ / "Serfin.ini", "[Socket]\r\nSocketIdleTimeoutSec=46\r\n");
    server.Start();
    EXPECT_EQ(socket_idle_limit_sec(), 46);
    EXPECT_EQ(Count("TCP : Socket Idle Timeout Sec:46"), 1);
    server.Stop();
    use_server_settings_file(L"");
}

TEST_F(CmdServerTest, WithoutBodiesNothingRunsAndStopOnlySaysSo) {
    CCmdServer server(CmdServerBodies{});
    EXPECT_EQ(server.Start(), 1);
    EXPECT_FALSE(server.HasWatchdogThread());
    EXPECT_FALSE(server.HasAcceptThread());
    EXPECT_TRUE(Messages().empty());
    server.Stop();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Stop threads.."});
}

}  // namespace
