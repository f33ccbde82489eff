// The motor-current module on a fake engine: opening (three phases only with three inputs per
// module, Cancel still makes an empty panel), the three views with their keys, info line,
// dB ranges and marks, the missing rotor bars, the rebuild only for a changed record, the
// speed and line frequency handed to the instrument, the resumed start on the same buffer,
// the view range that an empty spectrum or a band that is not finite leaves alone, and the
// status of the last record at the end of a run.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "core/data_record_header.h"
#include "core/unit.h"
#include "engine/meas_engine.h"
#include "graphs/axe.h"
#include "modules/screen_modul_mca.h"
#include "modules/wnd_mca.h"
#include "panel_module_support.h"
#include "params/cell_settings.h"
#include "params/data_cell.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "storage/data_buffer_mca.h"
#include "storage/marks.h"
#include "system/program_log.h"
#include "system/settings_store.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"

namespace {

using r6600::DataBuffer;

using test::EngineLog;
using test::FakeEngine;

// The module with the fake engine; the dialog answers with an edit of the cell's record
// (none: Cancel).
class TestMca : public ScreenModulMca {
  public:
    explicit TestMca(EngineLog& log) : log_(log) {}
    std::deque<std::function<void(r6600::McsaSettings&)>> edits;
    int dialogs = 0;

  protected:
    bool EditCell(r6600::DataCell& cell) override {
        ++dialogs;
        std::function<void(r6600::McsaSettings&)> edit;
        if (!edits.empty()) {
            edit = edits.front();
            edits.pop_front();
        }
        if (!edit)
            return false;
        edit(*cell.typeParam.GetSettings<r6600::McsaSettings>());
        return true;
    }
    std::unique_ptr<MeasEngine> NewEngine() override { return std::make_unique<FakeEngine>(log_); }

  private:
    EngineLog& log_;
};

// A rebuilt buffer is told from the one it replaced by what it holds, not by its address
// (the allocator may hand the freed block straight back): the old one carries a name.
constexpr int32_t kUtf8 = 65001;
void MarkBuffer(r6600::DataBuffer& buffer) {
    buffer.SetItemName("first buffer", kUtf8);
}
bool IsMarked(const r6600::DataBuffer* buffer) {
    return buffer != nullptr && buffer->GetItem().GetName() == "first buffer";
}

class McaModuleTest : public test::DialogTest {
  protected:
    void SetUp() override {
        (void)ProgramLog();
        test::DialogTest::SetUp();
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, 1);
        instrument().GetModule(0)->SetDemoSource(L"none.txt");
    }
    void TearDown() override {
        Close();
        MeasStatusManager::DestroyGlobal();
        // Closing saved the section: the next test opens on the defaults again.
        instrument().mca = MotorCurrentSettings();
        instrument().mcaSensors = default_mca_sensors();
        settings_store().SaveMca();
        instrument().acPerModule = 4;
        instrument().InitCnt(1, 0);
        test::DialogTest::TearDown();
    }

    // Opens the module; the first dialog gives the edit (none: Cancel).
    TestMca& Open(std::function<void(r6600::McsaSettings&)> edit = nullptr) {
        screen_ = std::make_unique<TestMca>(log_);
        screen_->edits.push_back(std::move(edit));
        // The module's current clamps replace the inputs' sensors: the notice of the sensors
        // in use.
        AnswerNextBox();
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        screen_->OnOpened();
        harness_.RunUntilIdle();
        EXPECT_EQ(boxes_, (std::vector<std::wstring>{L"Used Sensors"}));
        boxes_.clear();
        return *screen_;
    }
    void Close() {
        if (!screen_)
            return;
        screen_->Deactivate(true);
        screen_->DestroyWindow();
        harness_.RunUntilIdle();
        screen_.reset();
    }
    std::wstring InfoField(int i) {
        const StatusField* f = screen_->StatusBar().Field(i);
        return f ? f->left : L"<none>";
    }
    // The next message box: its title, answered.
    void AnswerNextBox() {
        Script([this] {
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                boxes_.push_back(box->Title());
                box->EndModalLoop(0);
            }
        });
    }

    static void WithRotorBars(r6600::McsaSettings& s) { s.word2 = 28; }

    EngineLog log_;
    std::unique_ptr<TestMca> screen_;
    std::vector<std::wstring> boxes_;
};

TEST(McaModuleTableTest, TheStartNameMcsaOpensTheModule) {
    register_mca_module();
    const StartModule start = resolve_start_module(L"mcsa");
    ASSERT_TRUE(has_module_screen(start.id));
    std::unique_ptr<Screen> screen = create_module_screen(start.id, L"");
    EXPECT_NE(dynamic_cast<ScreenModulMca*>(screen.get()), nullptr);
    register_module_screen(start.id, nullptr);
}

TEST_F(McaModuleTest, ThreePhasesNeedThreeInputsPerModuleAndCancelStillMakesAnEmptyPanel) {
    UseSoftKeys();
    // The first opening saves "3 ch" = 1; two inputs per module clear it all the same.
    for (uint32_t inputs : {4u, 2u}) {
        instrument().acPerModule = inputs;
        TestMca& m = Open();
        EXPECT_EQ(instrument().mca.threeChannels, inputs >= 3) << inputs;
        EXPECT_EQ(m.dialogs, 1);
        ASSERT_NE(m.Panel(), nullptr);
        ASSERT_NE(m.Buffer(), nullptr);
        EXPECT_EQ(m.Panel()->GetParent(), &m);
        EXPECT_TRUE(m.Panel()->IsRotorView());
        EXPECT_EQ(m.Buffer()->GetRecordCount(), 0);
        // The buffer carries the record, also the cleared flag.
        const auto* cell = m.Buffer()->GetItemTypeParam().GetSettings<r6600::McsaSettings>();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->threePhase, inputs >= 3);
        EXPECT_FALSE(m.HasTriggerSettings());
        Close();
    }
}

TEST_F(McaModuleTest, ALayoutChangePlacesThePanelOverTheContentAgain) {
    TestMca& m = Open();
    ASSERT_NE(m.Panel(), nullptr);
    const gfx::Rect placed = m.Panel()->GetWindowRect();
    m.Panel()->MoveWindow(gfx::Rect(0, 0, 40, 30));
    ASSERT_NE(m.Panel()->GetWindowRect(), placed);
    m.OnLayoutChanged();
    harness_.RunUntilIdle();
    EXPECT_EQ(m.Panel()->GetWindowRect(), placed);
    Close();
}

TEST_F(McaModuleTest, TheViewsSwitchTheSpectrumTheInfoLineAndThePhaseDisplay) {
    UseSoftKeys();
    TestMca& m = Open(WithRotorBars);
    WndMca& p = *m.Panel();
    r6600::DataBuffer* phase = m.Buffer()->GetPhaseBuffer(0);
    ASSERT_NE(phase, nullptr);
    for (r6600::DataBuffer* b : {m.Buffer()->GetOverallBuffer(), phase}) {
        EXPECT_EQ(b->GetDataCell().graphSettings.axeY, Axe::kDb);
        EXPECT_EQ(b->GetDataCell().graphSettings.rangeDb, 100.0);
    }
    EXPECT_EQ(InfoField(0), L"MCSA Rotor");
    EXPECT_EQ(InfoField(1), L"");
    // The strip at the bottom in its own height, the spectrum above it.
    const gfx::Rect client = p.GetClientRect();
    const gfx::Rect strip = p.Strip().GetNormalRect();
    const gfx::Rect spectrum = p.RotorSpectrum().GetNormalRect();
    EXPECT_EQ(strip.bottom, client.bottom);
    EXPECT_EQ(strip.top, client.bottom - p.Strip().PreferredHeight());
    EXPECT_GT(strip.top, client.top);
    EXPECT_EQ(spectrum.top, client.top);
    EXPECT_EQ(spectrum.bottom, strip.top);
    EXPECT_EQ(spectrum.right, client.right);

    struct Step {
        std::function<bool()> key;
        const wchar_t* info;
        bool rotorShown;
        double rangeDb;
        int rotorBarMarks, harmonicMarks;
    };
    const Step steps[] = {
        {[&] { return m.OnF2Key(); }, L"MCSA Eccentricity", false, 140.0, 1, 0},
        {[&] { return m.OnTabKey(); }, L"MCSA Power Quality", false, 100.0, 0, 1},
        {[&] { return m.OnF2Key(); }, L"MCSA Eccentricity", false, 140.0, 1, 0},
        {[&] { return m.OnF10Key(); }, L"MCSA Rotor", true, 140.0, 1, 0},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(s.key());
        harness_.RunUntilIdle();
        EXPECT_EQ(InfoField(0), s.info);
        EXPECT_EQ(p.RotorSpectrum().IsShown(), s.rotorShown) << s.info;
        EXPECT_EQ(p.PhaseSpectrum().IsShown(), !s.rotorShown) << s.info;
        EXPECT_EQ(p.SpectrumGraph(), s.rotorShown ? &p.RotorSpectrum() : &p.PhaseSpectrum());
        EXPECT_EQ(phase->GetDataCell().graphSettings.rangeDb, s.rangeDb) << s.info;
        EXPECT_EQ(phase->GetMarks()[r6600::DataBufferMca::kMarksRotorBar].visible, s.rotorBarMarks)
            << s.info;
        EXPECT_EQ(phase->GetMarks()[r6600::DataBufferMca::kMarksHarmonics].visible, s.harmonicMarks)
            << s.info;
    }

    // The soft keys of the views and the cursor.
    SoftKeyManager& keys = soft_key_manager();
    m.UpdateSoftKeys();
    EXPECT_EQ(keys.GetKeyCaption(0), L"START");
    EXPECT_EQ(keys.GetKeyCaption(1), L"Rotor");
    EXPECT_EQ(keys.GetKeyCaption(2), L"Power Quality");
    EXPECT_EQ(keys.GetKeyCaption(3), L"Ecc.");
    EXPECT_TRUE(keys.IsKeyEnabledAt(3));
    EXPECT_EQ(keys.GetKeyCaption(5), L"Cursor");
    EXPECT_EQ(keys.GetKeyCaption(8), L"MCSA\nSettings");
    // LEFT and RIGHT move the shown spectrum's cursor, also right after a view change.
    for (r6600::DataBuffer* b : {m.Buffer()->GetOverallBuffer(), phase}) {
        r6600::BufferLock guard(*b);
        r6600::DataRecordHeader h;
        h.SetItemId(b->GetItemId());
        h.SetRecordTime(10000000);
        h.SetStartTime(10000000);
        h.SetDataLength(b->GetItemTypeParam().GetDataLength());
        h.SetAverages(1);
        ASSERT_TRUE(b->AppendRecord(h, true, true));
        b->GetView().cursor = 10;
    }
    p.Refresh();
    m.OnTabKey();
    EXPECT_EQ(keys.GetCallbackAt(12), &p.PhaseSpectrum().KeyAction(CGraph::kCursorLeftAction));
    EXPECT_EQ(keys.GetCallbackAt(13), &p.PhaseSpectrum().KeyAction(CGraph::kCursorRightAction));
    m.OnF10Key();
    EXPECT_EQ(keys.GetCallbackAt(12), &p.RotorSpectrum().KeyAction(CGraph::kCursorLeftAction));
    const bool cursor = p.RotorSpectrum().IsCursorShown();
    m.ToggleCursor();
    EXPECT_EQ(p.RotorSpectrum().IsCursorShown(), !cursor);
    EXPECT_EQ(p.PhaseSpectrum().IsCursorShown(), !cursor);
}

TEST_F(McaModuleTest, WithoutRotorBarsTheEccentricityViewIsNotOffered) {
    UseClassic();
    TestMca& m = Open();
    ASSERT_EQ(instrument().mca.rotorBars, 0);
    m.UpdateSoftKeys();
    const BtnBar& bar = screen_button_bar();
    EXPECT_EQ(bar.Button(3).caption, L"Ecc.");
    EXPECT_EQ(bar.Button(3).enabled, 0);
    EXPECT_EQ(bar.Button(0).caption, L"Rotor");
    EXPECT_NE(bar.Button(0).enabled, 0);
    EXPECT_EQ(bar.Button(1).caption, L"Power Quality");

    m.OnTabKey();
    EXPECT_TRUE(m.OnF2Key());
    EXPECT_TRUE(m.Panel()->IsPowerQualityView());
    EXPECT_EQ(InfoField(0), L"MCSA Power Quality");
    EXPECT_EQ(m.Buffer()->GetPhaseBuffer(0)->GetDataCell().graphSettings.rangeDb, 100.0);

    Close();
    UseSoftKeys();
    TestMca& f = Open();
    f.UpdateSoftKeys();
    EXPECT_EQ(soft_key_manager().GetKeyCaption(3), L"Ecc.");
    EXPECT_FALSE(soft_key_manager().IsKeyEnabledAt(3));
}

TEST_F(McaModuleTest, OnlyAChangedRecordRebuildsThePanel) {
    UseSoftKeys();
    TestMca& m = Open();
    // The first buffer is marked: a rebuilt one starts without the mark, wherever the
    // allocator puts it.
    ASSERT_NE(m.Buffer(), nullptr);
    MarkBuffer(*m.Buffer());
    // Another sensor on the first input and OK without a change: the same panel.
    instrument().GetModuleSetup(0)->acSensors[0].sensitivity = 55.0f;
    m.OnSensorsChanged();
    m.edits.push_back([](r6600::McsaSettings&) {});
    EXPECT_TRUE(m.OnF7Key());
    EXPECT_TRUE(IsMarked(m.Buffer()));
    EXPECT_EQ(m.dialogs, 2);

    m.edits.push_back([](r6600::McsaSettings& s) { s.word1 = 2; });
    m.OnF7Key();
    EXPECT_EQ(instrument().mca.polePairs, 2);
    ASSERT_NE(m.Panel(), nullptr);
    ASSERT_NE(m.Buffer(), nullptr);
    EXPECT_FALSE(IsMarked(m.Buffer()));
    EXPECT_EQ(m.Buffer()->GetItemTypeParam().GetSettings<r6600::McsaSettings>()->word1, 2);
    // "detect" (-1) goes into the cell unchanged.
    EXPECT_EQ(m.Buffer()->GetItemTypeParam().GetSettings<r6600::McsaSettings>()->value1, -1.0f);
}

TEST_F(McaModuleTest, AResumedStartKeepsTheBufferAndPassesSpeedAndLineFrequencyInHertz) {
    UseSoftKeys();
    TestMca& m = Open();
    struct Case {
        AcquiredValue speed, line;
        double speedHz, lineHz;
    };
    const Case cases[] = {
        {AcquiredValue(r6600::ValueWithUnit(1800.0, r6600::kUnitRpm), true),
         AcquiredValue(r6600::ValueWithUnit(50.0, r6600::kUnitHz), true), 30.0, 50.0},
        // Values that do not convert to Hz give 0.
        {AcquiredValue(r6600::ValueWithUnit(5.0, r6600::kUnitMmPerS), true), AcquiredValue(), 0.0,
         0.0},
    };
    ASSERT_NE(m.Buffer(), nullptr);
    MarkBuffer(*m.Buffer());
    for (const Case& c : cases) {
        r6600::DataBufferMca* buffer = m.Buffer();
        m.SetSpeedValue(c.speed);
        m.SetLineFrequencyValue(c.line);
        log_.added.clear();
        m.StartMeasurement(true);
        ASSERT_TRUE(m.IsBusy());
        EXPECT_EQ(m.Buffer(), buffer);
        EXPECT_TRUE(IsMarked(m.Buffer()));
        ASSERT_EQ(log_.added.size(), 1u);
        EXPECT_EQ(log_.added[0], buffer);
        ASSERT_NE(m.Panel(), nullptr);
        EXPECT_EQ(m.Panel()->Strip().GetBuffer(), buffer);
        const InstrumentModule& module = *instrument().GetModule(0);
        const uint64_t bits = std::bit_cast<uint64_t>(c.speedHz);
        EXPECT_EQ(module.speedInfo[0], int32_t(uint32_t(bits)));
        EXPECT_EQ(module.speedInfo[1], int32_t(uint32_t(bits >> 32)));
        EXPECT_EQ(module.speedInfo[2], 0);
        EXPECT_EQ(module.speedInfo[3], 0);
        EXPECT_EQ(module.speed, c.lineHz);
        m.OnEscKey();
        harness_.Advance(MeasStatusManager::kTimerMs);
        ASSERT_FALSE(m.IsBusy());
    }
    // A start of its own makes a new buffer and begins with the speed step.
    m.OnEnterKey();
    EXPECT_TRUE(m.IsAcquiringSpeed());
    EXPECT_FALSE(IsMarked(m.Buffer()));
}

TEST_F(McaModuleTest, AnEmptySpectrumOrABandThatIsNotFiniteKeepsTheViewRange) {
    UseSoftKeys();
    TestMca& m = Open();
    r6600::DataBufferMca& b = *m.Buffer();
    r6600::SampleWindow& view = b.GetOverallBuffer()->GetView();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double step, from, to;
        bool changes;
    };
    for (const Case& c : {Case{0.0, 40.0, 60.0, false}, Case{0.5, nan, 60.0, false},
                          Case{0.5, 40.0, INFINITY, false}, Case{0.5, 40.0, 60.0, true}}) {
        view.step = c.step;
        view.first = 3;
        view.last = 7;
        b.frequencies.overallViewFrom = c.from;
        b.frequencies.overallViewTo = c.to;
        m.OnF10Key();
        if (c.changes) {
            EXPECT_EQ(view.first, 80);
            EXPECT_EQ(view.last, 120);
        } else {
            EXPECT_EQ(view.first, 3) << c.step << " " << c.from << " " << c.to;
            EXPECT_EQ(view.last, 7);
        }
    }
}

TEST_F(McaModuleTest, TheEndOfARunReportsTheRecordStatusWithoutTheIcpBits) {
    UseSoftKeys();
    TestMca& m = Open();
    struct Case {
        int32_t status;
        const wchar_t* box;  // null: none
    };
    for (const Case& c : {Case{0x1 | 0x4, L"overload"}, Case{0x2C, nullptr}}) {
        m.StartMeasurement(true);
        ASSERT_TRUE(m.IsBusy());
        r6600::DataBufferMca& b = *m.Buffer();
        {
            r6600::BufferLock guard(b);
            r6600::DataRecordHeader h;
            h.SetItemId(b.GetItemId());
            h.SetRecordTime(10000000);
            h.SetStartTime(10000000);
            h.SetDataLength(b.GetItemTypeParam().GetDataLength());
            h.SetAverages(1);
            h.SetStatus(c.status);
            ASSERT_TRUE(b.AppendRecord(h, true, true));
        }
        boxes_.clear();
        AnswerNextBox();
        log_.running = false;
        harness_.Advance(MeasStatusManager::kTimerMs);
        harness_.RunUntilIdle();
        EXPECT_FALSE(m.IsBusy());
        if (c.box != nullptr) {
            ASSERT_EQ(boxes_.size(), 1u) << c.status;
            EXPECT_EQ(boxes_[0], c.box);
        } else {
            EXPECT_TRUE(boxes_.empty()) << c.status;
        }
        // A second report of the same end shows nothing more.
        boxes_.clear();
        m.MeasurementStopped();
        EXPECT_TRUE(boxes_.empty());
    }
}

}  // namespace
