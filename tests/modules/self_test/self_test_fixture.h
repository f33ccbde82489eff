#pragma once
// The fixture of the self-test module's tests: the dialog tests' main window in the classic
// layout, a simulated board "KT7" on the USB simulator (flash store with factory constants,
// the flash access code in the settings file), the fake engine of the module tests, and the
// module with its message boxes and number entry answered by the test.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/device/device_hooks.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/data_record_header.h"
#include "acquisition/board/ftdi_api.h"
#include "modules/panel_module_support.h"
#include "shell/meas_status_manager.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_static.h"
#include "support/simulated_kt7_board.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "modules/self_test/calibration_block.h"
#include "modules/self_test/screen_modul_tests.h"
#include "modules/self_test/self_test_screen_meas.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"

namespace test {

// What a box showed.
struct Box {
    std::wstring caption;
    std::wstring text;
    uint32_t flags = 0;
};

class TestModule : public ScreenModulTests {
  public:
    explicit TestModule(EngineLog& log) : log_(log) {}

    std::vector<Box> boxes;
    // Answers by the box's text; a box without one answers OK when it offers OK, else No.
    std::map<std::wstring, uint32_t> answers;
    std::deque<std::wstring> entries;  // the number entries' texts; none: cancelled
    std::vector<std::wstring> entryTitles;

    uint32_t ShowBox(const std::wstring& caption, const std::wstring& text, uint32_t flags) override {
        boxes.push_back({caption, text, flags});
        if (auto it = answers.find(text); it != answers.end())
            return it->second;
        return (flags & widgets::kMsgOk) != 0 ? widgets::kMsgOk : widgets::kMsgNo;
    }
    bool EnterNumber(const std::wstring& title, std::wstring& text) override {
        entryTitles.push_back(title);
        if (entries.empty())
            return false;
        text = entries.front();
        entries.pop_front();
        return true;
    }
    // The texts of the boxes shown, in order.
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (const Box& b : boxes)
            texts.push_back(b.text);
        return texts;
    }
    bool Showed(const std::wstring& text) const {
        for (const Box& b : boxes)
            if (b.text == text)
                return true;
        return false;
    }

  protected:
    std::unique_ptr<MeasEngine> NewEngine() override { return std::make_unique<FakeEngine>(log_); }

  private:
    EngineLog& log_;
};

class SelfTestFixture : public DialogTest {
  protected:
    using Board = SimulatedKt7Board;

    void SetUp() override {
        (void)ProgramLog();
        DialogTest::SetUp();
        UseLayout();
        instrument().InitCnt(1, 1);
        instrument().GetModule(0)->SetDemoSource(L"none.txt");
        extended_ = instrument_globals().extendedTests;
        usb_link::UsbSimulator::Instance().Clear();
        board_ = std::make_unique<Board>();
        CalibrationBlock factory = board_->Flash();
        for (int c = 0; c < 4; ++c) {
            set_ac_factor(factory, c, 1.0f);
            set_dc_factor(factory, c, 1.0f);
            set_dc_offset_code(factory, c, 0);
        }
        set_battery_factor(factory, 1.0f);
        board_->SetFlash(factory);
        LoadFtdiDriver({FtdiBackend::Simulator});
        WriteSettings("");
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
        instrument_globals().extendedTests = extended_;
        minimumSettleSeconds.store(0);
        instrument().InitCnt(1, 1);
        DialogTest::TearDown();
    }

    // The classic layout with its side buttons unless a test wants the soft keys.
    virtual void UseLayout() { UseClassic(); }

    // Section "TESTS" with the access code and the lines given.
    void WriteSettings(const std::string& lines, bool withCode = true) {
        std::filesystem::create_directories(dir_ / "work/data");
        std::ofstream out(dir_ / "work/data/KT7.cfg");
        out << "[TESTS]\n";
        if (withCode)
            out << "flash access code=0123456789ABCD\n";
        out << lines;
    }

    TestModule& Open() {
        screen_ = std::make_unique<TestModule>(log_);
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        screen_->OnOpened();
        screen_->OnInit();
        harness_.RunUntilIdle();
        return *screen_;
    }
    // Opens the module on the page with the title.
    template <class Page>
    Page& OpenOn(const std::wstring& title) {
        TestModule& m = Open();
        for (std::size_t i = 0; i < m.PageCount(); ++i) {
            if (m.Page(i)->Title() == title) {
                m.ShowPage(i);
                return dynamic_cast<Page&>(*m.Page(i));
            }
        }
        ADD_FAILURE() << "no page";
        return dynamic_cast<Page&>(*m.Page(0));
    }

    // A complete reading with that many averages in the channel's measurement.
    static void Give(TestScreenMeas& page, int channel, double value, int32_t averages) {
        r6600::DataBuffer& buffer = *page.Buffer(channel);
        r6600::BufferLock guard(buffer);
        static_cast<r6600::DataBufferStatic&>(buffer).value = value;
        r6600::DataRecordHeader h;
        h.SetItemId(buffer.GetItemId());
        h.SetRecordTime(10000000);
        h.SetStartTime(10000000);
        h.SetDataLength(buffer.GetItemTypeParam().GetDataLength());
        h.SetAverages(averages);
        ASSERT_TRUE(buffer.AppendRecord(h, true, true));
    }
    // Until the page's status thread has ended by itself (at most 5 s).
    static void WaitForEnd(const TestScreen& page) {
        for (int i = 0; i < 5000 && page.IsRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(page.IsRunning());
    }
    // The fake engine's loop ends; the next tick ends the run.
    void EndRun() {
        log_.running = false;
        harness_.Advance(ScreenModulTests::kTimerMs);
        harness_.RunUntilIdle();
    }

    EngineLog log_;
    std::unique_ptr<TestModule> screen_;
    std::unique_ptr<Board> board_;
    uint8_t extended_ = 0;
};

}  // namespace test
