#include "server/engine_watchdog.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "meas_fixture.h"
#include "platform/clock.h"
#include "server/cmd_commands.h"
#include "server/cmd_server.h"
#include "server/r51_data_server.h"
#include "server/segment_writer_py.h"
#include "server/server_log_fixture.h"
#include "system/shared_memory_segment.h"
#include "system/system_queries.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const kSegments[] = {"R5100_WATCHDOG", "R5100_STOP_RQ", "R5100_GLOBAL",
                                 "R5100_MULTIPLEXER", "R5100_ONLINE_BOARD"};

// The process's state letter from /proc ('?' when it is gone).
char process_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return '?';
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

bool wait_state(pid_t pid, char state) {
    for (int i = 0; i < 500; ++i) {
        if (process_state(pid) == state)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

std::string g_launch_record;  // where the recording launcher writes

int record_launch(const std::string& program, const std::vector<std::string>& argv) {
    std::ofstream out(g_launch_record);
    out << program;
    for (const std::string& a : argv)
        out << ' ' << a;
    out << ' ' << platform::clock().monotonic_ms() << '\n';
    return 0;
}

class FixedSegmentWatchdogTest : public test::OpenServerLogs {
  protected:
    void SetUp() override {
        test::OpenServerLogs::SetUp();
        for (const char* name : kSegments)
            test::remove_segment(name);
        fs::create_directories(dir_ / "Bin");
        fs::create_directories(dir_ / "Data");
        fs::copy_file(R6600_FAKE_ENGINE, Engine());
        ::unsetenv("FAKE_IGNORE_STOP");
        ::setenv("FAKE_STOP_FILE", (dir_ / "stop.txt").c_str(), 1);
    }
    void TearDown() override {
        watchdog_.reset();
        for (pid_t pid : started_) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        {
            std::lock_guard<std::mutex> guard(data_server_slot().lock);
            data_server_slot().server.reset();
        }
        // A fake still running from the engine path ends too.
        utils::ProcessHandle left;
        while (utils::open_own_process(test::wide(Engine()), left) ==
               utils::ProcessLookup::Opened) {
            left.Terminate();
            left.WaitEnded(1000);
        }
        for (const char* name : kSegments)
            test::remove_segment(name);
        ::unsetenv("FAKE_STOP_FILE");
        ::unsetenv("FAKE_IGNORE_STOP");
        test::OpenServerLogs::TearDown();
    }
    fs::path Engine() const { return dir_ / "Bin" / "Mestro"; }
    void WriteScript() { test::write_bytes(dir_ / "Data" / "script.r51", "script"); }
    WatchdogSetup MakeSetup() {
        WatchdogSetup setup;
        setup.enginePath = Engine().string();
        setup.unitScript = test::wide(dir_ / "Data" / "script.r51");
        setup.treeScript = test::wide(dir_ / "Data" / "script.ulmex");
        setup.processWaitMs = 100;
        setup.makeDataServer = [this] {
            ++made_;
            DataServerSetup data;
            data.addressSpace = std::make_shared<platform::ua::MemoryAddressSpace>();
            return std::make_unique<CR51DataServer>(data);
        };
        setup.powerOff = [this] { return powerOff_; };
        if (!advanceOnSleep_)
            setup.sleep = [](int64_t) {};
        return setup;
    }
    EngineWatchdog& Watchdog() {
        if (!watchdog_) {
            watchdog_ = std::make_unique<EngineWatchdog>(MakeSetup(), stop_);
            watchdog_->Prepare();
        }
        return *watchdog_;
    }
    // Waits (real time) until the engine's first heartbeat is there.
    bool WaitHeartbeat() {
        SharedMemorySegment heartbeat("R5100_WATCHDOG");
        uint8_t value[8];
        for (int i = 0; i < 500; ++i) {
            if (heartbeat.ReadMakingReadable(value, 8))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    bool HasDataServer() {
        std::lock_guard<std::mutex> guard(data_server_slot().lock);
        return data_server_slot().server != nullptr;
    }
    pid_t StartCopy(const fs::path& program) {
        std::string path = program.string();
        char* argv[] = {path.data(), nullptr};
        pid_t pid = 0;
        std::vector<std::string> env{"FAKE_NO_SEGMENTS=1"};
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return 0;
        started_.push_back(pid);
        return pid;
    }

    platform::ManualClock clock_;
    platform::ScopedClock scoped_{clock_};
    std::atomic<int32_t> stop_{0};
    bool advanceOnSleep_ = true;
    bool powerOff_ = false;
    int made_ = 0;
    std::vector<pid_t> started_;
    std::unique_ptr<EngineWatchdog> watchdog_;
};

TEST_F(FixedSegmentWatchdogTest, WithoutScriptNothingStartsAndTheLineComesOncePerMinute) {
    const std::string line = "WD : ERR Running Mestro.exe suspended - script file was not found...";
    Watchdog().Pass();  // at 0, sleeps 100
    EXPECT_EQ(test::recent_count(line), 1);
    clock_.Advance(59900);
    Watchdog().Pass();  // at 60,000: not more than a minute
    EXPECT_EQ(test::recent_count(line), 1);
    Watchdog().Pass();  // at 60,100
    EXPECT_EQ(test::recent_count(line), 2);
    EXPECT_FALSE(Watchdog().HasEngine());
    EXPECT_EQ(made_, 0);
    EXPECT_EQ(test::recent_count("WD : Mestro.exe started..."), 0);
}

TEST_F(FixedSegmentWatchdogTest, StartsOnceThenAttachesButNeverToACopyElsewhere) {
    fs::create_directories(dir_ / "Other");
    fs::copy_file(R6600_FAKE_ENGINE, dir_ / "Other" / "Mestro");
    const pid_t copy = StartCopy(dir_ / "Other" / "Mestro");
    ASSERT_GT(copy, 0);
    WriteScript();
    Watchdog().Pass();
    EXPECT_EQ(test::recent_count("WD : Mestro.exe started..."), 1);
    ASSERT_TRUE(Watchdog().HasEngine());
    EXPECT_NE(Watchdog().EnginePid(), copy);
    EXPECT_TRUE(HasDataServer());
    const pid_t engine = Watchdog().EnginePid();

    // A second watchdog (a restarted server) finds the running engine.
    EngineWatchdog second(MakeSetup(), stop_);
    second.Prepare();
    second.Pass();
    EXPECT_EQ(test::recent_count("WD : Mestro.exe attached..."), 1);
    EXPECT_EQ(test::recent_count("WD : Mestro.exe started..."), 1);
    EXPECT_EQ(second.EnginePid(), engine);

    Watchdog().StopSequence();
    EXPECT_TRUE(wait_state(engine, '?'));
    EXPECT_NE(process_state(copy), '?');
    EXPECT_NE(process_state(copy), 'Z');
}

TEST_F(FixedSegmentWatchdogTest, FrozenEngineEndsAt61000AndStartsAgain) {
    advanceOnSleep_ = false;
    WriteScript();
    Watchdog().Pass();
    ASSERT_TRUE(Watchdog().HasEngine());
    const pid_t engine = Watchdog().EnginePid();
    ASSERT_TRUE(WaitHeartbeat());
    ::kill(engine, SIGSTOP);
    ASSERT_TRUE(wait_state(engine, 'T'));
    Watchdog().Pass();  // the last heartbeat: its time is now
    clock_.Advance(60999);
    Watchdog().Pass();
    EXPECT_EQ(test::recent_count("WD : Mestro.exe not responding (60 s)?"), 0);
    EXPECT_EQ(process_state(engine), 'T');
    clock_.Advance(1);
    Watchdog().Pass();
    EXPECT_EQ(test::recent_count("WD : Mestro.exe not responding (61 s)?"), 1);
    EXPECT_EQ(test::recent_count("WD : R5100 stopped"), 1);
    // Ended and reaped: no zombie stays.
    EXPECT_EQ(process_state(engine), '?');
    EXPECT_FALSE(Watchdog().HasEngine());
    Watchdog().Pass();
    EXPECT_EQ(test::recent_count("WD : Mestro.exe started..."), 2);
    EXPECT_EQ(test::recent_count("WD : Mestro.exe attached..."), 0);
}

// The command port's clients must not hold off the hang detection: a session that waits
// for a hung engine's actual data holds neither the watchdog nor another client's status.
TEST_F(FixedSegmentWatchdogTest, HungEngineIsEndedWhileACommandWaitsForItsData) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    advanceOnSleep_ = false;
    // The data client talks to a stand-in of the engine's data ports that answers the build's
    // refresh and then hangs.
    auto ports = std::make_unique<test::PyFakeEngine>(
        meas_test::config_text(meas_test::pump_a_then_hanging(dir_)));
    ASSERT_TRUE(ports->Ready());
    DataServerSetup data =
        meas_test::memory_setup(*ports, dir_, std::make_shared<platform::ua::MemoryAddressSpace>());
    data.receiveTimeoutMs = 120000;  // longer than the test: the wait ends when the ports go
    {
        std::lock_guard<std::mutex> guard(data_server_slot().lock);
        data_server_slot().server = std::make_shared<CR51DataServer>(data);
    }
    WriteScript();
    Watchdog().Pass();
    ASSERT_TRUE(Watchdog().HasEngine());
    const pid_t engine = Watchdog().EnginePid();
    ASSERT_TRUE(WaitHeartbeat());

    CCmdServer server(CmdServerBodies{});
    clock_.Advance(2000);  // the build's data is no longer fresh
    std::atomic<bool> done{false};
    CmdRun waiting;
    std::thread session([&] {
        uint8_t name[128] = "Pump A";
        waiting = RunCommand(1, 19, std::span<const uint8_t>(name, sizeof name), server);
        done.store(true);
    });
    EXPECT_TRUE(ports->WaitFor("req 1 6 1 0 1", 2));

    ::kill(engine, SIGSTOP);
    EXPECT_TRUE(wait_state(engine, 'T'));
    Watchdog().Pass();  // the last heartbeat: its time is now
    EXPECT_EQ(RunCommand(2, 7, {}, server).result, 0);
    clock_.Advance(61000);
    Watchdog().Pass();
    EXPECT_EQ(test::recent_count("WD : Mestro.exe not responding (61 s)?"), 1);
    EXPECT_EQ(process_state(engine), '?');
    EXPECT_FALSE(done.load());

    ports.reset();
    session.join();
    EXPECT_EQ(waiting.result, 2);
}

TEST_F(FixedSegmentWatchdogTest, KilledEngineIsReapedAndStartedAgain) {
    WriteScript();
    Watchdog().Pass();
    const pid_t engine = Watchdog().EnginePid();
    ASSERT_GT(engine, 0);
    EXPECT_TRUE(HasDataServer());
    ::kill(engine, SIGKILL);
    ASSERT_TRUE(wait_state(engine, 'Z'));
    Watchdog().Pass();
    EXPECT_EQ(test::recent_count("WD : stopping data server.."), 1);
    EXPECT_EQ(test::recent_count("WD : data stopped.."), 1);
    EXPECT_FALSE(HasDataServer());
    EXPECT_EQ(process_state(engine), '?');
    Watchdog().Pass();
    EXPECT_EQ(test::recent_count("WD : Mestro.exe started..."), 2);
    EXPECT_TRUE(HasDataServer());
}

TEST_F(FixedSegmentWatchdogTest, StopRequestEndsTheEngineAndIsRemoved) {
    for (const bool powerOff : {false, true}) {
        SCOPED_TRACE(powerOff);
        powerOff_ = powerOff;
        fs::remove(dir_ / "stop.txt");
        watchdog_.reset();
        WriteScript();
        Watchdog().Pass();
        const pid_t engine = Watchdog().EnginePid();
        ASSERT_TRUE(WaitHeartbeat());
        ClearRecentLogLines();
        Watchdog().StopSequence();
        EXPECT_EQ(test::read_bytes(dir_ / "stop.txt"), powerOff ? "stop 2\n" : "stop 1\n");
        EXPECT_EQ(process_state(engine), '?');
        EXPECT_EQ(test::recent_count("WD : Terminating R5100 : 1"), 0);
        EXPECT_FALSE(SharedMemorySegment("R5100_STOP_RQ").Exists());
        EXPECT_FALSE(HasDataServer());
    }
}

TEST_F(FixedSegmentWatchdogTest, EngineIgnoringTheStopIsEndedAfterFifteenWaits) {
    ::setenv("FAKE_IGNORE_STOP", "1", 1);
    WriteScript();
    Watchdog().Pass();
    const pid_t engine = Watchdog().EnginePid();
    ASSERT_TRUE(WaitHeartbeat());
    // The request is there while the sequence waits.
    std::atomic<int32_t> seen{0};
    std::thread reader([&] {
        SharedMemorySegment request("R5100_STOP_RQ");
        uint8_t value[4];
        for (int i = 0; i < 500 && seen.load() == 0; ++i) {
            if (request.ReadMakingReadable(value, 4))
                seen.store(value[0]);
            std::this_thread::sleep_for(5ms);
        }
    });
    Watchdog().StopSequence();
    reader.join();
    EXPECT_EQ(seen.load(), 1);
    EXPECT_EQ(test::recent_count("WD : Stopping R5100 attempt : 15"), 1);
    EXPECT_EQ(test::recent_count("WD : Stopping R5100 attempt : 16"), 0);
    EXPECT_EQ(test::recent_count("WD : Terminating R5100 : 1"), 1);
    EXPECT_EQ(test::recent_count("WD : Terminating R5100 : 2"), 0);
    EXPECT_EQ(process_state(engine), '?');
    EXPECT_FALSE(SharedMemorySegment("R5100_STOP_RQ").Exists());
}

TEST_F(FixedSegmentWatchdogTest, RestartsTheComputerPastRestartMin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test anew in a scratch directory of its own: it is told the
    // parent's record file through the environment.
    g_launch_record = (dir_ / "launch.txt").string();
    ::setenv("R6600_LAUNCH_RECORD", g_launch_record.c_str(), 0);
    WriteScript();
    EXPECT_EXIT(
        {
            g_launch_record = std::getenv("R6600_LAUNCH_RECORD");
            utils::set_shutdown_launcher(record_launch);
            WatchdogSetup setup = MakeSetup();
            setup.enginePath = (dir_ / "Bin" / "Missing").string();  // every start fails
            setup.restartMin = 5;
            EngineWatchdog watchdog(setup, stop_);
            watchdog.Prepare();
            for (int i = 0; i < 1000; ++i)
                watchdog.Pass();
            ::_exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv("R6600_LAUNCH_RECORD");
    std::ifstream in(g_launch_record);
    std::string program, name, verb;
    int64_t at = 0;
    ASSERT_TRUE(in >> program >> name >> verb >> at);
    EXPECT_EQ(program, "/usr/bin/systemctl");
    EXPECT_EQ(verb, "reboot");
    // On the first pass more than 300 s after the engine was last seen: a pass takes 5.1 s.
    EXPECT_GT(at, 301000);
    EXPECT_LE(at, 301000 + 5100);
}

}  // namespace
