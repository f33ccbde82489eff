// The engine build's differences, in the test process: the start delay on a manual boot
// clock, a refused priority change, the online boards read from the settings, the queue file
// written back, the instrument disc and the extra settings key, and the sensor block's
// default.

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instrument/instrument_globals.h"
#include "core/stream_mem.h"
#include "engine-build/engine_build_start.h"
#include "engine-build/online_boards_creator.h"
#include "engine/engine_hooks.h"
#include "online/online_interface.h"
#include "online/online_queue_cfg.h"
#include "params/sensor_setup_block.h"
#include "platform/clock.h"
#include "platform/process_priority.h"
#include "platform/volumes.h"
#include "system/app_paths.h"
#include "system/instrument_disc_path.h"
#include "system/program_log_fixture.h"
#include "system/settings_store.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own work directory with a data folder, and the engine flag switched on. The
// paths, settings store, globals, link creator, queue settings and nice call all belong to the
// process and not to the fixture, so whatever a test changes there has to be put back in TearDown.
class EngineBuild : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/mestro"));
        fs::create_directories(dir_ / "work/data");
        // Set anew for each test, so a test of this fixture that turned the flag off does not
        // affect the next one.
        set_engine_build(true);
    }
    // Undoes the process-wide state before the base class ends its part. An empty path detaches
    // the settings store and the queue settings from files in this test's directory, and a null
    // nice call removes the fake one.
    void TearDown() override {
        settings_store().Init(L"", L"");
        instrument_globals() = InstrumentGlobals();
        engine::set_online_link_creator(nullptr);
        online_queue_cfg().Load(L"");
        platform::set_process_nice_call(nullptr);
        ProgramLogTest::TearDown();
    }
    // Compares whole messages, so a message with further text after the expected part does not
    // count.
    bool Logged(const std::string& message) const {
        for (const std::string& line : ProgramMessages())
            if (line == message)
                return true;
        return false;
    }
    // A UTF-16 settings file with a byte-order mark, written by python.
    void WriteSettings(const std::string& text) {
        // The 'utf-16' codec puts the byte-order mark in front, and newline='\r\n' turns each line
        // feed into CRLF. Tests can therefore pass plain text with "\n".
        const char* const writer = R"(
import sys
open(sys.argv[1], 'w', encoding='utf-16', newline='\r\n').write(sys.stdin.read())
)";
        // The text reaches python through a file on standard input, so the settings themselves
        // need no shell quoting.
        test::write_bytes(dir_ / "settings.txt", text);
        const test::CommandOutput run = test::run_command(
            std::string(R6600_TEST_PYTHON) + " -c " + test::quoted(writer) + " " +
            test::quoted(dir_ / "work/data/KT7.cfg") + " < " + test::quoted(dir_ / "settings.txt"));
        ASSERT_EQ(run.status, 0) << run.output;
    }
};

TEST_F(EngineBuild, StartDelaySleepsEightSecondsOnlyBelowThirtySecondsOfUptime) {
    const struct {
        // The first two rows sit on both sides of the limit: 29999 sleeps, 30000 does not. The
        // third is 2^32 + 100; cut to 32 bits it would read as 100 ms of uptime and cause a sleep.
        int64_t uptime;
        const char* message;
        int64_t slept;
    } cases[] = {
        {29999, "uptime = 29999 miliseconds - sleep 8000 miliseconds", 8000},
        {30000, "uptime = 30000 miliseconds - no sleep", 0},
        // Beyond 32 bits of milliseconds (49.7 days): no wrap, so no needless sleep.
        {4294967296LL + 100, "uptime = 4294967396 miliseconds - no sleep", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uptime);
        // A new manual clock for each row starts its monotonic time at 0, so the value read
        // afterwards is exactly the time slept, and the test itself does not wait.
        platform::ManualClock clock;
        clock.SetBootMs(c.uptime);
        platform::ScopedClock scoped(clock);
        // Any nonzero value would do: it lets the check below see that the tick is set to 0
        // whether or not there was a sleep.
        wake_tick().store(77);
        engine_build::run_start_delay();
        EXPECT_EQ(clock.monotonic_ms(), c.slept);
        EXPECT_TRUE(Logged(c.message));
        EXPECT_EQ(wake_tick().load(), 0u);
    }
}

// Sets errno before returning -1, the way a refused system call reports its reason.
int refuse_nice(int) {
    errno = EACCES;
    return -1;
}
// Succeeds for the expected nice value only, so the "Set priority ok" message also proves which
// value was asked for.
int grant_nice(int nice) {
    return nice == platform::kHighPriorityNice ? 0 : -1;
}

TEST_F(EngineBuild, RefusedPriorityIsLoggedAndTheStartGoesOn) {
    platform::set_process_nice_call(&grant_nice);
    engine_build::raise_process_priority();
    EXPECT_TRUE(Logged("Set priority ok"));
    platform::set_process_nice_call(&refuse_nice);
    engine_build::raise_process_priority();
    bool found = false;
    // Only the start of the message is compared; the error text after it is left open.
    for (const std::string& line : ProgramMessages())
        found = found || line.rfind("Set priority error Err ", 0) == 0;
    EXPECT_TRUE(found);
}

// What the fake board maker was asked for.
struct MadeBoard {
    // The field order matters, because the cases below fill this by position: number, port, then
    // the io settings as wdt, keepVals and turnOffWhenICPError.
    int32_t number;
    int32_t port;
    OnlineBoardIoSettings io;
};

// Stands in for a real board: calls that report a result claim success, the worker never counts as
// running, and the rest do nothing. CreateOnlineBoards gets something to own without opening a
// port.
class RecordedBoard final : public engine::OnlineBoard {
  public:
    bool AddLoops(const std::vector<std::shared_ptr<const r6600::LoopRecord>>&,
                  Logger*) override {
        return true;
    }
    bool AddRelays(const std::vector<r6600::RelayDefinition>&) override { return true; }
    bool AddBinaryInput(r6600::DataBuffer*, int32_t&, std::vector<std::wstring>&) override {
        return true;
    }
    void BindMeasurement(r6600::DataBuffer*) override {}
    void EndInitialisation(OnlineInterface*, std::shared_ptr<const ProcessorInitConditions>) override {}
    void SetClock(uint64_t, int32_t) override {}
    bool StartWorker() override { return true; }
    bool IsWorkerRunning() const override { return false; }
    void MarkFirstReading() override {}
    void RequestStop() override {}
    void LockState() override {}
    void UnlockState() override {}
    void StopWorker() override {}
};

// One section gives a single board with number 0, and both first and second point to index 0. A
// second section on the same port adds nothing. On another port it gives boards numbered 1 and 2
// at indexes 0 and 1, and the second takes the io settings of the first section. A second section
// alone gives no board, and both indexes are -1.
TEST_F(EngineBuild, OnlineBoardsComeFromTheTwoBoardSections) {
    const struct {
        const char* settings;
        std::vector<MadeBoard> made;
        int32_t first, second;
    } cases[] = {
        {"[ONLINE BOARD]\nport=3\nwdt=2000\n", {{0, 3, {2000, false, true}}}, 0, 0},
        {"[ONLINE BOARD]\nport=3\n[ONLINE BOARD 2]\nport=3\n", {{0, 3, {10000, false, true}}}, 0, 0},
        {"[ONLINE BOARD]\nport=3\nbaud=9600\nwdt=4000\nkeep vals=on\nturn off when icp error=off\n"
         "[ONLINE BOARD 2]\nport=4\n",
         {{1, 3, {4000, true, false}}, {2, 4, {4000, true, false}}}, 0, 1},
        {"[ONLINE BOARD 2]\nport=4\n", {}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteSettings(c.settings);
        std::vector<MadeBoard> made;
        const engine::OnlineBoards boards = engine_build::CreateOnlineBoards(
            app_paths().config_file,
            [&](int32_t number, const PortSettings& port, const OnlineBoardIoSettings& io) {
                made.push_back({number, port.port, io});
                return std::make_unique<RecordedBoard>();
            });
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(made.size(), c.made.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].number, c.made[i].number);
            EXPECT_EQ(made[i].port, c.made[i].port);
            EXPECT_EQ(made[i].io.wdt, c.made[i].io.wdt);
            EXPECT_EQ(made[i].io.keepVals, c.made[i].io.keepVals);
            EXPECT_EQ(made[i].io.turnOffWhenICPError, c.made[i].io.turnOffWhenICPError);
        }
        EXPECT_EQ(boards.boards.size(), c.made.size());
        EXPECT_EQ(boards.first, c.first);
        EXPECT_EQ(boards.second, c.second);
    }
}

TEST_F(EngineBuild, QueueFileIsWrittenBackWithEveryQueueKey) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // create_online_link works through an installed creator, which TearDown removes again.
    online::install_online_link_creator();
    const std::wstring path = dir_.Wide("work/data/online.cfg");
    // A file of the analyser's: use queue 1 is no queue there, so no interface and no write.
    set_engine_build(false);
    EXPECT_EQ(engine::create_online_link(path, L"Demo", nullptr, false), nullptr);
    EXPECT_FALSE(fs::exists(dir_ / "work/data/online.cfg"));

    set_engine_build(true);
    // The file does not exist yet, so the link is made from default values, among them "use queue"
    // 1, and the file is created with them.
    EXPECT_NE(engine::create_online_link(path, L"Demo", nullptr, false), nullptr);
    // The writer keeps the encoding of an existing file; a new one is UTF-8 or UTF-16.
    const char* const decode = R"(
import configparser, sys
raw = open(sys.argv[1], 'rb').read()
text = raw.decode('utf-16') if raw[:2] in (b'\xff\xfe', b'\xfe\xff') else raw.decode('utf-8-sig')
c = configparser.ConfigParser()
c.optionxform = str
c.read_string(text)
q = c['Queue']
print([(k, q[k]) for k in q])
)";
    // The keys are compared as a list of pairs, so their order in the file counts too. Setting
    // optionxform to str keeps configparser from changing the case of the names.
    EXPECT_EQ(test::run_python(decode, dir_ / "work/data/online.cfg"),
              "[('use queue', '1'), ('optimal packet', '50000000'), ('memory packets', '10'), "
              "('file packets', '200'), ('reporting interval [sec]', '86400')]");

    // "use queue" 0: written back as it is, and no interface.
    test::write_bytes(dir_ / "work/data/online.cfg", "[Queue]\r\nuse queue=0\r\n");
    // The file now holds a single key. Afterwards it also has the reporting interval at its
    // default of 86400, so the missing keys are filled in even when no interface is made. The
    // plain byte search works because the file keeps its one-byte encoding.
    EXPECT_EQ(engine::create_online_link(path, L"Demo", nullptr, false), nullptr);
    EXPECT_NE(test::read_bytes(dir_ / "work/data/online.cfg").find("reporting interval [sec]=86400"),
              std::string::npos);
}

TEST_F(EngineBuild, InstrumentDiscNeedsUseFlashAndALabelledDriveAndHasNoFallback) {
    fs::create_directories(dir_ / "flash");
    test::write_bytes(dir_ / "flash/kt7ex.cfg", "[globals]\r\nunits type=1\r\n");
    // Presents an ordinary directory as a drive labelled KT7_DISC, so the test needs no real
    // volume.
    platform::FixedVolumeTable table({{dir_.Wide("flash"), L"KT7_DISC"}});
    platform::ScopedVolumeTable scoped(table);

    WriteSettings("[globals]\nuse flash=off\n");
    // The store needs its paths before it can load. The drive is present at this point, so the
    // empty result below is due to "use flash" being off and not to a missing drive.
    settings_store().Init(app_paths().config_file, app_paths().profiles_dir);
    settings_store().LoadAtStart();
    EXPECT_EQ(instrument_disc_path(), L"");
    EXPECT_TRUE(fs::exists(dir_ / "flash/kt7ex.cfg"));  // not imported
    EXPECT_FALSE(Logged("Loading kt7ex.cfg"));

    // On, without such a drive: empty, and no directory of its own.
    instrument_globals().useFlash = true;
    table.Set({});
    EXPECT_EQ(instrument_disc_path(), L"");
    EXPECT_FALSE(fs::exists(dir_ / "work/KT9_DISC"));
    // On, with it: the drive.
    table.Set({{dir_.Wide("flash"), L"KT7_DISC"}});
    EXPECT_EQ(instrument_disc_path(), dir_.Wide("flash"));
}

TEST_F(EngineBuild, OnlySavesOfTheEngineWriteAlwaysDisableWd) {
    for (const bool engine : {false, true}) {
        SCOPED_TRACE(engine);
        set_engine_build(engine);
        // Written again in each round, so the engine's round does not start from the file the
        // first round saved.
        WriteSettings("[globals]\nunits type=0\n");
        settings_store().Init(app_paths().config_file, app_paths().profiles_dir);
        settings_store().LoadAll(true);
        ASSERT_TRUE(settings_store().SaveAll());
        const std::string raw = test::read_bytes(dir_ / "work/data/KT7.cfg");
        std::string text;
        // Skips the two bytes of the byte-order mark, then takes the first byte of each pair,
        // which is the character itself in little-endian UTF-16. The bound i + 1 leaves out a pair
        // that is not complete.
        for (std::size_t i = 2; i + 1 < raw.size(); i += 2)
            text += raw[i];  // the ASCII of the UTF-16 file
        // One comparison covers both rounds: the key has to be there for the engine and absent
        // otherwise. The settings did not contain it, so the engine's save adds it with the value
        // off.
        EXPECT_EQ(text.find("[ONLINE]\r\nalways disable wd=off\r\n") != std::string::npos, engine)
            << text;
    }
}

TEST_F(EngineBuild, AlwaysDisableWdIsReadByBothPrograms) {
    // With the engine flag off a save does not add this key, but a load still has to take its
    // value over into the globals.
    set_engine_build(false);
    WriteSettings("[ONLINE]\nalways disable wd=on\n");
    settings_store().Init(app_paths().config_file, app_paths().profiles_dir);
    settings_store().LoadAll(true);
    EXPECT_TRUE(instrument_globals().alwaysDisableWd);
}

TEST(EngineBuildSensorBlock, DefaultWaitTrigTimeoutIsTenInTheEngineBuildOnly) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // Unpacks the last eight bytes of the written block as two little-endian 32-bit integers: the
    // timeout, followed by a 0.
    const char* const check = R"(
import struct, sys
d = open(sys.argv[1], 'rb').read()
print(struct.unpack('<ii', d[-8:]))
)";
    for (const int32_t def : {0, 10}) {
        // The default is shared by the whole class, so it is set before the block that should take
        // it up is made.
        r6600::SensorSetupBlock::SetDefaultWaitTrigTimeout(def);
        r6600::SensorSetupBlock block;
        std::vector<uint8_t> bytes;
        r6600::StreamMem stream;
        ASSERT_TRUE(stream.AttachVector(&bytes));
        ASSERT_TRUE(block.Write(stream));
        const auto out = test::run_python_on(check, std::string(bytes.begin(), bytes.end()));
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, "(" + std::to_string(def) + ", 0)\n");
    }
    // Puts the shared default back to 0, so blocks made by later tests in this process do not
    // start with 10.
    r6600::SensorSetupBlock::SetDefaultWaitTrigTimeout(0);
}

}  // namespace
