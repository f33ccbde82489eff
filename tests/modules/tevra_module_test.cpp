// The fault-source module on a fake engine: the spectrum zoom table, the panel (disabled,
// orders only with a found speed, the diagnosis of the result), the velocity unit of the
// unit system, the settings dialog that rebuilds the panel only for a changed record, which
// refusals the start ignores, and the speed step of a start.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/data_record_header.h"
#include "widgets/drawing_style.h"
#include "core/data_type_codes.h"
#include "core/unit.h"
#include "engine/meas_engine.h"
#include "graphs/tevra_result_view.h"
#include "modules/screen_modul_tevra.h"
#include "modules/wnd_tevra.h"
#include "panel_module_support.h"
#include "params/cell_settings.h"
#include "params/data_cell.h"
#include "shell/meas_status_manager.h"
#include "storage/data_buffer_tevra.h"
#include "system/program_log.h"
#include "system/settings_records.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"
#include "widgets/status_bar.h"

namespace {

using r6600::DataBuffer;

using test::EngineLog;
using test::FakeEngine;

// The module with the fake engine; the dialog answers with an edit of the cell (none:
// Cancel).
class TestTevra : public ScreenModulTevra {
  public:
    explicit TestTevra(EngineLog& log) : log_(log) {}
    std::deque<std::function<void(r6600::TevraSettings&)>> edits;

  protected:
    bool EditCell(r6600::DataCell& cell) override {
        if (edits.empty() || !edits.front()) {
            if (!edits.empty())
                edits.pop_front();
            return false;
        }
        edits.front()(*cell.typeParam.GetSettings<r6600::TevraSettings>());
        edits.pop_front();
        return true;
    }
    std::unique_ptr<MeasEngine> NewEngine() override { return std::make_unique<FakeEngine>(log_); }

  private:
    EngineLog& log_;
};

TEST(TevraZoomTest, UpperLimitOfTheSpectrum) {
    struct Case {
        double speed, upper;
    };
    // 0: the range stays.
    for (const Case& c : {Case{100.0, 800.0}, Case{30.0, 200.0}, Case{80.0, 800.0},
                          Case{50.0, 400.0}, Case{0.0, 0.0}, Case{-3.0, 0.0}})
        EXPECT_EQ(WndTevra::ZoomLimit(c.speed), c.upper) << c.speed;
}

class TevraModuleTest : public test::DialogTest {
  protected:
    void SetUp() override {
        (void)ProgramLog();
        test::DialogTest::SetUp();
        UseSoftKeys();
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, 1);
        instrument().GetModule(0)->SetDemoSource(L"none.txt");
        tevra_settings() = TevraSettings();
    }
    void TearDown() override {
        if (screen_) {
            screen_->Deactivate(true);
            screen_->DestroyWindow();
            harness_.RunUntilIdle();
            screen_.reset();
        }
        MeasStatusManager::DestroyGlobal();
        tevra_settings() = TevraSettings();
        instrument_globals().unitsType = 0;
        instrument().InitCnt(1, 0);
        test::DialogTest::TearDown();
    }

    TestTevra& Open() {
        screen_ = std::make_unique<TestTevra>(log_);
        screen_->edits.push_back(nullptr);
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        screen_->OnOpened();
        harness_.RunUntilIdle();
        return *screen_;
    }

    // A complete result of a sound machine at the given speed (Hz) published into the buffer.
    void GiveResult(double speedHz) {
        r6600::DataBufferTevra& b = *screen_->Holder().Buffer();
        r6600::BufferLock guard(b);
        b.result.Clear();
        const double noFault = 1.0;
        std::memcpy(b.result.bytes.data() + 22, &noFault, sizeof noFault);
        r6600::DataRecordHeader h;
        h.SetItemId(b.GetItemId());
        h.SetRecordTime(10000000);
        h.SetStartTime(10000000);
        h.SetDataLength(b.GetItemTypeParam().GetDataLength());
        h.SetAverages(1);
        h.SetSpeed(speedHz);
        ASSERT_TRUE(b.AppendRecord(h, true, true));
    }

    EngineLog log_;
    std::unique_ptr<TestTevra> screen_;
};

TEST_F(TevraModuleTest, CancelMakesADisabledPanelWithoutOrdersAndUnitsFollowTheSystem) {
    for (int unitsType : {1, 0}) {
        instrument_globals().unitsType = unitsType;
        TestTevra& m = Open();
        ASSERT_NE(m.Panel(), nullptr);
        EXPECT_FALSE(m.Panel()->IsWindowEnabled());
        EXPECT_EQ(m.StatusBar().Field(0)->left, L"TEVRA");
        EXPECT_EQ(m.StatusBar().Field(1)->left, L"AC 1");
        EXPECT_FALSE(m.Panel()->Orders().IsShown());
        EXPECT_TRUE(m.Panel()->Spectrum().IsShown());
        const r6600::Unit expected = unitsType == 1 ? r6600::kUnitIps : r6600::kUnitMmPerS;
        r6600::DataBufferTevra* b = m.Holder().Buffer();
        ASSERT_NE(b, nullptr);
        // The velocity parts carry it (the expert's own definition has no unit field).
        int withUnit = 0;
        for (int i = 0; i < 3; ++i) {
            if (const r6600::Unit* u = b->GetSubBuffer(i)->GetItemTypeParam().GetUnitPtr()) {
                ++withUnit;
                EXPECT_EQ(*u, expected) << unitsType << " sub " << i;
            }
        }
        EXPECT_GE(withUnit, 2);
        m.Deactivate(true);
        m.DestroyWindow();
        harness_.RunUntilIdle();
        screen_.reset();
    }
}

TEST_F(TevraModuleTest, OnlyAChangedRecordRebuildsThePanel) {
    TestTevra& m = Open();
    WndTevra* first = m.Panel();
    m.edits.push_back([](r6600::TevraSettings&) {});
    m.OnF7Key();
    EXPECT_EQ(m.Panel(), first);
    m.edits.push_back([](r6600::TevraSettings& s) { s.velFmin = 20.0f; });
    m.OnF7Key();
    EXPECT_EQ(tevra_settings().fmin, 20.0f);
    const auto* cell = m.Holder().Buffer()->GetItemTypeParam().GetSettings<r6600::TevraSettings>();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->velFmin, 20.0f);
    EXPECT_EQ(cell->reservedCode, 5);
}

TEST_F(TevraModuleTest, TheResultZoomsTheSpectrumAndFillsTheDiagnosis) {
    TestTevra& m = Open();
    // Without a result the range stays.
    const r6600::SampleWindow before = m.Panel()->Spectrum().GetBuffer()->GetView();
    m.Panel()->ZoomSpectrum();
    EXPECT_EQ(m.Panel()->Spectrum().GetBuffer()->GetView().last, before.last);

    GiveResult(30.0);
    m.Panel()->Refresh();
    const r6600::SampleWindow& w = m.Panel()->Spectrum().GetBuffer()->GetView();
    ASSERT_GT(w.step, 0.0);
    EXPECT_EQ(w.last, int32_t(200.0 / w.step));

    TevraResultView view;
    view.Bind(m.Holder().Buffer());
    const std::wstring expected = view.DiagnosisText();
    EXPECT_NE(expected.find(L"good condition"), std::wstring::npos);
    EXPECT_EQ(m.Panel()->Diagnosis().text, expected);
}

TEST_F(TevraModuleTest, AFoundSpeedGoesToTheHolderInHertzAndShowsTheOrders) {
    TestTevra& m = Open();
    m.SetSpeedValue(AcquiredValue(r6600::ValueWithUnit(1800.0, r6600::kUnitRpm), true));
    m.ApplySpeedValues();
    EXPECT_TRUE(m.Holder().speedKnown);
    EXPECT_DOUBLE_EQ(m.Holder().speed, 30.0);
    // A new size lays the panel out again: the orders take their band.
    const gfx::Rect r = m.Panel()->GetClientRect();
    m.Panel()->MoveWindow(gfx::Rect(0, 0, r.right - r.left - 10, r.bottom - r.top));
    harness_.RunUntilIdle();
    EXPECT_TRUE(m.Panel()->Orders().IsShown());
    // The judgement takes the height its bars need, the orders their header and a line of
    // values, one below the other.
    const int line = drawing_style().Metrics.normalLineHeight;
    const gfx::Rect judgement = m.Panel()->Judgement().GetWindowRect();
    const gfx::Rect orders = m.Panel()->Orders().GetWindowRect();
    EXPECT_GE(judgement.Height(), m.Panel()->Judgement().PreferredHeight());
    EXPECT_GE(orders.Height(), 2 * line);
    EXPECT_GE(orders.top, judgement.bottom);

    // A value without a unit is no speed; one that does not convert to Hz is 0.
    m.SetSpeedValue(AcquiredValue());
    m.ApplySpeedValues();
    EXPECT_FALSE(m.Holder().speedKnown);
    EXPECT_EQ(m.Holder().speed, 0.0);
    m.SetSpeedValue(AcquiredValue(r6600::ValueWithUnit(5.0, r6600::kUnitMmPerS), true));
    m.ApplySpeedValues();
    EXPECT_EQ(m.Holder().speed, 0.0);
}

TEST_F(TevraModuleTest, OnlyARefusedMeasurementInAccelerationUnitsIsIgnored) {
    TestTevra& m = Open();
    r6600::DataBufferTevra* b = m.Holder().Buffer();
    ASSERT_NE(b, nullptr);
    // The expert's measurement reads in g first; its velocity spectrum does not.
    EXPECT_TRUE(ScreenModulTevra::IgnoresRefusal(*b));
    EXPECT_FALSE(ScreenModulTevra::IgnoresRefusal(*b->GetSubBuffer(WndTevra::kSpectrumSub)));
}

TEST_F(TevraModuleTest, AnEngineRefusingTheAccelerationMeasurementStillStarts) {
    TestTevra& m = Open();
    ASSERT_TRUE(ScreenModulTevra::IgnoresRefusal(*m.Holder().Buffer()));
    log_.refuse = true;
    std::vector<std::wstring> boxes;
    Script([&] {
        if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
            boxes.push_back(box->Title());
            box->EndModalLoop(0);
        }
    });
    m.StartMeasurement(true);
    harness_.RunUntilIdle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(m.IsBusy());
    EXPECT_EQ(log_.starts, 1);
    m.OnEscKey();
    harness_.Advance(MeasStatusManager::kTimerMs);
    EXPECT_FALSE(m.IsBusy());
}

TEST_F(TevraModuleTest, TheStartRunsTheSpeedStepAndKeepsTheOrdersHiddenWithoutASpeed) {
    TestTevra& m = Open();
    m.OnEnterKey();
    harness_.RunUntilIdle();
    ASSERT_TRUE(m.IsAcquiringSpeed());
    EXPECT_FALSE(m.Holder().speedKnown);
    EXPECT_FALSE(m.Panel()->Orders().IsShown());
    log_.running = false;
    harness_.Advance(MeasStatusManager::kTimerMs);
    harness_.RunUntilIdle();
    EXPECT_FALSE(m.IsAcquiringSpeed());
    EXPECT_FALSE(m.Panel()->Orders().IsShown());
}

}  // namespace
