// Starting programs: exit codes, the output file, the time-out with its process group, the
// clean signal state of the child, detached runs and the replaceable runner.

#include "platform/process_runner.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace platform {
namespace {

using Outcome = ProcessResult::Outcome;
using Clock = std::chrono::steady_clock;

ProcessRequest shell(const std::string& script) {
    ProcessRequest request;
    request.program = "/bin/sh";
    request.argv = {"sh", "-c", script};
    return request;
}

// Waits up to five seconds for a file to hold something.
std::string wait_for_content(const test::fs::path& path) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    std::string content;
    while (Clock::now() < deadline) {
        content = test::read_bytes(path);
        if (!content.empty() && content.back() == '\n')
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return content;
}

TEST(ProcessRunner, WaitedRunGivesExitCodeAndFillsTheNewOutputFile) {
    test::TempDir dir;
    ProcessRequest request = shell("echo out; echo err >&2; exit 3");
    request.outputFile = (dir / "run.log").string();
    const ProcessResult result = run_process(request);
    EXPECT_EQ(result.outcome, Outcome::Exited);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(test::read_bytes(dir / "run.log"), "out\nerr\n");

    // An output file that exists already is never written into, and nothing runs.
    request = shell("touch ran");
    request.workingDir = dir.path().string();
    request.outputFile = (dir / "run.log").string();
    const ProcessResult again = run_process(request);
    EXPECT_EQ(again.outcome, Outcome::OutputFailed);
    EXPECT_EQ(again.error, EEXIST);
    EXPECT_FALSE(test::fs::exists(dir / "ran"));
    EXPECT_EQ(test::read_bytes(dir / "run.log"), "out\nerr\n");

    // Nor through a link.
    test::fs::create_symlink(dir / "target.log", dir / "link.log");
    request.outputFile = (dir / "link.log").string();
    EXPECT_EQ(run_process(request).outcome, Outcome::OutputFailed);
    EXPECT_FALSE(test::fs::exists(dir / "target.log"));
}

TEST(ProcessRunner, MissingProgramDoesNotStart) {
    ProcessRequest request;
    request.program = "/nonexistent/devcon.exe";
    const ProcessResult result = run_process(request);
    EXPECT_EQ(result.outcome, Outcome::StartFailed);
    EXPECT_EQ(result.error, ENOENT);
}

TEST(ProcessRunner, TimeOutKillsTheWholeProcessGroup) {
    test::TempDir dir;
    // The helper the tool starts writes its id and would outlive a kill of the tool alone.
    ProcessRequest request = shell("sleep 30 & echo $! > \"$0\"; wait");
    request.argv.push_back((dir / "helper.pid").string());
    request.timeoutMs = 300;
    const auto start = Clock::now();
    const ProcessResult result = run_process(request);
    const auto took = Clock::now() - start;
    EXPECT_EQ(result.outcome, Outcome::TimedOut);
    EXPECT_EQ(result.exitCode, 137);
    EXPECT_LT(took, std::chrono::seconds(10));

    const pid_t helper = std::stoi(wait_for_content(dir / "helper.pid"));
    // The helper is gone (a zombie until its parent, reaped with the group, was collected).
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    bool alive = true;
    while (alive && Clock::now() < deadline) {
        const std::string stat = test::read_bytes("/proc/" + std::to_string(helper) + "/stat");
        alive = !stat.empty() && stat.find(") Z") == std::string::npos;
        if (alive)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(alive);
}

TEST(ProcessRunner, ChildDoesNotInheritBlockedOrIgnoredSignals) {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigset_t old_mask;
    pthread_sigmask(SIG_BLOCK, &term, &old_mask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction old_pipe {};
    sigaction(SIGPIPE, &ignore, &old_pipe);

    // With SIGTERM blocked in the child it would sleep on; with SIGPIPE ignored the status
    // line would not show it at its default.
    ProcessRequest request = shell(
        "ignored=$(sed -n 's/^SigIgn:\\t//p' /proc/$$/status); "
        "[ $(( 0x$ignored & 0x1000 )) -eq 0 ] || exit 9; kill -TERM $$; sleep 5");
    request.timeoutMs = 4000;
    const ProcessResult result = run_process(request);

    sigaction(SIGPIPE, &old_pipe, nullptr);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    EXPECT_EQ(result.outcome, Outcome::Signalled);
    EXPECT_EQ(result.exitCode, 128 + SIGTERM);
}

TEST(ProcessRunner, DetachedRunStartsInItsOwnSessionAndDirectory) {
    test::TempDir dir;
    ProcessRequest request = shell("echo \"$(pwd) $(cut -d' ' -f6 /proc/$$/stat)\" > \"$0\"");
    request.argv.push_back((dir / "where").string());
    request.workingDir = "/";
    request.detached = true;
    const ProcessResult result = run_process(request);
    ASSERT_EQ(result.outcome, Outcome::Started);
    const std::string where = wait_for_content(dir / "where");
    ASSERT_FALSE(where.empty());
    const std::size_t blank = where.find(' ');
    EXPECT_EQ(where.substr(0, blank), "/");
    EXPECT_NE(std::stol(where.substr(blank + 1)), static_cast<long>(getsid(0)));
}

TEST(ProcessRunner, ReplacedRunnerSeesTheRequests) {
    ProcessRequest seen;
    const ProcessRunner previous = set_process_runner([&seen](const ProcessRequest& request) {
        seen = request;
        ProcessResult result;
        result.outcome = Outcome::Exited;
        result.exitCode = 42;
        return result;
    });
    const ProcessResult result = run_process(shell("exit 0"));
    set_process_runner(previous);
    EXPECT_EQ(result.exitCode, 42);
    EXPECT_EQ(seen.argv, (std::vector<std::string>{"sh", "-c", "exit 0"}));
    EXPECT_EQ(run_process(shell("exit 5")).exitCode, 5);  // the real one again
}

}  // namespace
}  // namespace platform
