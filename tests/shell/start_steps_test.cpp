// The steps of the start that the whole-program tests cannot reach with their own fixtures:
// the log retention's sizes and links, the driver listing with a tool of the test's, the
// restart and log-off requests seen by a recording process runner, and the hooks the
// start installs.

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/source_factory.h"
#include "instrument/version_text.h"
#include "acquisition/records/file_source_factory.h"
#include "graphs/graph_spectrum.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/process_runner.h"
#include "shell/interactive_run.h"
#include "start/display_settings_fill.h"
#include "start/log_retention.h"
#include "start/program_start.h"
#include "start/usb_driver_listing.h"
#include "system/app_paths.h"
#include "system/calibration_dates.h"
#include "system/gui/value_text_hooks.h"
#include "system/program_log_fixture.h"
#include "system/section_texts.h"
#include "system/settings_store.h"
#include "texts/datetime_texts.h"
#include "texts/module_names.h"
#include "texts/number_texts.h"
#include "texts/text_registry.h"
#include "widgets/drawing_style.h"
#include "widgets/select_dlg.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kDay = 24 * 60 * 60;

// Sets the last-write time of an entry (a link itself, not its target) days back.
void age(const fs::path& path, double days) {
    struct timeval now {};
    gettimeofday(&now, nullptr);
    const struct timeval then { now.tv_sec - static_cast<time_t>(days* kDay), 0 };
    const struct timeval times[2] = {then, then};
    ASSERT_EQ(lutimes(path.c_str(), times), 0) << path;
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void prune(const fs::path& dir) {
    prune_log_directory(test::wide(dir), 250, 500, 250000000, 500000000, kLogMaxAge);
}

TEST(LogRetention, SparseFilesCountInFullAndLinksAreDeletedNeverFollowed) {
    test::TempDir tmp;
    const fs::path log = tmp / "KT7log";
    fs::create_directories(log);
    for (int i = 1; i <= 10; ++i) {
        const fs::path file = log / ("f" + std::to_string(10 + i));
        test::write_bytes(file, "");
        fs::resize_file(file, 60000000);  // sparse: no block on the disc
        age(file, 11 - i);                // f11 oldest (10 days), f20 newest (1 day)
    }
    // A link to a directory of old files outside, older than every log file.
    fs::create_directories(tmp / "outside");
    test::write_bytes(tmp / "outside/precious", "keep");
    age(tmp / "outside/precious", 200);
    fs::create_directory_symlink(tmp / "outside", log / "link");
    age(log / "link", 20);

    prune(log);

    // The link goes first (no size), then the six oldest files: 240,000,000 bytes remain.
    EXPECT_EQ(names_in(log), (std::vector<std::string>{"f17", "f18", "f19", "f20"}));
    EXPECT_EQ(test::read_bytes(tmp / "outside/precious"), "keep");
}

TEST(LogRetention, SubdirectoriesLoseOldEntriesEvenBelowTheLimits) {
    test::TempDir tmp;
    const fs::path log = tmp / "KT7log";
    fs::create_directories(log / "_meas");
    test::write_bytes(log / "_meas/old", "x");
    age(log / "_meas/old", 101);
    test::write_bytes(log / "_meas/young", "x");
    age(log / "_meas/young", 99);
    test::write_bytes(log / "old.log", "x");
    age(log / "old.log", 150);

    prune(log);

    EXPECT_EQ(names_in(log / "_meas"), std::vector<std::string>{"young"});
    // Few entries and bytes: the directory's own old entries stay.
    EXPECT_TRUE(fs::exists(log / "old.log"));
}

// The program log in a scratch directory and the paths of a program file
// "prog/bin/vantri" there.
class StartStepTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        fs::create_directories(dir_ / "prog/bin");
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
    }
};

class DriverListing : public StartStepTest {
  protected:
    void SetUp() override {
        StartStepTest::SetUp();
        fs::create_directories(dir_ / "work/data/KT7log");
    }
    void Tool(const std::string& script) {
        test::write_bytes(dir_ / "prog/bin/devcon.exe", "#!/bin/sh\n" + script + "\n");
        fs::permissions(dir_ / "prog/bin/devcon.exe", fs::perms::owner_all);
    }
    void List(const std::wstring& base, int timeoutMs = kDevconTimeoutMs) {
        run_devcon_usb_log(app_paths().log_dir, base, app_paths().devcon_file, timeoutMs);
    }
    fs::path UsbLog(const std::string& base) const {
        return dir_ / "work/data/KT7log" / (base + "_(usb).log");
    }
};

TEST_F(DriverListing, ToolOutputGoesToTheUsbLog) {
    EXPECT_EQ(app_paths().devcon_file, dir_.Wide("prog/bin/devcon.exe"));
    List(L"a");  // no tool installed
    Tool("echo \"$@\"; echo listing >&2");
    List(L"b");
    List(L"b");  // the file exists: nothing is run into it again
    run_devcon_usb_log(app_paths().log_dir, L"d", L"");

    EXPECT_FALSE(fs::exists(UsbLog("a")));
    EXPECT_EQ(test::read_bytes(UsbLog("b")), "driverfiles *usb*\nlisting\n");
    const std::vector<std::string> messages = ProgramMessages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "Devcon: devcon path not exists");
    EXPECT_EQ(messages[1], "Devcon: exit code = 0");
    EXPECT_EQ(messages[2].rfind("Devcon: Error while creating file: 17 ", 0), 0u) << messages[2];
    EXPECT_EQ(messages[3], "Devcon: devcon is NULL");
}

TEST_F(DriverListing, HangingToolIsKilledAtTheTimeOut) {
    Tool("echo started; exec sleep 30");
    List(L"slow", 300);
    EXPECT_EQ(test::read_bytes(UsbLog("slow")), "started\n");
    EXPECT_EQ(ProgramMessages(), std::vector<std::string>{"Devcon: exit code = 137"});
}

// Records every process request instead of starting anything.
class SessionEnd : public StartStepTest {
  protected:
    void SetUp() override {
        StartStepTest::SetUp();
        previous_ = platform::set_process_runner([this](const platform::ProcessRequest& r) {
            requests_.push_back(r);
            platform::ProcessResult result;
            result.outcome = r.detached ? platform::ProcessResult::Outcome::Started
                                        : platform::ProcessResult::Outcome::Exited;
            result.exitCode = 0;
            return result;
        });
        const char* session = std::getenv("XDG_SESSION_ID");
        if (session != nullptr)
            session_ = session;
        ASSERT_TRUE(lock_.Acquire((dir_ / "R6600_RUNNING.lock").string()));
    }
    void TearDown() override {
        platform::set_process_runner(previous_);
        if (session_)
            setenv("XDG_SESSION_ID", session_->c_str(), 1);
        else
            unsetenv("XDG_SESSION_ID");
        test::ProgramLogTest::TearDown();
    }

    std::vector<platform::ProcessRequest> requests_;
    platform::ProcessRunner previous_;
    std::optional<std::string> session_;
    platform::InstanceLock lock_;
};

TEST_F(SessionEnd, RestartWinsAndStartsTheProgramFileAloneInTheRoot) {
    setenv("XDG_SESSION_ID", "c7", 1);
    restart_or_log_off(lock_, true, true);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].program, "/proc/self/exe");
    EXPECT_EQ(requests_[0].argv, std::vector<std::string>{(dir_ / "prog/bin/vantri").string()});
    EXPECT_EQ(requests_[0].workingDir, "/");
    EXPECT_TRUE(requests_[0].detached);
    EXPECT_FALSE(lock_.IsHeld());  // released before the new instance starts
    EXPECT_EQ(ProgramMessages(), std::vector<std::string>{"Restarting..."});
}

TEST_F(SessionEnd, LogOffEndsOnlyAKnownSessionOfTheUser) {
    setenv("XDG_SESSION_ID", "c7", 1);
    restart_or_log_off(lock_, false, true);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].program, "/usr/bin/loginctl");
    EXPECT_EQ(requests_[0].argv, (std::vector<std::string>{"loginctl", "terminate-session", "c7"}));
    EXPECT_FALSE(requests_[0].detached);
    EXPECT_FALSE(lock_.IsHeld());

    // No session, or an id that loginctl would read as an option: only the log line.
    for (const char* id : {"", "--help", "c7 c8"}) {
        setenv("XDG_SESSION_ID", id, 1);
        restart_or_log_off(lock_, false, true);
    }
    unsetenv("XDG_SESSION_ID");
    restart_or_log_off(lock_, false, true);
    restart_or_log_off(lock_, false, false);
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_EQ(ProgramMessages().size(), 5u);
}

TEST(StartHooks, AnswerThroughTheValueTextsAndSettings) {
    install_start_hooks();
    install_drawing_hooks();
    text_registry().RegisterAll();
    InstrumentGlobals& g = instrument_globals();

    for (const double value : {1234.5678, 0.000123, -7.5, 123456789.0}) {
        EXPECT_EQ(utils::number_text(value, 3, true, true, true, false),
                  format_number_text(value, 3, true, true, true, false));
        EXPECT_EQ(utils::fixed_trimmed_text(value, 2, true), format_fixed_trimmed(value, 2, true));
    }
    g.phaseRange = 1;
    EXPECT_EQ(utils::phase_range_setting(), 1);
    g.phaseRange = 0;
    EXPECT_EQ(utils::phase_range_setting(), 0);

    std::wstring name;
    g.virtualUseWindow = true;
    function_type_name(name, 26);
    EXPECT_EQ(name, L"Exit");
    g.virtualUseWindow = false;
    function_type_name(name, 26);
    EXPECT_EQ(name, L"Power Off");

    EXPECT_EQ(utils::result_code_text(0x80070005u), L"Unknown error 0x80070005");
    const DateFieldsFormatter dates = set_date_fields_formatter(nullptr);
    ASSERT_NE(dates, nullptr);
    g.dateFormat = 1;
    EXPECT_EQ(dates(2024, 3, 5), format_date(2024, 3, 5));
    set_date_fields_formatter(dates);
    instrument_globals() = InstrumentGlobals();

    // Records and WAV files open through the records library's factory.
    EXPECT_NE(dynamic_cast<records::FileSourceFactory*>(source_factory()), nullptr);
    set_source_factory(nullptr);

    // The speed pick list shows the graphs' spectrum.
    const widgets::PickListGraphFactory pickGraph = widgets::set_pick_list_graph_factory({});
    ASSERT_TRUE(pickGraph);
    EXPECT_NE(dynamic_cast<CGraphSpectrum*>(pickGraph().get()), nullptr);
}

// A settings file loaded after the start (a profile, the online unit's extra file) reaches
// the widgets' record without a fill of its own.
TEST(DisplaySettingsFill, EveryLoadOfTheSettingsFillsTheRecord) {
    install_start_hooks();
    test::TempDir tmp;
    const std::wstring file = platform::from_utf8((tmp / "other.cfg").string());
    ASSERT_TRUE(platform::write_ini_string(L"globals", L"precision params", L"5", file));
    ASSERT_TRUE(platform::write_ini_string(L"globals", L"enable touchscreen", L"0", file));
    ASSERT_NE(r6600::display_settings().precisionParams, 5);
    ASSERT_TRUE(settings_store().LoadFile(file, false));
    EXPECT_EQ(r6600::display_settings().precisionParams, 5);
    EXPECT_FALSE(r6600::display_settings().enableTouchscreen);

    set_settings_loaded_hook(nullptr);
    r6600::set_color_scheme_dropped_hook({});
    set_source_factory(nullptr);
    instrument_globals() = InstrumentGlobals();
    r6600::set_display_settings(r6600::DisplaySettings());
}

TEST(DisplaySettingsFill, TheWidgetsRecordTakesTheSettingsAndGivesBackADroppedScheme) {
    InstrumentGlobals& g = instrument_globals();
    g.language = L"CZE";
    g.screenshotOnBattery = 2;
    g.colorScheme = 2;
    g.colorSchemeName = L"night";  // no such scheme file
    g.buttonTextColor = 0x123456;
    g.virtualUseWindow = false;
    g.enableTouchscreen = false;
    g.precisionParams = 6;
    instrument().SetBrand(2);
    fill_display_settings();
    const r6600::DisplaySettings& s = r6600::display_settings();
    EXPECT_EQ(s.programVersion, program_version_text());
    EXPECT_EQ(s.processorName, instrument().GetProcessorName());
    EXPECT_EQ(s.computerModel, instrument().GetComputerModel());
    EXPECT_EQ(s.brandText, L"XB");
    EXPECT_EQ(s.language, L"CZE");
    EXPECT_EQ(s.screenshotOnBattery, 2);
    EXPECT_EQ(s.colorScheme, 2);
    EXPECT_EQ(s.colorSchemeName, L"night");
    EXPECT_EQ(s.buttonTextColor, 0x123456);
    EXPECT_TRUE(s.IsVirtualWindowOff());
    EXPECT_FALSE(s.enableTouchscreen);
    EXPECT_EQ(s.precisionParams, 6);

    // The start's hooks: the scheme the widgets drop is dropped from the settings too.
    install_start_hooks();
    apply_graph_color_scheme();
    EXPECT_EQ(g.colorScheme, 0);
    EXPECT_EQ(g.colorSchemeName, L"");
    EXPECT_EQ(s.colorScheme, 0);

    r6600::set_color_scheme_dropped_hook({});
    set_source_factory(nullptr);
    instrument().SetBrand(0);
    instrument_globals() = InstrumentGlobals();
    r6600::set_display_settings(r6600::DisplaySettings());
    drawing_style() = DrawingStyle();
}

}  // namespace
