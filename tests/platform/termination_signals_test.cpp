// The termination signals go to the watch's callback instead of ending the process; the
// crash report names what ended it. Each runs in a child process of its own (death tests),
// so the signal state of the test program stays as it was.

#include "platform/termination_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

#include <gtest/gtest.h>

#include "platform/crash_report.h"
#include "support/test_support.h"

namespace platform {
namespace {

// In the child: the number of the signals the watch handed over, as its exit code.
[[noreturn]] void watch_two_signals() {
    block_termination_signals();
    // One comes before the watch exists and waits for it.
    ::kill(::getpid(), SIGHUP);
    std::atomic<int> sum{0};
    std::atomic<int> count{0};
    TerminationSignalWatch watch;
    if (!watch.Start([&](int signal) {
            sum += signal;
            ++count;
        }))
        std::_Exit(90);
    ::kill(::getpid(), SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (count.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    watch.Stop();
    std::_Exit(sum.load());
}

TEST(TerminationSignalsDeathTest, WatchTakesPendingAndLaterSignals) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(watch_two_signals(), ::testing::ExitedWithCode(SIGHUP + SIGTERM), "");
}

TEST(TerminationSignalsDeathTest, UnblockingGivesTheDefaultAction) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            block_termination_signals();
            ::kill(::getpid(), SIGINT);
            unblock_termination_signals();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

TEST(CrashReportDeathTest, TerminateWritesTheReportAndAborts) {
    GTEST_FLAG_SET(death_test_style, "fast");
    test::TempDir dir;
    EXPECT_EXIT(
        {
            install_crash_report(dir.path().string());
            std::terminate();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const std::string report = test::read_bytes(dir / "dump.dmp");
    EXPECT_NE(report.find("Terminate"), std::string::npos) << report;
    EXPECT_NE(report.find("Thread: "), std::string::npos) << report;
}

}  // namespace
}  // namespace platform
