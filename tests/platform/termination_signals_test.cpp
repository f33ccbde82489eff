// The termination signals go to the watch's callback instead of ending the process; the
// crash report names what ended it. Each runs in a child process of its own (death tests),
// so the signal state of the test program stays as it was.

#include "platform/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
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

// The log of the kept-file report in the child: one line per call.
int g_report_log = -1;
void write_report_line(const char* line) noexcept {
    (void)!::write(g_report_log, line, std::strlen(line));
    (void)!::write(g_report_log, "\n", 1);
}

// In the child: names the report file, then faults with the signal.
[[noreturn]] void fault_with_named_report(const std::filesystem::path& dir, const std::string& dump,
                                          int signal) {
    g_report_log = ::open((dir / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    install_crash_report({});
    if (!set_crash_report_file(dump))
        std::_Exit(90);
    set_crash_report_log(&write_report_line);
    ::raise(signal);
    std::_Exit(91);
}

TEST(CrashReportDeathTest, NamedFileReceivesTheReportAndTheLogItsLines) {
    GTEST_FLAG_SET(death_test_style, "fast");
    test::TempDir dir;
    const std::string dump = (dir / "Serfin.dmp").string();
    // The last fault's report, longer than the new one's head, and readable by others.
    test::write_bytes(dir / "Serfin.dmp", "an older report, longer than the new head");
    ::chmod(dump.c_str(), 0644);
    EXPECT_EXIT(fault_with_named_report(dir.path(), dump, SIGBUS),
                ::testing::KilledBySignal(SIGBUS), "");
    EXPECT_EQ(test::read_bytes(dir / "log"),
              "App crashed :7\nCreating minidump file :" + dump + "...\nDump OK\n");
    const std::string report = test::read_bytes(dir / "Serfin.dmp");
    EXPECT_TRUE(report.starts_with("Signal 7 (SIGBUS)\n")) << report;
    EXPECT_NE(report.find("Stack:"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(dump.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(CrashReportDeathTest, NamedFileIsNeverWrittenThroughALink) {
    GTEST_FLAG_SET(death_test_style, "fast");
    test::TempDir dir;
    test::write_bytes(dir / "target", "not ours");
    std::filesystem::create_symlink(dir / "target", dir / "Serfin.dmp");
    const std::string dump = (dir / "Serfin.dmp").string();
    EXPECT_EXIT(fault_with_named_report(dir.path(), dump, SIGSEGV),
                ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(test::read_bytes(dir / "log"), "App crashed :b\nCreating minidump file :" + dump +
                                                 "...\nCreating file failed... :" + dump + "...\n");
    EXPECT_EQ(test::read_bytes(dir / "target"), "not ours");
}

// A start makes no report file: one that exists is the last fault's and stays as it is.
TEST(CrashReportTest, NamingTheFileCreatesNothing) {
    test::TempDir dir;
    ASSERT_TRUE(set_crash_report_file((dir / "Serfin.dmp").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "Serfin.dmp"));
    test::write_bytes(dir / "old.dmp", "previous report");
    ASSERT_TRUE(set_crash_report_file((dir / "old.dmp").string()));
    EXPECT_EQ(test::read_bytes(dir / "old.dmp"), "previous report");
    EXPECT_FALSE(set_crash_report_file((dir / "missing/Serfin.dmp").string()));
    EXPECT_FALSE(set_crash_report_file(dir.path().string() + "/"));
    EXPECT_FALSE(set_crash_report_file({}));
}

}  // namespace
}  // namespace platform
