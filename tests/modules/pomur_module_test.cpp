// The lubrication module on a fake engine: the settings dialog at opening (Cancel still makes
// the panel, a changed channel makes a new one), the start with its two measurements and the
// new reference of every run, the poll of timer 2, the stop and end of a run, a refused
// measurement, the keys it leaves to others and the channel saved on closing.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "instrument/instrument.h"
#include "core/data_record_header.h"
#include "engine/meas_engine.h"
#include "engine/pomur_channel.h"
#include "modules/screen_modul_pomur.h"
#include "modules/wnd_pomur.h"
#include "panel_module_support.h"
#include "shell/meas_status_manager.h"
#include "storage/data_buffer_static.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"
#include "widgets/soft_key_manager.h"
#include "widgets/soft_key_panels.h"
#include "widgets/status_bar.h"

namespace {

using r6600::DataBuffer;

using test::EngineLog;
using test::FakeEngine;

// The module with the fake engine and a scripted channel dialog (none: Cancel).
class TestPomur : public ScreenModulPomur {
  public:
    explicit TestPomur(EngineLog& log) : log_(log) {}
    std::deque<std::optional<uint8_t>> answers;
    int dialogs = 0;

  protected:
    bool EditSettings(PomurSettings& settings) override {
        ++dialogs;
        std::optional<uint8_t> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (!answer)
            return false;
        settings.channel = *answer;
        return true;
    }
    std::unique_ptr<MeasEngine> NewEngine() override { return std::make_unique<FakeEngine>(log_); }

  private:
    EngineLog& log_;
};

class PomurModuleTest : public test::DialogTest {
  protected:
    void SetUp() override {
        (void)ProgramLog();
        test::DialogTest::SetUp();
        UseSoftKeys();
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, 1);
        instrument().GetModule(0)->SetDemoSource(L"none.txt");
        pomur_settings() = PomurSettings();
    }
    void TearDown() override {
        if (screen_) {
            screen_->Deactivate(true);
            screen_->DestroyWindow();
            harness_.RunUntilIdle();
            screen_.reset();
        }
        MeasStatusManager::DestroyGlobal();
        pomur_settings() = PomurSettings();
        instrument().InitCnt(1, 0);
        test::DialogTest::TearDown();
    }

    TestPomur& Open(std::optional<uint8_t> answer = std::nullopt) {
        screen_ = std::make_unique<TestPomur>(log_);
        screen_->answers.push_back(answer);
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        screen_->OnOpened();
        harness_.RunUntilIdle();
        return *screen_;
    }

    // A complete overall value published into the set's buffer, then one tick of timer 2.
    void GiveAndTick(double value) {
        DataBuffer& buffer = *screen_->Set()->GetOverall();
        {
            r6600::BufferLock guard(buffer);
            static_cast<r6600::DataBufferStatic&>(buffer).value = value;
            r6600::DataRecordHeader h;
            h.SetItemId(buffer.GetItemId());
            time_ += 10000000;
            h.SetRecordTime(time_);
            h.SetStartTime(time_);
            h.SetDataLength(buffer.GetItemTypeParam().GetDataLength());
            h.SetAverages(1);
            ASSERT_TRUE(buffer.AppendRecord(h, true, true));
        }
        harness_.Advance(MeasStatusManager::kTimerMs);
    }

    // The next message box: "title|text", answered.
    void AnswerNextBox() {
        Script([this] {
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                boxes_.push_back(box->Title() + L"|" + box->Message());
                box->EndModalLoop(0);
            }
        });
    }

    EngineLog log_;
    std::unique_ptr<TestPomur> screen_;
    std::vector<std::wstring> boxes_;
    r6600::FILETIME time_ = 0;
};

TEST_F(PomurModuleTest, CancelOnOpeningStillMakesThePanelOnTheStoredChannel) {
    pomur_settings().channel = 1;
    TestPomur& m = Open();
    EXPECT_EQ(m.dialogs, 1);
    ASSERT_NE(m.Panel(), nullptr);
    ASSERT_NE(m.Set(), nullptr);
    EXPECT_TRUE(m.Set()->IsChannel(1));
    EXPECT_EQ(m.Panel()->GetParent(), &m);
    EXPECT_FALSE(m.IsBusy());
    EXPECT_EQ(m.StatusBar().Field(0)->left, L"Pomur");
    EXPECT_EQ(m.StatusBar().Field(1)->left, L"AC 2");
    // The keys of the lubrication module are not the analyser's: the arrows go on.
    EXPECT_FALSE(m.OnOtherKey(37));
}

TEST_F(PomurModuleTest, AChangedChannelMakesANewPanelTheSameChannelKeepsIt) {
    TestPomur& m = Open(uint8_t{0});
    WndPomur* first = m.Panel();
    ASSERT_NE(first, nullptr);
    m.answers.push_back(uint8_t{0});
    m.OnF7Key();
    EXPECT_EQ(m.Panel(), first);
    m.answers.push_back(uint8_t{1});
    m.OnF7Key();
    ASSERT_NE(m.Panel(), nullptr);
    EXPECT_TRUE(m.Set()->IsChannel(1));
    EXPECT_EQ(pomur_settings().channel, 1);
}

TEST_F(PomurModuleTest, ARunPollsThePanelAndEveryStartTakesANewReference) {
    TestPomur& m = Open();
    EXPECT_TRUE(m.OnEnterKey());
    ASSERT_TRUE(m.IsBusy());
    ASSERT_EQ(log_.added.size(), 2u);
    EXPECT_EQ(log_.added[0], m.Set()->GetOverall());
    EXPECT_EQ(log_.added[1], m.Set()->GetSpectrum());
    EXPECT_EQ(m.Panel()->GetState(), WndPomur::kRefreshed);

    GiveAndTick(2.0);
    GiveAndTick(1.3);
    EXPECT_DOUBLE_EQ(m.Panel()->Percentage(), 65.0);
    EXPECT_EQ(m.Panel()->GetState(), WndPomur::kGreaseSlow);

    // ESC stops the engine; the next tick sees the end of the run.
    EXPECT_TRUE(m.OnEscKey());
    EXPECT_EQ(log_.stops, 1);
    harness_.Advance(MeasStatusManager::kTimerMs);
    EXPECT_FALSE(m.IsBusy());
    EXPECT_EQ(m.Panel()->GetState(), WndPomur::kRefreshed);
    EXPECT_DOUBLE_EQ(m.Panel()->Percentage(), 65.0);  // the last value stays shown

    // The second run measures against its own first value.
    log_.added.clear();
    EXPECT_TRUE(m.OnEnterKey());
    ASSERT_TRUE(m.IsBusy());
    EXPECT_EQ(m.Set()->GetReference(), 0.0);
    GiveAndTick(1.0);
    EXPECT_DOUBLE_EQ(m.Set()->GetReference(), 1.0);
    EXPECT_DOUBLE_EQ(m.Panel()->Percentage(), 100.0);
}

TEST_F(PomurModuleTest, ARefusedMeasurementShowsTheErrorAndEndsTheStart) {
    TestPomur& m = Open();
    log_.refuse = true;
    AnswerNextBox();
    m.OnEnterKey();
    harness_.RunUntilIdle();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find(L"refused"), std::wstring::npos);
    EXPECT_FALSE(m.IsBusy());
    EXPECT_EQ(log_.starts, 0);
    EXPECT_NE(m.Panel(), nullptr);
}

TEST_F(PomurModuleTest, TheFirstSoftKeyStartsAndStopsAndWithoutAPanelOnlyEscIsLeft) {
    TestPomur& m = Open();
    SoftKeyManager& keys = soft_key_manager();
    m.UpdateSoftKeys();
    EXPECT_EQ(keys.GetKeyCaption(0), L"START");
    EXPECT_EQ(keys.GetKeyCaption(8), L"Pomur\nSettings");
    EXPECT_TRUE(keys.IsKeyEnabledAt(8));
    EXPECT_TRUE(keys.IsKeyEnabledAt(15));
    m.OnEnterKey();
    ASSERT_TRUE(m.IsBusy());
    EXPECT_EQ(keys.GetKeyCaption(0), L"STOP");
    EXPECT_FALSE(keys.IsKeyEnabledAt(8));  // no settings while measuring
    EXPECT_FALSE(keys.IsKeyEnabledAt(15));
    m.OnEscKey();
    harness_.Advance(MeasStatusManager::kTimerMs);
    EXPECT_EQ(keys.GetKeyCaption(0), L"START");

    m.ClosePanel();
    m.UpdateSoftKeys();
    EXPECT_TRUE(keys.IsKeyEnabledAt(10));
    for (int k : {0, 8, 9, 15})
        EXPECT_FALSE(keys.IsKeyEnabledAt(k)) << k;
}

// In the classic layout a module without a panel keeps only its bottom row (F5 off, taken
// by the module).
TEST_F(PomurModuleTest, WithoutAPanelTheSideButtonsKeepOnlyTheBottomRow) {
    widgets::release_soft_key_panels();
    UseClassic();
    TestPomur& m = Open();
    m.ClosePanel();
    m.UpdateSoftKeys();
    const BtnBar& bar = screen_button_bar();
    for (int i : {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14})
        EXPECT_EQ(bar.Button(i).enabled, 0) << i;
    const std::pair<int, const wchar_t*> bottom[] = {
        {6, L"Sensors"}, {7, L"Pomur\nSettings"}, {8, L"Global"}, {9, L"Main\nScreen"}};
    for (const auto& [i, caption] : bottom) {
        EXPECT_NE(bar.Button(i).enabled, 0) << i;
        EXPECT_EQ(bar.Button(i).caption, caption) << i;
    }
}

TEST_F(PomurModuleTest, ClosingTheModuleSavesTheChannel) {
    Open(uint8_t{1});
    screen_->Deactivate(true);
    EXPECT_EQ(screen_->Panel(), nullptr);
    pomur_settings() = PomurSettings();
    settings_store().LoadAll(false);
    EXPECT_EQ(pomur_settings().channel, 1);
    screen_->DestroyWindow();
    harness_.RunUntilIdle();
    screen_.reset();
}

}  // namespace
