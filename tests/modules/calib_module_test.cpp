// The calibration module: "calib.cfg" read whatever its encoding and written in its four
// sections, the report lines, the raw inputs while open, a local run on the demo source,
// the connection to a simulated station (attempts every 2000 ms, the remote run the
// station starts and ends, its errors), the keys that must not start or leave, and the
// inputs read back on leaving.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/paths.h"
#include "core/text_utils.h"
#include "acquisition/board/ftdi_api.h"
#include "engine/remote/kp_engine.h"
#include "engine/remote/kp_thread.h"
#include "modules/calib_config_file.h"
#include "modules/kp_wnd.h"
#include "modules/screen_modul_calib.h"
#include "platform/usb_link/usb_simulator.h"
#include "shell/meas_status_manager.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "system/settings_store.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kDescriptor = "USB Serial Converter";

// The module with a scripted settings dialog (none: Cancel).
class TestCalib : public ScreenModulCalib {
  public:
    std::deque<std::optional<KpConfig>> answers;
    int dialogs = 0;

  protected:
    bool EditSettings(KpConfig& config) override {
        ++dialogs;
        std::optional<KpConfig> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (!answer)
            return false;
        config = *answer;
        return true;
    }
};

TEST(CalibConfigFile, Utf16FileIsReadAndTheRewriteHasTheFourSections) {
    test::TempDir dir;
    const std::filesystem::path utf8 = dir / "utf8.cfg";
    test::write_bytes(
        utf8,
        "[kt7]\r\nview=1\r\ncsvPath=r\xC3\xA9sultat.csv\r\n[device]\r\n"
        "board.fsc=65536\r\nproc.measCnt=7\r\n[connection]\r\ndescriptor=Station A\r\n"
        "baud=115200\r\n[output]\r\nunit=mm/s\r\n");
    const std::filesystem::path cfg = dir / "calib.cfg";
    const std::string command = "(printf '\\377\\376'; iconv -f UTF-8 -t UTF-16LE '" +
                                utf8.string() + "') > '" + cfg.string() + "'";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "iconv missing";

    KpConnection connection;
    KpConfig config;
    ASSERT_TRUE(load_calib_config(test::wide(cfg), connection, config));
    EXPECT_EQ(config.kt7.view, 1);
    EXPECT_EQ(config.kt7.csvPath, L"r\u00E9sultat.csv");
    EXPECT_EQ(config.meas.board.fsc, 65536);
    EXPECT_EQ(config.meas.proc.measCnt, 7u);
    EXPECT_EQ(config.meas.proc.measLen, 32768u);  // missing: kept
    EXPECT_EQ(connection.descriptor, "Station A");
    EXPECT_EQ(connection.baud, 115200u);
    EXPECT_EQ(config.output.unit, L"mm/s");

    // "é" is in the ANSI page: CRLF lines in it. A character outside it: UTF-8 with a mark.
    ASSERT_TRUE(save_calib_config(test::wide(cfg), connection, config));
    const std::string ansi = test::read_bytes(cfg);
    EXPECT_NE(ansi.find("csvPath=r\xE9sultat.csv\r\n"), std::string::npos);
    const auto sections = test::run_python_on(R"(
import configparser, sys
p = configparser.ConfigParser(interpolation=None, delimiters=('=',))
p.optionxform = str
p.read(sys.argv[1], encoding='cp1252')
print(' '.join(p.sections()))
print(p['device']['board.fsc'], p['device']['proc.measCnt'], p['kt7']['view'],
      p['connection']['descriptor'], p['output']['unit'], p['kt7']['csvPath'])
)",
                                              ansi);
    if (sections) {
        EXPECT_EQ(*sections,
                  "connection device output kt7\n65536 7 1 Station A mm/s r\u00e9sultat.csv\n");
    }
    config.output.unit = L"\u03bcm";
    ASSERT_TRUE(save_calib_config(test::wide(cfg), connection, config));
    const std::string utf = test::read_bytes(cfg);
    EXPECT_EQ(utf.rfind("\xEF\xBB\xBF[connection]\r\n", 0), 0u);
    KpConfig back;
    KpConnection backConnection;
    ASSERT_TRUE(load_calib_config(test::wide(cfg), backConnection, back));
    EXPECT_EQ(back.output.unit, L"\u03bcm");
    EXPECT_EQ(back.kt7.csvPath, L"r\u00E9sultat.csv");
}

TEST(CalibConfigFile, ReportLinesReadAsCsv) {
    KpResults view1;
    view1.series[1] = {1.5, 2, 2.25};
    KpResults other;
    other.series[0] = {10};
    other.series[1] = {4, 1, 3, 2};
    KpResults none;
    none.series[0] = {10};
    EXPECT_EQ(calib_report_line(view1, 1), "1.5;2;2.25;\r\n");
    EXPECT_EQ(calib_report_line(other, 0), "2.5;10;\r\n");
    EXPECT_EQ(calib_report_line(none, 0), "0;10;\r\n");

    test::TempDir dir;
    const std::wstring path = test::wide(dir / "report.csv");
    for (const std::string& line :
         {calib_report_line(view1, 1), calib_report_line(other, 0), calib_report_line(none, 0)})
        ASSERT_TRUE(append_to_file(path, line));
    const auto rows = test::run_python_on(R"(
import csv, sys
with open(sys.argv[1], newline='') as f:
    for row in csv.reader(f, delimiter=';'):
        print(row)
)",
                                          test::read_bytes(dir / "report.csv"));
    if (rows) {
        EXPECT_EQ(*rows, "['1.5', '2', '2.25', '']\n['2.5', '10', '']\n['0', '10', '']\n");
    }
    EXPECT_FALSE(append_to_file(test::wide(dir / "missing/report.csv"), "x"));
}

class CalibModuleTest : public test::DialogTest {
  protected:
    void SetUp() override {
        (void)ProgramLog();
        test::DialogTest::SetUp();
        UseSoftKeys();
        std::filesystem::create_directories(dir_ / "work/data/demo");
        test::write_bytes(dir_ / "work/data/demo/road.txt", "1000 50 1");
        instrument().InitCnt(1, 1);
        instrument().GetModule(0)->SetDemoSource(L"road.txt");
        // The demo signal as fast as it is read.
        recPlaySpeed_ = instrument_globals().recPlaySpeed;
        instrument_globals().recPlaySpeed = 0;
        test::write_bytes(dir_ / "work/data/calib.cfg", "[connection]\r\nbaud=115200\r\n");
        usb_link::UsbSimulator::Instance().Clear();
        LoadFtdiDriver({FtdiBackend::Simulator});
    }
    void TearDown() override {
        if (screen_) {
            screen_->Deactivate(true);
            screen_->DestroyWindow();
            harness_.RunUntilIdle();
            screen_.reset();
        }
        MeasStatusManager::DestroyGlobal();
        UnloadFtdiDriver();
        usb_link::UsbSimulator::Instance().Clear();
        instrument().InitCnt(1, 0);
        instrument_globals().recPlaySpeed = recPlaySpeed_;
        test::DialogTest::TearDown();
    }
    TestCalib& Open(std::optional<KpConfig> answer = std::nullopt) {
        screen_ = std::make_unique<TestCalib>();
        screen_->answers.push_back(answer);
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        screen_->OnOpened();
        screen_->OnInit();
        // Opening closes the record sources; these tests measure the demo signal.
        instrument().GetModule(0)->SetDemoSource(L"road.txt");
        harness_.RunUntilIdle();
        return *screen_;
    }
    // Timer 2 ticks until the condition holds (the engine and the link run on their own
    // threads), at most 30 s of real time.
    bool TickUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(5ms);
            harness_.Advance(MeasStatusManager::kTimerMs);
        }
        return true;
    }
    void AnswerNextBox() {
        Script([this] {
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                boxes_.push_back(box->Title() + L"|" + box->Message());
                box->EndModalLoop(0);
            }
        });
    }
    // The station's bytes; waits until the link has answered `replies` packets.
    std::string Station(const std::string& request, int replies = 1) {
        const std::size_t before = station_->Written().size();
        station_->QueueInput(std::vector<uint8_t>(request.begin(), request.end()));
        std::string answer;
        TickUntil([&] {
            const std::vector<uint8_t> all = station_->Written();
            answer.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
            return std::count(answer.begin(), answer.end(), ';') >= replies;
        });
        return answer;
    }

    std::unique_ptr<TestCalib> screen_;
    std::vector<std::wstring> boxes_;
    std::shared_ptr<usb_link::SimulatedDevice> station_;
    int32_t recPlaySpeed_ = 1;
};

TEST_F(CalibModuleTest, RawInputsWhileOpenALocalRunAndTheInputsBackOnLeaving) {
    KpConfig settings;
    settings.meas.proc.settlingLen = 8192;
    settings.meas.proc.measLen = 8192;
    settings.meas.proc.measCnt = 2;
    settings.kt7.exportCsv = true;
    settings.kt7.csvPath = dir_.Wide("work/data/report.csv");
    TestCalib& m = Open(settings);
    EXPECT_EQ(m.dialogs, 1);
    ASSERT_NE(m.Panel(), nullptr);
    for (uint32_t a = 0; a < 4; ++a) {
        const r6600::AcSensorSettings* input = instrument().GetInputRecord(a);
        ASSERT_NE(input, nullptr);
        EXPECT_FALSE(input->icp);
        EXPECT_EQ(input->sensitivity, 1.0f);
        EXPECT_EQ(input->unit, r6600::kUnitMillivolt);
    }
    // The settings were written.
    KpConnection c;
    KpConfig saved;
    ASSERT_TRUE(load_calib_config(calib_cfg_path(), c, saved));
    EXPECT_EQ(saved.meas.proc.measCnt, 2u);
    EXPECT_EQ(c.descriptor, kDescriptor);

    AnswerNextBox();
    EXPECT_TRUE(m.OnEnterKey());
    ASSERT_TRUE(m.IsBusy());
    // A set of two values, then the engine goes on until stopped.
    ASSERT_TRUE(TickUntil([&] { return m.Results().series[0].size() == 2; }))
        << m.IsBusy() << " " << (m.Engine() ? m.Engine()->IsRunning() : false) << " "
        << (m.Engine() ? r6600::to_utf8(m.Engine()->GetMessage()) : "");
    EXPECT_NE(m.Panel()->Field(1).value.text, L"");
    EXPECT_TRUE(m.OnEnterKey());
    ASSERT_TRUE(TickUntil([&] { return !m.IsBusy(); }));
    EXPECT_EQ(m.Results().series[0].size(), 2u);
    EXPECT_EQ(m.ConnectionState(), ScreenModulCalib::kIdle);
    for (const std::wstring& b : boxes_)
        ADD_FAILURE() << std::string(b.begin(), b.end());
    // One report line, and a second end of the run writes no other.
    const std::string report = test::read_bytes(dir_ / "work/data/report.csv");
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1);
    m.MeasurementStopped();
    EXPECT_EQ(test::read_bytes(dir_ / "work/data/report.csv"), report);

    // ESC never leaves; leaving reads the inputs back from the settings.
    EXPECT_TRUE(m.OnEscKey());
    m.Deactivate(false);
    EXPECT_TRUE(instrument().GetInputRecord(0)->icp);
}

TEST_F(CalibModuleTest, ConnectsToTheStationWhichStartsAndEndsTheRun) {
    TestCalib& m = Open();
    EXPECT_TRUE(m.OnF10Key());
    EXPECT_EQ(m.ConnectionState(), ScreenModulCalib::kConnecting);
    // ENTER while connecting starts nothing.
    EXPECT_TRUE(m.OnEnterKey());
    EXPECT_FALSE(m.IsBusy());
    // No converter yet: attempts without a message.
    harness_.Advance(2000);
    harness_.Advance(2000);
    EXPECT_EQ(m.ConnectionState(), ScreenModulCalib::kConnecting);
    EXPECT_EQ(m.Link(), nullptr);
    EXPECT_TRUE(boxes_.empty());

    station_ = usb_link::UsbSimulator::Instance().AddDevice(kDescriptor, "S1");
    harness_.Advance(1999);
    EXPECT_EQ(m.ConnectionState(), ScreenModulCalib::kConnecting);
    harness_.Advance(1);
    ASSERT_EQ(m.ConnectionState(), ScreenModulCalib::kConnected);
    ASSERT_NE(m.Engine(), nullptr);
    EXPECT_FALSE(m.Engine()->IsRunning());

    EXPECT_EQ(Station("s:meas.proc.settlingLen=8192,meas.proc.measLen=8192,"
                      "meas.proc.measCnt=2;"),
              "1;");
    EXPECT_EQ(Station("X;"), "1;");
    // A set of two values (then nothing new to draw).
    EXPECT_TRUE(TickUntil([&] { return m.Results().series[0].size() == 2; }));
    EXPECT_EQ(m.Config().meas.proc.measLen, 8192u);  // taken over from the station
    EXPECT_EQ(Station("x;"), "1;");
    EXPECT_TRUE(TickUntil([&] { return m.ConnectionState() == ScreenModulCalib::kIdle; }));
    EXPECT_FALSE(m.IsBusy());
    EXPECT_EQ(m.Link(), nullptr);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(CalibModuleTest, WithoutASettingsFileTheLinkOpensAtTheStationsRateAndKeepsIt) {
    std::filesystem::remove(dir_ / "work/data/calib.cfg");
    station_ = usb_link::UsbSimulator::Instance().AddDevice(kDescriptor, "S1");
    TestCalib& m = Open();
    m.OnF10Key();
    harness_.Advance(2000);
    ASSERT_EQ(m.ConnectionState(), ScreenModulCalib::kConnected);
    EXPECT_EQ(station_->Settings().baud, 115200);
    EXPECT_TRUE(boxes_.empty());
    // Leaving writes the rate it connected at.
    m.Deactivate(false);
    KpConnection connection;
    KpConfig config;
    ASSERT_TRUE(load_calib_config(calib_cfg_path(), connection, config));
    EXPECT_EQ(connection.baud, 115200u);
    EXPECT_EQ(connection.descriptor, kDescriptor);
}

TEST_F(CalibModuleTest, AStationErrorIsShownAtTheEndOfTheRun) {
    station_ = usb_link::UsbSimulator::Instance().AddDevice(kDescriptor, "S1");
    TestCalib& m = Open();
    m.OnF10Key();
    harness_.Advance(2000);
    ASSERT_EQ(m.ConnectionState(), ScreenModulCalib::kConnected);
    // A station path outside the data directory is not taken.
    m.MutableConfig().kt7.csvPath = dir_.Wide("work/data/own.csv");
    EXPECT_EQ(Station("s:kt7.exportCsv=1,kt7.csvPath=../../elsewhere.csv;"), "1;");
    EXPECT_TRUE(TickUntil([&] { return m.Config().kt7.exportCsv; }));
    EXPECT_EQ(m.Config().kt7.csvPath, dir_.Wide("work/data/own.csv"));
    m.MutableConfig().kt7.exportCsv = false;

    AnswerNextBox();
    station_->QueueInput(std::vector<uint8_t>(5000, 'a'));  // never terminated
    EXPECT_TRUE(TickUntil([&] { return m.ConnectionState() == ScreenModulCalib::kIdle; }));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].rfind(L"KpThread error|Packet too long", 0), 0u)
        << std::string(boxes_[0].begin(), boxes_[0].end());
    EXPECT_FALSE(m.IsBusy());
}

}  // namespace
