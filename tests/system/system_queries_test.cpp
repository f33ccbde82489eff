#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "instrument/instrument.h"
#include "platform/code_page.h"
#include "program_log_fixture.h"
#include "system/system_queries.h"
#include "system/utils_error.h"
#include "test_files.h"

extern char** environ;

namespace {

using test::TempDir;
namespace fs = std::filesystem;

class SystemQueries : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        previous_root_ = utils::set_system_query_root(fixture_.Wide(""));
    }
    void TearDown() override {
        utils::set_system_query_root(previous_root_);
        test::ProgramLogTest::TearDown();
    }
    void WriteFixture(const std::string& relative, const std::string& content) {
        fs::create_directories((fixture_ / relative).parent_path());
        test::write_bytes(fixture_ / relative, content);
    }

    TempDir fixture_;
    std::wstring previous_root_;
};

TEST_F(SystemQueries, ComputerModelIsVendorThenProduct) {
    WriteFixture("sys/class/dmi/id/sys_vendor", "Contoso\n");
    WriteFixture("sys/class/dmi/id/product_name", "X1 Tablet\n");
    EXPECT_EQ(utils::computer_model(), L"ContosoX1 Tablet");
    fs::remove(fixture_ / "sys/class/dmi/id/product_name");
    EXPECT_EQ(utils::computer_model(), L"Contoso");
    fs::remove(fixture_ / "sys/class/dmi/id/sys_vendor");
    EXPECT_EQ(utils::computer_model(), L"");
}

TEST_F(SystemQueries, ProcessorIsTheLastModelName) {
    WriteFixture("proc/cpuinfo",
                 "processor\t: 0\nmodel name\t: First CPU @ 1.00GHz\ncpu MHz\t\t: 1000\n\n"
                 "processor\t: 1\nmodel name\t: Second CPU @ 2.00GHz\nflags\t\t: fpu\n");
    EXPECT_EQ(utils::processor_name(), L"Second CPU @ 2.00GHz");
    // A processor without a model name line gives an empty name, not a failure.
    WriteFixture("proc/cpuinfo", "processor\t: 0\nCPU implementer\t: 0x41\n");
    EXPECT_EQ(utils::processor_name(), L"");
}

TEST_F(SystemQueries, InstrumentReadsTheMachineOnceAndKeepsEmptyTextsWhenAQueryFails) {
    utils::install_machine_identity_queries();
    WriteFixture("sys/class/dmi/id/sys_vendor", "Contoso\n");
    WriteFixture("sys/class/dmi/id/product_name", "X1 Tablet\n");
    WriteFixture("proc/cpuinfo", "processor\t: 0\nmodel name\t: Test CPU @ 1.00GHz\n");
    {
        Instrument made;
        EXPECT_EQ(made.GetProcessorName(), L"Test CPU @ 1.00GHz");
        EXPECT_EQ(made.GetComputerModel(), L"ContosoX1 Tablet");
        // Read once: later changes of the machine do not show.
        fs::remove(fixture_ / "proc/cpuinfo");
        EXPECT_EQ(made.GetProcessorName(), L"Test CPU @ 1.00GHz");
    }
    fs::remove_all(fixture_ / "sys");
    Instrument bare;  // both queries throw now
    EXPECT_EQ(bare.GetProcessorName(), L"");
    EXPECT_EQ(bare.GetComputerModel(), L"");
    set_machine_identity_queries({});
}

TEST_F(SystemQueries, ComputerNameIsTheHostNameCutToFifteen) {
    const auto expected =
        test::python_output("import socket,sys\nsys.stdout.write(socket.gethostname()[:15])\n");
    if (!expected)
        GTEST_SKIP() << "no python3";
    EXPECT_EQ(GetComputerNameText(), platform::from_utf8(*expected));
}

TEST_F(SystemQueries, MissingSourcesThrowNamingTheLookup) {
    try {
        utils::processor_name();
        ADD_FAILURE() << "no error";
    } catch (const utils::UtilsError& error) {
        EXPECT_EQ(error.First(), L"Failed getting CPU");
        EXPECT_GE(error.Messages().size(), 2u);
    }
    try {
        utils::computer_model();
        ADD_FAILURE() << "no error";
    } catch (const utils::UtilsError& error) {
        EXPECT_EQ(error.First(), L"Failed getting computer model");
        EXPECT_GE(error.Messages().size(), 2u);
    }
    // The error objects logged themselves, the outer line last.
    const std::vector<std::string> messages = ProgramMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Failed getting computer model");
}

// --- Processes --------------------------------------------------------------------

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Ends the children a failed test left behind.
class Children {
  public:
    ~Children() {
        for (pid_t pid : pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Waits for the child and tells whether SIGKILL ended it.
    bool Reap(pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid)
            return false;
        pids.erase(std::find(pids.begin(), pids.end(), pid));
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    std::vector<pid_t> pids;
};

class ProcessQueries : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        // A program name no other process has: a copy of sleep under a name of our own.
        name_ = "r6600sleep" + std::to_string(::getpid());
        program_ = programs_ / name_;
        const fs::path sleep = fs::exists("/usr/bin/sleep") ? "/usr/bin/sleep" : "/bin/sleep";
        fs::copy_file(sleep, program_);
        fs::permissions(program_, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
        fs::permissions(programs_.path(), fs::perms::owner_all | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec);
    }
    pid_t Spawn() {
        std::string program = program_.string();
        char* argv[] = {program.data(), const_cast<char*>("60"), nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
            return -1;
        children_.pids.push_back(pid);
        return pid;
    }

    TempDir programs_;
    std::string name_;
    fs::path program_;
    Children children_;
};

TEST_F(ProcessQueries, FoundInOtherLetterCaseAndEndedOneAtATime) {
    const pid_t a = Spawn();
    const pid_t b = Spawn();
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const std::wstring name = wide(upper(name_));
    EXPECT_TRUE(utils::is_process_running(name));
    EXPECT_TRUE(utils::is_process_running(wide(name_)));
    EXPECT_FALSE(utils::is_process_running(name + L"X"));
    EXPECT_FALSE(utils::is_process_running(L"R6600SLEEP"));

    // The lower process id comes first in the list.
    const pid_t first = std::min(a, b);
    const pid_t second = std::max(a, b);
    EXPECT_TRUE(utils::terminate_process_by_name(name));
    EXPECT_TRUE(children_.Reap(first));
    EXPECT_EQ(::kill(second, 0), 0);
    EXPECT_TRUE(utils::is_process_running(name));

    EXPECT_TRUE(utils::terminate_process_by_name(name));
    EXPECT_TRUE(children_.Reap(second));
    EXPECT_FALSE(utils::is_process_running(name));

    EXPECT_FALSE(utils::terminate_process_by_name(name));
    const std::string logged_name = upper(name_);
    EXPECT_EQ(ProgramMessages(), (std::vector<std::string>{
                                     "TerminateProcess " + logged_name,
                                     "TerminateProcess: ok",
                                     "TerminateProcess " + logged_name,
                                     "TerminateProcess: ok",
                                     "TerminateProcess " + logged_name,
                                     "TerminateProcess: process not found",
                                 }));
}

TEST_F(ProcessQueries, ProcessesOfAnotherUserAreLeftAlone) {
    if (::getuid() != 0)
        GTEST_SKIP() << "starting a process as another user needs root";
    const std::string program = program_.string();
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child: only calls that are safe after fork.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(126);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("60"), nullptr};
        ::execve(program.c_str(), argv, environ);
        ::_exit(127);
    }
    children_.pids.push_back(pid);
    // Wait until the child runs the program (its exe link then names it).
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    bool started = false;
    for (int i = 0; i < 500 && !started; ++i) {
        std::error_code ec;
        started = fs::read_symlink(exe, ec).filename() == name_;
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(started);

    EXPECT_FALSE(utils::is_process_running(wide(name_)));
    EXPECT_FALSE(utils::terminate_process_by_name(wide(name_)));
    EXPECT_EQ(::kill(pid, 0), 0);
    EXPECT_EQ(ProgramMessages().back(), "TerminateProcess: process not found");
}

// --- Shutdown ---------------------------------------------------------------------

struct LaunchCall {
    std::string program;
    std::vector<std::string> argv;
};

std::vector<LaunchCall>& launches() {
    static std::vector<LaunchCall> calls;
    return calls;
}

int g_launch_result = 0;

int fake_launcher(const std::string& program, const std::vector<std::string>& argv) {
    launches().push_back({program, argv});
    return g_launch_result;
}

class Shutdown : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        launches().clear();
        previous_ = utils::set_shutdown_launcher(fake_launcher);
    }
    void TearDown() override {
        utils::set_shutdown_launcher(previous_);
        test::ProgramLogTest::TearDown();
    }
    utils::ShutdownLauncher previous_ = nullptr;
};

TEST_F(Shutdown, RunsTheFixedCommandThroughTheLauncher) {
    g_launch_result = 0;
    utils::system_shutdown(true);
    g_launch_result = EPERM;
    utils::system_shutdown(false);

    ASSERT_EQ(launches().size(), 2u);
    EXPECT_EQ(launches()[0].program, "/usr/bin/systemctl");
    EXPECT_EQ(launches()[0].argv, (std::vector<std::string>{"systemctl", "reboot"}));
    EXPECT_EQ(launches()[1].program, "/usr/bin/systemctl");
    EXPECT_EQ(launches()[1].argv, (std::vector<std::string>{"systemctl", "poweroff"}));
    EXPECT_EQ(ProgramMessages(), (std::vector<std::string>{
                                     "System Shutdown: reboot = 1",
                                     "System Shutdown: reboot = 0",
                                     "Error while InitiateSystemShutdown: 1 (Operation not "
                                     "permitted)",
                                 }));
}

}  // namespace
