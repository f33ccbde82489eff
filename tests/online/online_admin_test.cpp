// The online administration: a whole run on the demo source (the heartbeat and the global
// record read by python's mmap, the measurement served on port 51803, the stop request
// written by python), a script without measurements, the sleeps of the stop poll, the reset
// device's watchdog, ready signals and resource lines (on a manual clock), and the alive log
// with its outside program.
//
// The suites are named FixedSegment*: they use the online unit's fixed segment names and the
// engine's fixed data ports, so CTest runs each in namespaces of its own (tests/run_private.sh).

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "instrument/instrument.h"
#include "core/byte_order.h"
#include "engine/engine_hooks.h"
#include "engine/engine_test_util.h"
#include "engine/meas_engine.h"
#include "online/online_admin.h"
#include "online/online_interface.h"
#include "online/online_queue_cfg.h"
#include "online/online_setup.h"
#include "online/reset_device.h"
#include "online/unit_script.h"
#include "params/data_cell_type_param.h"
#include "platform/clock.h"
#include "platform/system_load.h"
#include "server/segment_writer_py.h"
#include "support/data_ports.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/program_log_fixture.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "system/system_queries.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using online::OnlineAdmin;

// The names are the same for every test, so SetUp and TearDown both remove these segments; a stop
// request left behind would end the next test's loop at once.
const char* const kSegments[] = {"R5100_WATCHDOG", "R5100_STOP_RQ", "R5100_GLOBAL"};

using engine_test::wait_until;

// The set-up of the tests: the unit script "script.r51" of the data directory.
class ScriptSetup : public online::OnlineSetupSource {
  public:
    // Reads the file anew at each call, so a test has to save its script before the administration
    // loads it. The second argument makes no difference here.
    bool Load(std::vector<std::wstring>* errors, bool) override {
        const r6600::Ret r = script.Load(app_paths().data_dir);
        if (r != r6600::NoError && errors != nullptr)
            errors->push_back(L"cannot load");
        return r == r6600::NoError;
    }
    const r6600::UnitScript& GetScript() const override { return script; }
    const r6600::UlmexTreeItem* GetUlmexTree() const override { return nullptr; }
    std::shared_ptr<const ItemNames> GetItemNames() const override { return nullptr; }

    r6600::UnitScript script;
};

// A clock that records its sleeps.
class RecordingClock final : public platform::Clock {
  public:
    int64_t monotonic_ms() override { return now; }
    uint64_t utc_filetime() override { return platform::kFiletimeUnixEpoch; }
    uint64_t local_filetime(int32_t* bias) override {
        if (bias != nullptr)
            *bias = 0;
        return platform::kFiletimeUnixEpoch;
    }
    // Returns at once and moves the monotonic time on by the amount asked for, so code that waits
    // for time to pass still gets on. The wall clock times stay at the Unix epoch.
    void sleep_ms(int64_t ms) override {
        sleeps.push_back(ms);
        now += ms;
    }
    std::vector<int64_t> sleeps;
    int64_t now = 0;
};

// The reset device with scripted answers to its ready signals.
class FakeResetDevice : public online::ResetDevice {
  public:
    // Kept outside the device, which belongs to the administration, so that the test can read what
    // happened once the loop has ended. The lock is there because the device is called from the
    // loop's thread.
    struct Log {
        std::mutex lock;
        std::vector<std::string> commands;
        std::vector<int64_t> readyTimes;
        std::vector<bool> readyLogged;
        std::vector<int32_t> answers;  // 0 fails with state 2, 1 succeeds, 3 fails with state 3
        std::size_t next = 0;
    };
    explicit FakeResetDevice(Log& log) : log_(log) {}
    bool IsConfigured() const override { return true; }
    bool EnableWatchdog() override { return Add("WDT:0258;"); }
    bool DisableWatchdog() override { return Add("WDT:F5A0;"); }
    // Takes the next scripted answer, and succeeds once the list is used up. With the answers 1,
    // 1, 3 the first two signals give "ACK:1;" and "ACK:2;", and the third returns false with
    // "ERR:7;" and state 3.
    bool Ready(bool logged) override {
        std::lock_guard<std::mutex> hold(log_.lock);
        log_.commands.push_back("RDY;");
        log_.readyTimes.push_back(platform::clock().monotonic_ms());
        log_.readyLogged.push_back(logged);
        state_ = log_.next < log_.answers.size() ? log_.answers[log_.next++] : 1;
        answer_ = state_ == 1 ? "ACK:" + std::to_string(log_.next) + ";" : "ERR:7;";
        return state_ == 1;
    }
    std::string GetAnswer() const override { return answer_; }
    // A scripted 0 is reported as state 2. The expected log lines show the difference: state 2 is
    // written as "COM ERROR", state 3 with the device's own answer.
    int32_t GetState() const override { return state_ == 0 ? 2 : state_; }
    void Release() override { Add("release"); }

  private:
    bool Add(const std::string& c) {
        std::lock_guard<std::mutex> hold(log_.lock);
        log_.commands.push_back(c);
        return true;
    }
    Log& log_;
    int32_t state_ = 1;
    std::string answer_;
};

class FixedSegmentAdmin : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        for (const char* name : kSegments)
            test::remove_segment(name);
        // Moves all paths into the test's temporary directory. This has to come before the
        // directories are created, since their names are taken from app_paths().
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/mestro"));
        for (const std::wstring& d : {app_paths().log_dir, demo_dir(), app_paths().data_dir})
            fs::create_directories(Narrow(d));
        instrument().InitCnt(1, 1);
        // The switch is shared by the process. It is off by default here so that a test that
        // starts measuring does not start the outside program as well; TearDown restores it.
        logAlive = log_switches().logAlive.load();
        log_switches().logAlive.store(false);
    }
    void TearDown() override {
        // The administration goes first, while the creators, switches and segments it works with
        // are still in place.
        admin.reset();
        online::set_reset_device_creator(nullptr);
        engine::set_online_link_creator(nullptr);
        platform::set_system_load_source({});
        log_switches().logAlive.store(logAlive);
        online_queue_cfg().Load(L"");
        online_queue_cfg().loadIds(L"");
        for (const char* name : kSegments)
            test::remove_segment(name);
        // Back to one module, because a test may have set up two.
        instrument().InitCnt(1, 1);
        ProgramLogTest::TearDown();
    }
    // Cuts each wide character down to one char, which is right for the ASCII paths used here.
    static fs::path Narrow(const std::wstring& path) {
        return fs::path(std::string(path.begin(), path.end()));
    }
    // A script of the measurements (measuring every interval seconds) saved as "script.r51".
    void SaveScript(int32_t measurements, int32_t interval = 0) {
        r6600::UnitScript script;
        script.projectName = L"Plant";
        script.measInterval = interval;
        // The counts are set before the loop stores items at the indexes 0 to measurements - 1.
        // The ids run from 1, so index 0 holds id 1.
        script.SetCounts(1, measurements);
        for (int32_t i = 0; i < measurements; ++i) {
            r6600::ProjectItem item;
            item.MakeDefaultMeasurement();
            item.id = i + 1;
            item.body.cell.typeParam.type = r6600::DataTypeWideband;
            item.body.cell.typeParam.LoadDefaultSettings();
            script.SetMeasurement(static_cast<uint32_t>(i), item);
        }
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(script.SaveVerified(app_paths().data_dir + L"/script.r51"), r6600::NoError);
    }
    // Made at the first call, so a test can put its script, clock and device creator in place
    // before the administration exists.
    OnlineAdmin& Admin() {
        if (!admin) {
            auto setup = std::make_unique<ScriptSetup>();
            admin = std::make_unique<OnlineAdmin>(std::move(setup));
        }
        return *admin;
    }
    // Counts whole messages that are exactly equal, not parts of lines, so a message with a
    // different number in it does not count.
    int Count(const std::string& message) const {
        int n = 0;
        for (const std::string& line : ProgramMessages())
            n += line == message ? 1 : 0;
        return n;
    }
    // Returns 0 when the segment cannot be read in full, which a waiting test simply takes as a
    // heartbeat that has not moved on.
    static uint64_t Heartbeat() {
        SharedMemorySegment segment("R5100_WATCHDOG");
        uint8_t bytes[8] = {};
        return segment.ReadMakingReadable(bytes, 8) ? r6600::get_le64(bytes) : 0;
    }

    std::unique_ptr<OnlineAdmin> admin;
    bool logAlive = true;
};

// Watches the unit from another process. Two heartbeats 1.5 s apart must grow, and the second must
// lie within 2 s of the present time in 100 ns units. Then the global record is awaited, and the
// data port is asked with 32-byte requests whose last byte is the XOR of the 31 before it. Command
// 6 is repeated until the answer declares a block, whose CRC-32 is compared with the one in the
// answer. Each wait has a limit, so the script ends even if nothing is served.
const char* const kWatcher = R"PY(
import mmap, os, socket, struct, sys, time, zlib
socket.setdefaulttimeout(10)
def segment(name):
    try:
        fd = os.open('/dev/shm/SharedVorlaData-' + name, os.O_RDONLY)
    except OSError:
        return None
    size = os.fstat(fd).st_size
    m = mmap.mmap(fd, size, prot=mmap.PROT_READ)
    data = bytes(m[:])
    m.close()
    os.close(fd)
    alive, capacity, used = struct.unpack_from('<iii', data, 0)
    return data[12:12 + used]
def heartbeat():
    for _ in range(1000):
        d = segment('R5100_WATCHDOG')
        if d and len(d) == 8:
            return struct.unpack('<Q', d)[0]
        time.sleep(0.01)
    return 0
t1 = heartbeat()
time.sleep(1.5)
t2 = heartbeat()
now = int(time.time() * 10**7) + 116444736000000000
print('heartbeat', t2 > t1, abs(now - t2) < 2 * 10**7)
g = None
for _ in range(2000):
    g = segment('R5100_GLOBAL')
    if g and len(g) == 8:
        break
    time.sleep(0.01)
print('global', struct.unpack('<ii', g) if g else None)
def req(cmd, arg=0):
    b = bytearray(32); b[0:5] = b'VORLA'; b[5] = cmd
    struct.pack_into('<I', b, 6, arg)
    x = 0
    for c in b[:31]: x ^= c
    b[31] = x
    return bytes(b)
def recv_exact(s, n):
    d = b''
    while len(d) < n:
        p = s.recv(n - len(d))
        if not p: return None
        d += p
    return d
s = socket.create_connection(('127.0.0.1', 51803))
s.sendall(req(0)); recv_exact(s, 32)
served = None
for _ in range(300):
    s.sendall(req(6, 1))
    a = recv_exact(s, 32)
    n, crc = struct.unpack_from('<II', a, 19)
    if n:
        block = recv_exact(s, n)
        served = (block[:4].decode(), crc == zlib.crc32(block))
        break
    time.sleep(0.1)
print('actual', served)
)PY";

TEST_F(FixedSegmentAdmin, RunMeasuresServesAndStopsOnTheServersRequest) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // The ports are fixed, so another program that holds them would make the test fail for no
    // reason of its own.
    if (!test::data_ports_free())
        GTEST_SKIP() << "ports 51801 and 51803 are taken";
    SaveScript(1, 5);
    // The signal source below names this file, which is looked for in the demo directory; it has
    // to exist before the run starts.
    test::write_bytes(Narrow(demo_dir()) / "road.txt", "0 50 1");
    settings_store().SetInt(L"SIGNAL SOURCE 0", L"type", 2);
    settings_store().SetText(L"SIGNAL SOURCE 0", L"name", L"road.txt");
    // The build switch and the link creator are set before the administration is made and run.
    set_engine_build(true);
    online::install_online_link_creator();
    OnlineAdmin& admin = Admin();
    // Lets the main thread wait for the end of Run with a time limit, which join() does not offer.
    std::atomic<bool> returned{false};
    std::thread run([&] {
        admin.Run();
        returned.store(true);
    });
    // Blocks until the watcher has finished, while Run goes on in its own thread. The stop request
    // follows only then, so the watcher sees a running unit throughout.
    const auto out = test::python_output(kWatcher);
    // The stop request as the online server writes it.
    const bool written = test::write_segment("R5100_STOP_RQ", 4, {1, 0, 0, 0});
    const bool stopped = wait_until([&] { return returned.load(); }, 6s);
    // A second request gives join() another chance to return. The test still fails, because
    // stopped stays false.
    if (!stopped)
        test::write_segment("R5100_STOP_RQ", 4, {1, 0, 0, 0});
    run.join();
    // The fatal check waits until after join(): leaving the test with a joinable std::thread would
    // end the whole program.
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "heartbeat True True\nglobal (8, 1)\nactual ('001_', True)\n");
    EXPECT_TRUE(written);
    EXPECT_TRUE(stopped) << "Run did not return within 6 s";
    EXPECT_EQ(Count("Stop request 1"), 1);
    EXPECT_EQ(Count("Meas engine stopping..."), 1);
    EXPECT_EQ(Count("Meas loop stopped"), 1);
    EXPECT_EQ(Count("Meas loop started."), 1);
    // The script's interval is the engine's timer period.
    EXPECT_EQ(Count("Meas interval: 5"), 1);
    // 5 is the interval that SaveScript(1, 5) wrote into the script.
    EXPECT_EQ(admin.GetEngine().GetMeasInterval(), 5);
    // The heartbeat and the global record are withdrawn.
    EXPECT_FALSE(fs::exists("/dev/shm/SharedVorlaData-R5100_WATCHDOG"));
    EXPECT_FALSE(fs::exists("/dev/shm/SharedVorlaData-R5100_GLOBAL"));
}

TEST_F(FixedSegmentAdmin, AScriptWithoutMeasurementsLeavesTheHeartbeatGoing) {
    SaveScript(0);
    platform::ManualClock clock(platform::kFiletimeUnixEpoch + 5000000000ULL);
    platform::ScopedClock scoped(clock);
    OnlineAdmin& admin = Admin();
    // Without measurements the start reports failure, but the loop below still has to run, keep
    // the heartbeat going and obey a stop request.
    EXPECT_FALSE(admin.StartMeas());
    EXPECT_EQ(Count("No databufs created."), 1);
    EXPECT_EQ(Count("Log alive off"), 1);
    SharedMemorySegment global("R5100_GLOBAL");
    ASSERT_TRUE(global.Exists());
    // The segment is created all the same; its length of 0 tells a reader that nothing has been
    // written.
    EXPECT_EQ(global.GetLength(), 0);  // no record without measurements

    std::thread loop([&] { admin.MeasLoop(); });
    const uint64_t first = Heartbeat();
    // The heartbeat counts in 100 ns units, so 50000000 is 5 s on the manual clock. The limit of
    // 10 s is real time.
    EXPECT_TRUE(wait_until([&] { return Heartbeat() > first + 50000000ULL; }, 10s));
    EXPECT_TRUE(test::write_segment("R5100_STOP_RQ", 4, {2, 0, 0, 0}));
    loop.join();
    EXPECT_EQ(Count("Stop request 2"), 1);
}

// The start gives every module the default speed of its board in the script (the speed a
// reading without a tacho is read at), in place of what an earlier run left there.
TEST_F(FixedSegmentAdmin, StartGivesEveryModuleTheDefaultSpeedOfItsBoard) {
    instrument().InitCnt(1, 2);
    test::write_bytes(Narrow(demo_dir()) / "road.txt", "0 50 1");
    // Two different speeds, so that a mix-up of the boards or one value given to both modules
    // would show.
    const double speeds[2] = {12.5, 20.0};
    r6600::UnitScript script;
    script.projectName = L"Plant";
    script.SetCounts(2, 1);
    for (uint32_t b = 0; b < 2; ++b) {
        r6600::BoardRecord board;
        board.sensorSetup.blockValue = speeds[b];
        board.acEnabled = {1, 1, 1, 1};
        script.SetBoard(b, board);
        const std::wstring section = L"SIGNAL SOURCE " + std::to_wstring(b);
        settings_store().SetInt(section, L"type", 2);
        settings_store().SetText(section, L"name", L"road.txt");
    }
    r6600::ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = 1;
    item.body.cell.typeParam.type = r6600::DataTypeWideband;
    item.body.cell.typeParam.LoadDefaultSettings();
    script.SetMeasurement(0, item);
    ASSERT_EQ(script.SaveVerified(app_paths().data_dir + L"/script.r51"), r6600::NoError);
    // Stands for what an earlier run left behind. The start has to replace it: speedInfo[2] and
    // speedInfo[3] must be 0 afterwards.
    instrument().SetModulesSpeedInfo(1, 2, 3, 4);

    // Uses the real OnlineSetup instead of ScriptSetup, which is why the administration is not
    // made by Admin().
    admin = std::make_unique<OnlineAdmin>(std::make_unique<online::OnlineSetup>());
    admin->StartMeas();
    EXPECT_EQ(Count("Meas loop started."), 1);
    for (uint32_t m = 0; m < 2; ++m) {
        const InstrumentModule& module = *instrument().GetModule(m);
        EXPECT_EQ(module.GetNominalSpeed(), speeds[m]) << m;
        EXPECT_EQ(module.speedInfo[2], 0) << m;
        EXPECT_EQ(module.speedInfo[3], 0) << m;
    }
    // Ended here so that the second source is not changed under a running measurement.
    admin.reset();
    // Takes back the type 2 set above, so that the second source does not stay configured in the
    // settings.
    settings_store().SetInt(L"SIGNAL SOURCE 1", L"type", 0);
}

TEST_F(FixedSegmentAdmin, SleepWhileRunningSleepsWholeSecondsAndReadsTheStopRequest) {
    RecordingClock clock;
    platform::ScopedClock scoped(clock);
    OnlineAdmin& admin = Admin();
    struct Case {
        int32_t ms;
        std::vector<int64_t> sleeps;
    } cases[] = {{500, {500}}, {1000, {1000}}, {2500, {1000, 1000}}};
    // A time below one second is slept in one piece. Above that whole seconds count and the rest
    // is dropped: 2500 ms gives two sleeps of 1000 and not a third of 500.
    for (const Case& c : cases) {
        clock.sleeps.clear();
        EXPECT_EQ(admin.SleepWhileRunning(c.ms), 0);
        EXPECT_EQ(clock.sleeps, c.sleeps) << c.ms;
    }
    ASSERT_TRUE(test::write_segment("R5100_STOP_RQ", 4, {3, 0, 0, 0}));
    clock.sleeps.clear();
    // The request is already there before the call, yet one second is slept: it is read after a
    // sleep, and its value 3 is returned instead of going on for the other four.
    EXPECT_EQ(admin.SleepWhileRunning(5000), 3);
    EXPECT_EQ(clock.sleeps, (std::vector<int64_t>{1000}));
}

TEST_F(FixedSegmentAdmin, ResetDeviceIsArmedReadiedOncePerMinuteAndGivenUp) {
    struct Case {
        std::vector<int32_t> answers;
        int32_t stop;
        std::size_t readies;
        std::vector<std::string> lines;
        // The flag passed to Ready is true when the signal before it failed. With the answers 1,
        // 1, 3, 0, 0 the third signal still gets false, the fourth and fifth get true.
        std::vector<bool> logged;
    } cases[] = {
        // Two failures at the start end the device's use.
        {{0, 0},
         2,
         2,
         {"COM ERRORtotal memory load: 37%;cpu usage: 0%;",
          "COM ERRORtotal memory load: NA (err 5);cpu usage: 75%;"},
         {false, true}},
        // After a good one, three are needed.
        {{1, 1, 3, 0, 0},
         1,
         5,
         {"ACK:1;total memory load: 37%;cpu usage: 0%;",
          "ACK:2;total memory load: NA (err 5);cpu usage: 75%;",
          "ERR:7;total memory load: 37%;cpu usage: 0%;",
          "COM ERRORtotal memory load: 37%;cpu usage: 0%;",
          "COM ERRORtotal memory load: 37%;cpu usage: 0%;"},
         {false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        for (const char* name : kSegments)
            test::remove_segment(name);
        fs::remove_all(Narrow(app_paths().log_dir));
        // Each case needs an administration of its own, since the count of failures and the
        // given-up device must not carry over.
        admin.reset();
        // Processor times: a first sample, 50 %, an interval without ticks, 75 %, then none.
        auto samples = std::make_shared<std::vector<platform::CpuTimes>>(
            std::vector<platform::CpuTimes>{{0, 0}, {50, 100}, {50, 100}, {100, 300}});
        // Shared pointers keep the samples and the counter alive in the load source, which remains
        // installed after this case's locals are gone.
        auto memoryCalls = std::make_shared<int>(0);
        platform::set_system_load_source({[samples](platform::CpuTimes& t) {
                                              t = samples->front();
                                              // The last sample is kept, so later readings see no
                                              // new ticks and give 0 %. The step from {50, 100} to
                                              // {100, 300} is 50 idle of 200 ticks, which is 75 %
                                              // usage. The log lines start with the interval
                                              // without ticks: the first two samples are used up
                                              // before the first ready signal.
                                              if (samples->size() > 1)
                                                  samples->erase(samples->begin());
                                              return true;
                                          },
                                          [memoryCalls](int32_t& percent) {
                                              // The second reading of the memory load fails with
                                              // errno 5, and the second log line shows it as "NA
                                              // (err 5)" while the processor usage is still
                                              // written.
                                              if (++*memoryCalls == 2) {
                                                  errno = 5;
                                                  return false;
                                              }
                                              percent = 37;
                                              return true;
                                          }});
        FakeResetDevice::Log log;
        log.answers = c.answers;
        // Has to be installed before the loop starts, so that the administration gets the scripted
        // device instead of making its own.
        online::set_reset_device_creator(
            [&log](const std::wstring&) { return std::make_unique<FakeResetDevice>(log); });
        platform::ManualClock clock(platform::kFiletimeUnixEpoch + 5000000000ULL);
        platform::ScopedClock scoped(clock);
        OnlineAdmin& admin = Admin();
        std::thread loop([&] { admin.MeasLoop(); });
        // Run until three minutes past the last expected ready signal.
        const int64_t until = static_cast<int64_t>(c.readies + 3) * OnlineAdmin::kResourcePeriodMs;
        // The 30 s are real time; the minutes pass on the manual clock.
        EXPECT_TRUE(wait_until([&] { return clock.monotonic_ms() > until; }, 30s));
        EXPECT_TRUE(
            test::write_segment("R5100_STOP_RQ", 4, {static_cast<uint8_t>(c.stop), 0, 0, 0}));
        loop.join();

        // The whole life of the device in order: armed once, the ready signals, disarmed for stop
        // request 1, released. The exact comparison also catches a ready signal after the device
        // was given up.
        std::vector<std::string> expected{"WDT:0258;"};
        expected.insert(expected.end(), c.readies, "RDY;");
        if (c.stop == 1)
            expected.push_back("WDT:F5A0;");  // a stop before a power-off keeps the watchdog
        expected.push_back("release");
        EXPECT_EQ(log.commands, expected) << c.stop;
        EXPECT_EQ(log.readyLogged, c.logged);
        // Starts at 1 because each gap needs the signal before it. A gap may exceed the period by
        // less than 2 s, as the loop does not meet the end of a minute exactly.
        for (std::size_t i = 1; i < log.readyTimes.size(); ++i) {
            const int64_t gap = log.readyTimes[i] - log.readyTimes[i - 1];
            EXPECT_GE(gap, OnlineAdmin::kResourcePeriodMs);
            EXPECT_LT(gap, OnlineAdmin::kResourcePeriodMs + 2000);
        }
        std::vector<std::string> lines;
        for (const std::string& line :
             test::file_lines(Narrow(app_paths().log_dir) / "rdy_(1).log"))
            lines.push_back(test::message_of(line));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(Count("DisableWd"), c.stop == 1 ? 1 : 0);
    }
}

// The outside program is an option of the installation: without it nothing fails.
TEST_F(FixedSegmentAdmin, OutsideProgramThatIsNotInstalledIsNotStarted) {
    ASSERT_FALSE(fs::exists(Narrow(OnlineAdmin::SysAlivePath())));
    // The switch has to be on to get as far as looking for the program; when it is off,
    // StartSysAlive just logs "Log alive off".
    log_switches().logAlive.store(true);
    Admin().StartSysAlive();
    EXPECT_EQ(Count("R5180_SysAlive is not installed."), 1);
    for (const std::string& line : ProgramMessages())
        EXPECT_FALSE(line.starts_with("Error while starting")) << line;
}

TEST_F(FixedSegmentAdmin, AliveLogGetsADotAMinuteAndTheOutsideProgramFollowsTheSetting) {
    // The stand-in of the outside program in the base directory, and one of the same name
    // elsewhere that is not ours to end.
    const fs::path program = Narrow(OnlineAdmin::SysAlivePath());
    const fs::path other = dir_ / "elsewhere" / "R5180_SysAlive";
    // Both copies have the same file name and differ in their directory, so a search by name alone
    // would take one for the other.
    for (const fs::path& p : {program, other}) {
        fs::create_directories(p.parent_path());
        fs::copy_file(R6600_SYSALIVE_STAND_IN, p);
    }
    pid_t otherPid = 0;
    std::string otherPath = other.string();
    char* argv[] = {otherPath.data(), nullptr};
    // Started by the test itself, not by the administration, so it is the test that has to end it
    // and collect its status.
    ASSERT_EQ(::posix_spawn(&otherPid, otherPath.c_str(), nullptr, nullptr, argv, environ), 0);

    OnlineAdmin& admin = Admin();
    log_switches().logAlive.store(true);
    admin.StartSysAlive();
    // The second call must find the running program and leave it at that instead of starting
    // another.
    admin.StartSysAlive();
    EXPECT_EQ(Count("R5180_SysAlive started."), 1);
    EXPECT_EQ(Count("R5180_SysAlive is already running."), 1);
    EXPECT_TRUE(utils::is_process_running(OnlineAdmin::SysAlivePath()));

    {
        platform::ManualClock clock;
        platform::ScopedClock scoped(clock);
        const int64_t start = clock.monotonic_ms();
        // The loop gets the worker itself as its argument, through which StopAndWait can end it.
        WorkerThread alive;
        alive.Start([&] { admin.AliveLoop(alive); });
        const fs::path file = Narrow(app_paths().log_dir) / "alive_(1).log";
        // Three lines within 20 s of real time; on the manual clock that takes at least two
        // minutes.
        EXPECT_TRUE(wait_until([&] { return test::file_lines(file).size() >= 3; }, 20s));
        alive.StopAndWait(kInfiniteWait);
        const int64_t elapsed = clock.monotonic_ms() - start;
        const auto lines = test::file_lines(file);
        // A stop that comes exactly at the end of a minute leaves that minute's dot out.
        const int64_t minutes = elapsed / OnlineAdmin::kAlivePeriodMs;
        EXPECT_GE(static_cast<int64_t>(lines.size()), minutes);
        // The extra line is the dot written at the start: after two and a half minutes, minutes is
        // 2 and there are three dots.
        EXPECT_LE(static_cast<int64_t>(lines.size()), minutes + 1);
        EXPECT_GE(minutes, 2);
        for (const std::string& line : lines)
            EXPECT_EQ(test::message_of(line), ".");
        EXPECT_EQ(Count("AliveLoop started"), 1);
        EXPECT_EQ(Count("AliveLoop finished"), 1);
    }

    log_switches().logAlive.store(false);
    // With the switch off the same call ends the program started before. That takes a moment,
    // hence the wait below.
    admin.StartSysAlive();
    EXPECT_EQ(Count("Log alive off"), 1);
    EXPECT_TRUE(
        wait_until([&] { return !utils::is_process_running(OnlineAdmin::SysAlivePath()); }, 5s));
    // Signal 0 sends nothing and just asks whether the process exists.
    EXPECT_EQ(::kill(otherPid, 0), 0) << "a program of the same name elsewhere was ended";
    ::kill(otherPid, SIGKILL);
    int status = 0;
    ::waitpid(otherPid, &status, 0);
    // Collects the remaining children that have ended, without waiting for any, so that no zombies
    // are left for later tests.
    while (::waitpid(-1, &status, WNOHANG) > 0) {
    }
}

}  // namespace
