// The command set run directly (no socket): files confined to a temporary install tree,
// program start, the clock on a manual clock with a recording setter, the configuration
// commands against a small watchdog body, and the data commands against the fake engine.

#include "server/cmd_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <functional>
#include <json/json.h>

#include "core/stream_mem.h"
#include "meas_fixture.h"
#include "online/unit_script.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/system_time_setter.h"
#include "platform/utf16.h"
#include "server/cmd_server.h"
#include "server/fake_engine_py.h"
#include "server/r51_data_server.h"
#include "server/server_paths.h"
#include "server/server_settings.h"
#include "server_log_fixture.h"
#include "system/shared_memory_segment.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::vector<uint8_t> name_field(const std::string& name, std::size_t width = 1024) {
    std::vector<uint8_t> field(width, 0);
    std::memcpy(field.data(), name.data(), std::min(name.size(), width));
    return field;
}

std::vector<uint8_t> utf16(const std::string& text) {
    std::string out;
    platform::append_utf16le(out, platform::from_utf8(text));
    return {out.begin(), out.end()};
}

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_text(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

int32_t int_at(const std::vector<uint8_t>& bytes, std::size_t at) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

bool has_ending(const std::string& tail) {
    for (const std::string& m : test::recent_messages())
        if (m.size() >= tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    return false;
}

// A temporary install tree as the path table names it, with a controller whose watchdog
// body only waits for its stop flag.
class Commands : public test::OpenServerLogs {
  protected:
    void SetUp() override {
        test::OpenServerLogs::SetUp();
        root_ = dir_.path() / "unit";
        outside_ = dir_.path() / "outside";
        fs::create_directories(root_ / "Data" / "sub");
        fs::create_directories(root_ / "Data" / "queue" / "old");
        fs::create_directories(root_ / "regulator");
        fs::create_directories(outside_);
        write_text(root_ / "Data" / "queue" / "q1.bin", "q");
        write_text(outside_ / "keep.txt", "outside");
        fs::create_directory_symlink(outside_, root_ / "Data" / "out");
        ServerPaths paths;
        paths.program_dir = root_.string() + "/";
        paths.settings_file = paths.program_dir + "Serfin.ini";
        paths.serial_number_file = paths.program_dir + "R5180_SN.TXT";
        paths.data_dir = paths.program_dir + "Data/";
        paths.unit_script = paths.data_dir + "script.r51";
        paths.script_staging = paths.data_dir + "script.tmp";
        paths.tree_script = paths.data_dir + "script.ulmex";
        paths.queue_dir = paths.data_dir + "queue/";
        paths.regulator_dir = paths.program_dir + "regulator/";
        set_server_paths(paths);
        use_server_settings_file(platform::from_utf8(paths.settings_file));
        CmdServerBodies bodies;
        bodies.watchdog = [this](CCmdServer& s) {
            ++watchdogStarts_;
            while (s.WatchdogStopFlag().load() == 0)
                std::this_thread::sleep_for(1ms);
        };
        server_ = std::make_unique<CCmdServer>(bodies);
    }
    void TearDown() override {
        {
            std::lock_guard<std::mutex> guard(data_server_slot().lock);
            data_server_slot().server.reset();
        }
        server_.reset();
        use_server_settings_file(L"");
        set_server_paths({});
        test::OpenServerLogs::TearDown();
    }
    CmdRun Run(int32_t code, const std::vector<uint8_t>& data = {}) {
        return RunCommand(1, code, data, *server_);
    }

    fs::path root_;
    fs::path outside_;
    std::atomic<int> watchdogStarts_{0};
    std::unique_ptr<CCmdServer> server_;
};

}  // namespace

TEST_F(Commands, FileTransfersRoundTripInsideTheTree) {
    std::vector<uint8_t> content(1 << 20);
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<uint8_t>(i * 31 + 7);
    EXPECT_EQ(Run(3, concat(name_field("SERVERPATHData\\sub\\a.bin"), content)).result, 0);
    EXPECT_EQ(fs::status(root_ / "Data/sub/a.bin").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    // Names match without regard to case, as the clients expect.
    const CmdRun back = Run(4, name_field("SERVERPATHdata\\SUB\\A.BIN"));
    EXPECT_EQ(back.result, 0);
    EXPECT_EQ(back.reply, content);

    write_text(root_ / "Data/empty.bin", "");
    EXPECT_EQ(Run(4, name_field("SERVERPATHData\\empty.bin")).result, 2);
    EXPECT_EQ(Run(4, name_field("SERVERPATHData\\missing.bin")).result, 4);
    EXPECT_EQ(Run(3, name_field("SERVERPATHData\\none.bin")).result, 2);
    EXPECT_TRUE(fs::exists(root_ / "Data/none.bin"));
    EXPECT_EQ(fs::file_size(root_ / "Data/none.bin"), 0u);
    EXPECT_EQ(Run(3, concat(name_field("SERVERPATHData\\nofolder\\x"), {1})).result, 3);
    EXPECT_EQ(Run(4, {1, 2, 3}).result, 2);

    EXPECT_EQ(Run(26, utf16("SERVERPATHData\\sub\\a.bin")).result, 0);
    EXPECT_EQ(Run(26, {}).result, 2);
    EXPECT_EQ(Run(25, utf16("SERVERPATHData\\gone.bin")).result, 0);
    EXPECT_TRUE(has_ending("CMD Delete file (file not found) - SERVERPATHData\\gone.bin"));
    EXPECT_EQ(Run(25, utf16("SERVERPATHData\\sub\\a.bin")).result, 0);
    EXPECT_FALSE(fs::exists(root_ / "Data/sub/a.bin"));
    EXPECT_EQ(Run(25, {}).result, 2);

    EXPECT_EQ(Run(36, name_field("SERVERPATHData\\queue")).result, 0);
    EXPECT_TRUE(fs::is_directory(root_ / "Data/queue"));
    EXPECT_TRUE(fs::is_empty(root_ / "Data/queue"));
    EXPECT_TRUE(has_ending("ADJUST PATH - " + root_.string() + "/Data/queue"));
}

TEST_F(Commands, PathsOutsideTheTreeAreRefused) {
    const std::vector<std::string> paths = {"..\\Serfin.ini",
                                            "/etc/hostname",
                                            "C:\\x",
                                            "SERVERPATH..\\outside\\keep.txt",
                                            "SERVERPATHData\\..\\..\\outside\\keep.txt",
                                            "SERVERPATHData\\out\\keep.txt",
                                            "Data\\sub\\x"};
    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Run(3, concat(name_field(p), {'x'})).result, 3);
        EXPECT_EQ(Run(4, name_field(p)).result, 4);
        EXPECT_EQ(Run(25, utf16(p)).result, 2);
        EXPECT_EQ(Run(26, utf16(p)).result, 2);
        EXPECT_EQ(Run(28, utf16(p)).result, 2);
        EXPECT_EQ(Run(36, name_field(p)).result, 2);
        EXPECT_TRUE(has_ending("path refused - " + p));
    }
    // Nothing outside changed, and the link is still only a link.
    EXPECT_EQ(read_text(outside_ / "keep.txt"), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside_), fs::directory_iterator{}), 1);
    EXPECT_TRUE(fs::is_symlink(root_ / "Data/out"));
    // The link as the last component is not written through either.
    EXPECT_EQ(Run(3, concat(name_field("SERVERPATHData\\out"), {'x'})).result, 3);
    EXPECT_EQ(Run(36, name_field("SERVERPATHData\\out")).result, 2);
    EXPECT_EQ(read_text(outside_ / "keep.txt"), "outside");
}

TEST_F(Commands, FileVersionAndSerialNumber) {
    fs::copy_file(R6600_SERFIN, root_ / "Serfin");
    const CmdRun version = Run(28, utf16("SERVERPATHSerfin"));
    ASSERT_EQ(version.result, 0);
    ASSERT_EQ(version.reply.size(), 8u);
    const std::vector<uint8_t> expected = {R6600_VERSION_MAJOR, 0, R6600_VERSION_MINOR, 0,
                                           R6600_VERSION_PATCH, 0, R6600_VERSION_TWEAK, 0};
    EXPECT_EQ(version.reply, expected);
    write_text(root_ / "notes.txt", "text");
    EXPECT_EQ(Run(28, utf16("SERVERPATHnotes.txt")).result, 2);
    EXPECT_TRUE(has_ending(fmt::sprintf("CMD File Ver - SERVERPATHnotes.txt Err %d", ENODATA)));
    EXPECT_EQ(Run(28, {}).result, 2);

    EXPECT_EQ(Run(8).result, 2);
    write_text(root_ / "R5180_SN.TXT", "0123456789");
    const CmdRun sn = Run(8);
    EXPECT_EQ(sn.result, 0);
    std::vector<uint8_t> expectedSn(64, 0);
    std::memcpy(expectedSn.data(), "0123456789", 10);
    EXPECT_EQ(sn.reply, expectedSn);
}

TEST_F(Commands, ExecuteRunsOnlyTreeProgramsWithoutAShell) {
    const fs::path script = root_ / "run.sh";
    write_text(script,
               "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > \"$(dirname \"$0\")/marker\"\n"
               "out=$(readlink /proc/$$/fd/1 /proc/$$/fd/2)\n"
               "echo \"$out\" > \"$(dirname \"$0\")/outputs\"\n");
    fs::permissions(script, fs::perms::owner_all);
    write_text(root_ / "slow.sh", "#!/bin/sh\nsleep 5\n");
    fs::permissions(root_ / "slow.sh", fs::perms::owner_all);
    auto exec = [&](const std::string& program, const std::string& params, uint32_t waitMs) {
        std::vector<uint8_t> data = concat(name_field(program), name_field(params, 100));
        data.resize(1128);
        std::memcpy(data.data() + 1124, &waitMs, 4);
        return Run(5, data).result;
    };
    EXPECT_EQ(exec("..\\x", "", 1000), 2);
    EXPECT_EQ(exec("/bin/sh", "-c true", 1000), 2);
    EXPECT_EQ(exec("SERVERPATHData", "", 1000), 2);
    EXPECT_TRUE(has_ending("CMD Exec - refused"));
    EXPECT_FALSE(fs::exists(root_ / "marker"));

    EXPECT_EQ(exec("SERVERPATHrun.sh", "one two", 0xFFFFFFFFu), 0);
    EXPECT_EQ(read_text(root_ / "marker"), "one|two");
    EXPECT_EQ(read_text(root_ / "outputs"), "/dev/null\n/dev/null\n");
    EXPECT_EQ(exec("SERVERPATHrun.sh", "a;touch b", 10000), 0);
    EXPECT_EQ(read_text(root_ / "marker"), "a;touch|b");
    EXPECT_FALSE(fs::exists(root_ / "b"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "b"));
    EXPECT_EQ(exec("SERVERPATHslow.sh", "", 0), 5);
    EXPECT_TRUE(has_ending("Exec evt tout"));
    EXPECT_EQ(Run(5, std::vector<uint8_t>(1127)).result, 2);
}

namespace {

std::vector<uint8_t> time_record(std::initializer_list<uint16_t> fields) {
    std::vector<uint8_t> out;
    for (uint16_t f : fields) {
        out.push_back(static_cast<uint8_t>(f));
        out.push_back(static_cast<uint8_t>(f >> 8));
    }
    return out;
}

class ClockCommands : public Commands {
  protected:
    void SetUp() override {
        Commands::SetUp();
        // 2024-02-29 13:45:30.250 UTC, a Thursday; local time is an hour ahead.
        uint64_t utc = 0;
        ASSERT_TRUE(platform::calendar_to_filetime(2024, 2, 29, 13, 45, 30, 250, utc));
        clock_ = std::make_unique<platform::ManualClock>(utc, -60);
        platform::set_clock(clock_.get());
        previous_ = platform::set_system_time_setter([this](uint64_t t) {
            set_.push_back(t);
            if (moveClock_ && !failSetter_)
                moveClock_(t);
            return !failSetter_;
        });
    }
    void TearDown() override {
        platform::set_system_time_setter(previous_);
        platform::set_clock(nullptr);
        Commands::TearDown();
    }

    std::unique_ptr<platform::ManualClock> clock_;
    platform::SystemTimeSetter previous_;
    std::vector<uint64_t> set_;
    bool failSetter_ = false;
    // What a setting does to the clock (nothing unless a test says).
    std::function<void(uint64_t)> moveClock_;
};

}  // namespace

TEST_F(ClockCommands, ReadingAndSettingTheClock) {
    EXPECT_EQ(Run(12).reply, time_record({2024, 2, 4, 29, 14, 45, 30, 250}));
    EXPECT_EQ(Run(15).reply, time_record({2024, 2, 4, 29, 13, 45, 30, 250}));
    EXPECT_EQ(Run(16).reply, time_record({2, 0}));

    // 200 ms away: below MinimalTimeDiffMSec (500), the clock stays.
    EXPECT_EQ(Run(11, time_record({2024, 2, 0, 29, 14, 45, 30, 450})).result, 0);
    EXPECT_TRUE(has_ending("CMD SetTime(0) small time diff - OK"));
    EXPECT_TRUE(set_.empty());
    // 10 s away (the week day is ignored): set as UTC, twice.
    EXPECT_EQ(Run(11, time_record({2024, 2, 6, 29, 14, 45, 40, 250})).result, 0);
    EXPECT_TRUE(has_ending("CMD SetTime(0) - OK (diff:10000)"));
    uint64_t expected = 0;
    platform::calendar_to_filetime(2024, 2, 29, 13, 45, 40, 250, expected);
    EXPECT_EQ(set_, (std::vector<uint64_t>{expected, expected}));

    // A local time on the other side of a daylight-saving change: the second setting takes
    // the bias the first one brought (summer: two hours ahead), so the clock is not an hour
    // off.
    set_.clear();
    const uint64_t summer = expected + 120ULL * 24 * 3600 * 10000000;
    moveClock_ = [&](uint64_t utc) {
        clock_->SetUtc(utc);
        clock_->SetBias(utc >= summer ? -120 : -60);
    };
    EXPECT_EQ(Run(11, time_record({2024, 6, 0, 28, 15, 45, 40, 250})).result, 0);
    uint64_t summerUtc = 0;
    platform::calendar_to_filetime(2024, 6, 28, 13, 45, 40, 250, summerUtc);
    ASSERT_EQ(set_.size(), 2u);
    EXPECT_EQ(set_.back(), summerUtc);
    EXPECT_EQ(clock_->utc_filetime(), summerUtc);
    moveClock_ = nullptr;
    clock_->SetUtc(expected);
    clock_->SetBias(-60);

    // A record that is no calendar time cannot set the clock (7); a wrong size is 2.
    set_.clear();
    EXPECT_EQ(Run(11, std::vector<uint8_t>(15)).result, 2);
    EXPECT_EQ(Run(14, std::vector<uint8_t>(15)).result, 2);
    const std::vector<std::vector<uint8_t>> bad = {time_record({2024, 13, 0, 1, 0, 0, 0, 0}),
                                                   time_record({2024, 4, 0, 31, 0, 0, 0, 0}),
                                                   time_record({2023, 2, 0, 29, 0, 0, 0, 0}),
                                                   time_record({2024, 1, 0, 1, 24, 0, 0, 0}),
                                                   time_record({2024, 1, 0, 1, 0, 0, 0, 1000}),
                                                   time_record({1600, 1, 0, 1, 0, 0, 0, 0})};
    for (const auto& record : bad) {
        EXPECT_EQ(Run(11, record).result, 7);
        EXPECT_TRUE(has_ending("CMD SetTime(7) - Error"));
        EXPECT_EQ(Run(14, record).result, 7);
        EXPECT_TRUE(has_ending("CMD SetSystemTime(7)"));
    }
    EXPECT_TRUE(set_.empty());
    EXPECT_EQ(Run(14, time_record({2025, 1, 0, 2, 3, 4, 5, 6})).result, 0);
    EXPECT_EQ(set_.size(), 2u);
    failSetter_ = true;
    EXPECT_EQ(Run(11, time_record({2030, 1, 0, 1, 0, 0, 0, 0})).result, 7);
    EXPECT_EQ(Run(14, time_record({2030, 1, 0, 1, 0, 0, 0, 0})).result, 7);
}

class FixedSegmentCommands : public Commands {};

TEST_F(FixedSegmentCommands, TimeSetConfirmation) {
    EXPECT_EQ(Run(13).reply, time_record({1, 0}));
    for (const auto& [stored, reply] : {std::pair{5, 0}, std::pair{0, 1}}) {
        SharedMemorySegment segment("TS_CONFIRM");
        ASSERT_TRUE(segment.Create(4));
        const int32_t value = stored;
        ASSERT_TRUE(segment.Write(&value, 4));
        const CmdRun run = Run(13);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(int_at(run.reply, 0), reply) << stored;
        segment.MarkClosed();
    }
}

// Every code runs once here, among them the time-set confirmation with its fixed segment name.
TEST_F(FixedSegmentCommands, TheListedCodesAndNoOthersHaveAHandler) {
    const std::vector<int32_t> listed = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                         13, 14, 15, 16, 17, 19, 24, 25, 26, 27, 28, 29, 30,
                                         31, 32, 33, 34, 35, 36, 38, 39, 40, 41, 42, 43, 44};
    for (int32_t code = -1; code <= 45; ++code) {
        SCOPED_TRACE(code);
        const bool known = std::find(listed.begin(), listed.end(), code) != listed.end();
        ClearRecentLogLines();
        // Without data and without the engine no known command answers 1.
        EXPECT_EQ(Run(code).result == 1, !known);
        EXPECT_EQ(test::recent_count("C0001: Unknown cmd"), known ? 0 : 1);
        // The session leaves its own lines out for the status snapshot and the actual data,
        // and its command line for the two state queries.
        EXPECT_EQ(logs_command_line(code), code != 7 && code != 19 && code != 38 && code != 40);
        EXPECT_EQ(logs_send_lines(code), code != 7 && code != 19);
    }
}

namespace {

r6600::UnitScript script(const std::wstring& project, int32_t boards, int32_t interval = 1) {
    r6600::UnitScript s;
    s.SetCounts(boards, 0);
    s.projectName = project;
    s.measInterval = interval;
    for (auto& board : s.boards) {
        board.sensorSetup.tacho.pulsesPerRevolution = 0.1;
        board.tachoEnabled = 7;
    }
    return s;
}

std::vector<uint8_t> script_bytes(r6600::UnitScript s, const fs::path& scratch) {
    EXPECT_EQ(s.SaveVerified(scratch.wstring()), r6600::NoError);
    const std::string text = read_text(scratch);
    return {text.begin(), text.end()};
}

}  // namespace

TEST_F(Commands, UnitConfigurationComparesAndRestarts) {
    const fs::path scratch = dir_.path() / "s.r51";
    const auto first = script_bytes(script(L"P", 1), scratch);
    write_text(root_ / "regulator/r.bin", "r");

    EXPECT_EQ(Run(6, first).result, 0);
    EXPECT_TRUE(has_ending("can't compare old & new config - restart data collection"));
    EXPECT_TRUE(server_->HasWatchdogThread());
    EXPECT_TRUE(fs::is_empty(root_ / "regulator"));
    EXPECT_TRUE(fs::is_empty(root_ / "Data/queue"));
    for (int i = 0; i < 1000 && watchdogStarts_.load() == 0; ++i)
        std::this_thread::sleep_for(1ms);
    const int starts = watchdogStarts_.load();
    ASSERT_EQ(starts, 1);

    write_text(root_ / "regulator/r.bin", "r");
    ClearRecentLogLines();
    EXPECT_EQ(Run(6, first).result, 0);
    EXPECT_TRUE(has_ending("projects are equal"));
    EXPECT_TRUE(has_ending("Meas engine restart is not necessary"));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(watchdogStarts_.load(), starts);
    EXPECT_TRUE(fs::exists(root_ / "regulator/r.bin"));

    ClearRecentLogLines();
    EXPECT_EQ(Run(6, script_bytes(script(L"P", 1, 5), scratch)).result, 0);
    EXPECT_TRUE(has_ending("projects are different"));
    EXPECT_TRUE(
        has_ending("projects difference : 'difference was found'  - restart data collection"));
    EXPECT_FALSE(fs::exists(root_ / "regulator/r.bin"));
    EXPECT_TRUE(server_->HasWatchdogThread());

    ClearRecentLogLines();
    EXPECT_EQ(Run(6, script_bytes(script(L"Q", 1, 5), scratch)).result, 0);
    EXPECT_TRUE(
        has_ending("projects difference : 'different project names'  - restart data collection"));

    // Stopped, then configured alike: started again.
    EXPECT_EQ(Run(33).result, 0);
    EXPECT_EQ(int_at(Run(27).reply, 0), 0);
    ClearRecentLogLines();
    EXPECT_EQ(Run(6, script_bytes(script(L"Q", 1, 5), scratch)).result, 0);
    EXPECT_TRUE(has_ending("start wd"));
    EXPECT_EQ(int_at(Run(27).reply, 0), 1);

    EXPECT_EQ(Run(35, {'{', '}'}).result, 0);
    EXPECT_EQ(read_text(root_ / "Data/script.ulmex"), "{}");
    EXPECT_TRUE(server_->HasWatchdogThread());
    EXPECT_EQ(Run(10).result, 0);
    EXPECT_FALSE(server_->HasWatchdogThread());
    EXPECT_EQ(Run(9).result, 0);
    EXPECT_TRUE(server_->HasWatchdogThread());
}

TEST_F(Commands, FailedWritesKeepTheOldFiles) {
    // A directory where a save puts its temporary file makes the write fail, also as root.
    write_text(root_ / "Data/sub/a.bin", "old");
    fs::create_directory(root_ / "Data/sub/a.bin.tmp");
    EXPECT_EQ(Run(3, concat(name_field("SERVERPATHData\\sub\\a.bin"), {'n', 'e', 'w'})).result, 2);
    EXPECT_TRUE(has_ending("C0001: !! Cannot write file !!"));
    EXPECT_EQ(read_text(root_ / "Data/sub/a.bin"), "old");

    const fs::path scratch = dir_.path() / "s.r51";
    const auto installed = script_bytes(script(L"P", 1), scratch);
    const std::string old(installed.begin(), installed.end());
    write_text(root_ / "Data/script.r51", old);
    fs::create_directory(root_ / "Data/script.r51.tmp");
    ClearRecentLogLines();
    EXPECT_EQ(Run(6, script_bytes(script(L"Q", 1), scratch)).result, 2);
    EXPECT_TRUE(has_ending("C0001: err writing cfg file"));
    EXPECT_FALSE(has_ending("cfg written"));
    EXPECT_EQ(read_text(root_ / "Data/script.r51"), old);
    EXPECT_EQ(read_text(root_ / "Data/script.tmp"), old);
    EXPECT_FALSE(server_->HasWatchdogThread());

    write_text(root_ / "Data/script.ulmex", R"({"type":"root"})");
    fs::create_directory(root_ / "Data/script.ulmex.tmp");
    ClearRecentLogLines();
    EXPECT_EQ(Run(35, {'{', '}'}).result, 2);
    EXPECT_TRUE(has_ending("C0001: err writing cfg file"));
    EXPECT_EQ(read_text(root_ / "Data/script.ulmex"), R"({"type":"root"})");
    EXPECT_FALSE(server_->HasWatchdogThread());
}

TEST_F(Commands, FoldersThatCannotBeEmptiedAnswerTwo) {
    // A file where the regulator directory should be cannot be emptied.
    fs::remove_all(root_ / "regulator");
    write_text(root_ / "regulator", "not a folder");
    EXPECT_EQ(Run(24).result, 2);
    EXPECT_TRUE(server_->HasWatchdogThread());  // restarted all the same
    EXPECT_EQ(Run(33).result, 2);
    EXPECT_FALSE(server_->HasWatchdogThread());
    EXPECT_FALSE(fs::exists(root_ / "Data/queue/q1.bin"));  // the queue is emptied all the same
    // A configuration logs the failure and keeps its answer.
    const fs::path scratch = dir_.path() / "s.r51";
    EXPECT_EQ(Run(6, script_bytes(script(L"P", 1), scratch)).result, 0);
    EXPECT_TRUE(has_ending("can't empty the regulator directory"));

    // The regulator emptied, the queue not: still 2.
    fs::remove(root_ / "regulator");
    fs::create_directory(root_ / "regulator");
    write_text(root_ / "regulator/r.bin", "r");
    fs::remove_all(root_ / "Data/queue");
    write_text(root_ / "Data/queue", "not a folder");
    EXPECT_EQ(Run(33).result, 2);
    EXPECT_FALSE(fs::exists(root_ / "regulator/r.bin"));
    EXPECT_EQ(Run(24).result, 0);
}

TEST_F(Commands, SensorChannelsAsJson) {
    EXPECT_EQ(Run(44).result, 2);
    EXPECT_EQ(script(L"P", 2).SaveVerified((root_ / "Data/script.r51").wstring()), r6600::NoError);
    const CmdRun run = Run(44);
    ASSERT_EQ(run.result, 0);
    const std::string text(run.reply.begin(), run.reply.end());
    Json::Value doc;
    std::istringstream in(text);
    in >> doc;
    EXPECT_EQ(doc["JsonBoards"].size(), 2u);
    EXPECT_EQ(doc["JsonACSensors"].size(), 8u);
    EXPECT_EQ(doc["JsonDCSensors"].size(), 8u);
    EXPECT_EQ(doc["JsonBoards"][0]["Tacho_Enabled"].asInt(), 1);
    EXPECT_NE(text.find("0.10000000149011612"), std::string::npos) << text;
    EXPECT_TRUE(doc["JsonACSensors"][0]["Unit"].isObject());

    EXPECT_EQ(script(L"P", 0).SaveVerified((root_ / "Data/script.r51").wstring()), r6600::NoError);
    const CmdRun none = Run(44);
    EXPECT_EQ(std::string(none.reply.begin(), none.reply.end()), "null");
}

TEST_F(Commands, DataCommandsWithoutAndWithTheEngine) {
    // No data client: 6, and the status snapshot writes no line at all.
    ClearRecentLogLines();
    for (int32_t code : {7, 38, 40, 41, 42, 43})
        EXPECT_EQ(Run(code).result, 6) << code;
    EXPECT_TRUE(test::recent_messages().empty());
    EXPECT_EQ(Run(17).result, 6);
    EXPECT_TRUE(has_ending("Get Meas List - meas engine not running"));
    EXPECT_EQ(Run(34).result, 6);
    EXPECT_TRUE(has_ending("Not running"));
    EXPECT_EQ(Run(30, std::vector<uint8_t>(8)).result, 2);
    EXPECT_TRUE(has_ending("Clear Queue - wrong size 8"));
    EXPECT_EQ(Run(31, {1, 2, 3}).result, 2);
    EXPECT_TRUE(has_ending("Saving Manual Data - wrong size 3"));
    EXPECT_EQ(Run(19, std::vector<uint8_t>(100)).result, 2);
    EXPECT_TRUE(has_ending("Wrong size 100"));

    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // The saving timers run on the program's clock.
    platform::ManualClock clock;
    platform::ScopedClock scopedClock(clock);
    test::PyFakeEngine fake(R"({"5": {"value1": 5, "value2": 1}, "7": {"value1": [1, 0, 7]},
        "9": {"value1": [1, 0, 7]}, "4": {"hex": "4c4f47"}})");
    ASSERT_TRUE(fake.Ready());
    DataServerSetup setup;
    setup.queuePort = fake.queuePort;
    setup.actualPort = fake.actualPort;
    {
        std::lock_guard<std::mutex> guard(data_server_slot().lock);
        data_server_slot().server = std::make_unique<CR51DataServer>(setup);
    }
    const CmdRun size = Run(34);
    EXPECT_EQ(size.result, 0);
    EXPECT_EQ(int_at(size.reply, 0), 5);
    EXPECT_EQ(int_at(size.reply, 4), 1);
    // The engine's states 1 (on), 0 (off) and another: 0, 2 and 1.
    for (int32_t code : {38, 40}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Run(code).result, 0);
        EXPECT_EQ(Run(code).result, 2);
        EXPECT_EQ(Run(code).result, 1);
    }
    const std::vector<uint8_t> on2 = {1, 2, 0, 0, 0};
    EXPECT_EQ(Run(39, on2).result, 0);
    EXPECT_TRUE(has_ending("Saving All Data - 1 - 2 [sec]"));
    // Manual saving on for 2 s: the button goes on, and off once the clock has moved 2 s.
    EXPECT_EQ(Run(31, on2).result, 0);
    EXPECT_TRUE(has_ending("Saving Manual Data - 1 - 2 [sec]"));
    EXPECT_TRUE(fake.WaitFor("req 1 3 1 0 1"));
    clock.Advance(1999);
    std::this_thread::sleep_for(150ms);  // the timer looks at the clock every 10 ms
    EXPECT_EQ(fake.Count("req 1 3 0 0 1"), 0);
    clock.Advance(1);
    EXPECT_TRUE(fake.WaitFor("req 1 3 0 0 1"));

    ServerLog("before the first take");
    const CmdRun first = Run(32);
    ServerLog("between the takes");
    const CmdRun second = Run(32);
    const std::string a(first.reply.begin(), first.reply.end());
    const std::string b(second.reply.begin(), second.reply.end());
    EXPECT_EQ(a.rfind("LOG", 0), 0u);
    EXPECT_NE(a.find("before the first take"), std::string::npos);
    EXPECT_EQ(b.find("before the first take"), std::string::npos);
    EXPECT_NE(b.find("between the takes"), std::string::npos);
    EXPECT_NE(b.find("C0001: Get Log\n"), std::string::npos);

    std::lock_guard<std::mutex> guard(data_server_slot().lock);
    data_server_slot().server.reset();
}

namespace {

// Actual data for items of a script in the data directory, on a manual clock.
class MeasCommands : public Commands {
  protected:
    void SetUp() override {
        Commands::SetUp();
        clock_ = std::make_unique<platform::ManualClock>(platform::kFiletimeUnixEpoch + 1000, 0);
        platform::set_clock(clock_.get());
    }
    void TearDown() override {
        std::unique_lock<std::mutex> guard(data_server_slot().lock);
        data_server_slot().server.reset();
        guard.unlock();
        platform::set_clock(nullptr);
        Commands::TearDown();
    }
    // The CMD_ACTUAL requests the engine saw for the item.
    int Asked(int id) const { return engine_->Count(fmt::format("req 1 6 {} 0 1", id)); }

    std::unique_ptr<platform::ManualClock> clock_;
    std::unique_ptr<test::PyFakeEngine> engine_;
};

std::vector<uint8_t> names(std::initializer_list<const char*> list) {
    std::vector<uint8_t> out;
    for (const char* n : list)
        out = concat(out, name_field(n, 128));
    return out;
}

}  // namespace

TEST_F(MeasCommands, MeasurementListAndActualData) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const std::vector<r6600::ProjectItem> items = {meas_test::item(2, "Pump B", 1),
                                                   meas_test::item(1, "Pump A", 1)};
    meas_test::write_script(dir_, items);
    Json::Value cfg;
    meas_test::answer_actual(cfg, 1,
                             meas_test::actual_answer("Pump A", 1, 0, meas_test::f32(1.5f)));
    meas_test::answer_actual(cfg, 2,
                             meas_test::actual_answer("Pump B", 1, 0, meas_test::f32(2.5f)));
    engine_ = std::make_unique<test::PyFakeEngine>(meas_test::config_text(cfg));
    ASSERT_TRUE(engine_->Ready());
    {
        std::lock_guard<std::mutex> guard(data_server_slot().lock);
        data_server_slot().server = std::make_unique<CR51DataServer>(meas_test::memory_setup(
            *engine_, dir_, std::make_shared<platform::ua::MemoryAddressSpace>()));
    }

    // The list in name order, each block the item as its chunk.
    const CmdRun list = Run(17);
    ASSERT_EQ(list.result, 0);
    ASSERT_GE(list.reply.size(), 4u);
    EXPECT_EQ(int_at(list.reply, 0), 2);
    std::size_t at = 4;
    for (const char* expected : {"Pump A", "Pump B"}) {
        ASSERT_LE(at + 4, list.reply.size());
        const int32_t length = int_at(list.reply, at);
        ASSERT_LE(at + 4 + static_cast<std::size_t>(length), list.reply.size());
        std::vector<uint8_t> block(
            list.reply.begin() + static_cast<std::ptrdiff_t>(at + 4),
            list.reply.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
        r6600::StreamMem stream;
        stream.AttachVector(&block);
        r6600::ProjectItem read;
        ASSERT_TRUE(read.Read(stream));
        const auto& original = items[std::string(expected) == "Pump A" ? 1 : 0];
        EXPECT_TRUE(read.Equals(original)) << expected;
        at += 4 + static_cast<std::size_t>(length);
    }
    EXPECT_EQ(at, list.reply.size());

    // Fresh data (built just now) is answered without asking the engine; an unknown name is
    // skipped, a name asked twice answered twice.
    const int askedBefore = Asked(1);
    const CmdRun fresh = Run(19, names({"Pump A", "Nobody", "Pump A"}));
    ASSERT_EQ(fresh.result, 0);
    EXPECT_EQ(int_at(fresh.reply, 0), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fresh.reply.data() + 4)), "Pump A");
    EXPECT_EQ(Asked(1), askedBefore);
    EXPECT_EQ(int_at(Run(19, names({"Nobody"})).reply, 0), 0);
    // 2 s later the data is refreshed first.
    clock_->Advance(2000);
    EXPECT_EQ(Run(19, names({"Pump A"})).result, 0);
    EXPECT_TRUE(engine_->WaitFor(fmt::format("req 1 6 1 0 1"), askedBefore + 1));
    EXPECT_EQ(Asked(2), 1);
}

TEST_F(MeasCommands, FailedRefreshAnswersTwoAndLogsAtMostOncePer10001Ms) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    Json::Value cfg = meas_test::pump_a(dir_);
    // The build's refresh is answered; every later request is refused.
    cfg["6"]["status"].append(0);
    cfg["6"]["status"].append(1);
    engine_ = std::make_unique<test::PyFakeEngine>(meas_test::config_text(cfg));
    ASSERT_TRUE(engine_->Ready());
    {
        std::lock_guard<std::mutex> guard(data_server_slot().lock);
        data_server_slot().server = std::make_unique<CR51DataServer>(meas_test::memory_setup(
            *engine_, dir_, std::make_shared<platform::ua::MemoryAddressSpace>()));
    }
    auto errLines = [] {
        int n = 0;
        for (const std::string& m : test::recent_messages())
            n += m.find("Get Act Data -> err 8") != std::string::npos ? 1 : 0;
        return n;
    };
    // Other tests of this process may have logged the line within the last 10001 ms of the
    // manual clock; a step past that window starts clean.
    clock_->Advance(20000);
    const CmdRun first = Run(19, names({"Pump A"}));
    EXPECT_EQ(first.result, 2);
    EXPECT_TRUE(first.reply.empty());
    EXPECT_EQ(Run(19, names({"Pump A"})).result, 2);
    clock_->Advance(10000);
    EXPECT_EQ(Run(19, names({"Pump A"})).result, 2);
    EXPECT_EQ(errLines(), 1);
    clock_->Advance(1);
    EXPECT_EQ(Run(19, names({"Pump A"})).result, 2);
    EXPECT_EQ(errLines(), 2);
}

TEST_F(MeasCommands, ADamagedBlockFromTheEngineAnswersTwoNotTheOldData) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    Json::Value cfg = meas_test::pump_a(dir_);
    // The build's refresh gets the data; later the engine sends a block too short for its
    // name field (its CRC is right: the decoding fails, not the transfer).
    const Json::Value good = cfg["6"]["hex"]["1"];
    cfg["6"]["hex"]["1"] = Json::Value(Json::arrayValue);
    cfg["6"]["hex"]["1"].append(good);
    cfg["6"]["hex"]["1"].append(meas_test::hex(std::vector<uint8_t>(100, 0x41)));
    engine_ = std::make_unique<test::PyFakeEngine>(meas_test::config_text(cfg));
    ASSERT_TRUE(engine_->Ready());
    {
        std::lock_guard<std::mutex> guard(data_server_slot().lock);
        data_server_slot().server = std::make_unique<CR51DataServer>(meas_test::memory_setup(
            *engine_, dir_, std::make_shared<platform::ua::MemoryAddressSpace>()));
    }
    EXPECT_EQ(int_at(Run(19, names({"Pump A"})).reply, 0), 1);
    clock_->Advance(2000);
    const CmdRun damaged = Run(19, names({"Pump A"}));
    EXPECT_EQ(damaged.result, 2);
    EXPECT_TRUE(damaged.reply.empty());
    EXPECT_EQ(Asked(1), 2);
}

TEST_F(MeasCommands, ACommandWaitingForTheEngineHoldsNobodyOffAndAnswersSixWhenItsClientStops) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    engine_ = std::make_unique<test::PyFakeEngine>(
        meas_test::config_text(meas_test::pump_a_then_hanging(dir_)));
    ASSERT_TRUE(engine_->Ready());
    DataServerSetup setup = meas_test::memory_setup(
        *engine_, dir_, std::make_shared<platform::ua::MemoryAddressSpace>());
    // Longer than the test: the wait ends when the engine goes.
    setup.receiveTimeoutMs = 120000;
    std::weak_ptr<CR51DataServer> client;
    {
        std::lock_guard<std::mutex> guard(data_server_slot().lock);
        data_server_slot().server = std::make_shared<CR51DataServer>(setup);
        client = data_server_slot().server;
    }
    clock_->Advance(2000);
    std::atomic<bool> done{false};
    CmdRun waiting;
    std::thread session([&] {
        waiting = RunCommand(7, 19, names({"Pump A"}), *server_);
        done.store(true);
    });
    EXPECT_TRUE(engine_->WaitFor("req 1 6 1 0 1", 2));

    // Meanwhile another session's status and the watchdog's hand-over go ahead.
    const CmdRun status = Run(7);
    EXPECT_EQ(status.result, 0);
    EXPECT_FALSE(status.reply.empty());
    {
        std::lock_guard<std::mutex> guard(data_server_slot().lock);
        data_server_slot().server->StopUa();
        data_server_slot().server.reset();
    }
    EXPECT_EQ(Run(7).result, 6);
    EXPECT_FALSE(done.load());
    // The waiting command keeps its client alive until it has answered.
    EXPECT_FALSE(client.expired());

    engine_.reset();
    session.join();
    EXPECT_EQ(waiting.result, 6);
    EXPECT_TRUE(waiting.reply.empty());
    EXPECT_EQ(test::recent_count("C0007: Not running"), 1);
    EXPECT_TRUE(client.expired());
}
