// The bump-test module on the demo source: the trigger setting with the value engine (whose
// overall reading the test gives), the measurement on a fake engine with the trigger level
// held to 10..90 %, the hits still to make, a trigger setting that must not go on, the
// settings dialog that changes nothing, the measured item, and the export's name entry.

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
#include "core/data_record_header.h"
#include "dialogs/dialogs_fixture.h"
#include "engine/meas_engine.h"
#include "panel_module_support.h"
#include "graphs/graph_display.h"
#include "graphs/graph_spectrum.h"
#include "modules/bump_test_dialog.h"
#include "modules/screen_modul_bump.h"
#include "params/cell_settings.h"
#include "shell/meas_status_manager.h"
#include "shell/screen_keys.h"
#include "storage/data_buffer.h"
#include "storage/project_analyser.h"
#include "texts/graph_titles.h"
#include "texts/text_conversions.h"
#include "widgets/processors_dlg.h"
#include "support/test_support.h"
#include "system/instrument_disc.h"
#include "system/program_log.h"
#include "system/settings_records.h"
#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"

namespace {

using r6600::DataBuffer;

using test::EngineLog;
using FakeEngine = test::FakeEngine;

// The module with the fake engine, the settings dialog answered as the real dialog would
// load it (none: Cancel) and the value engine's overall reading given by the test.
class TestBump : public ScreenModulBumpTest {
  public:
    // The log is held by reference and must outlive the screen.
    explicit TestBump(EngineLog& log) : log_(log) {}
    // One element is used for each opening of the settings, front first. An empty optional and an
    // empty queue both mean Cancel.
    std::deque<std::optional<BumpTestSettings>> answers;
    ValueReading maximum;

  protected:
    // On Cancel the caller's record is left untouched and false is returned.
    bool EditSettings(BumpTestSettings& settings) override {
        std::optional<BumpTestSettings> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (!answer)
            return false;
        // The answer passes through the real dialog's Load and GetSettings, so the module receives
        // a record in the form the dialog gives it and not the raw one queued.
        BumpTestDialog dialog;
        dialog.Load(*answer);
        settings = dialog.GetSettings();
        return true;
    }
    // Replaces the overall reading of the value engine, so a test decides the peak from which the
    // trigger level is calculated.
    ValueReading ReadMaximum() override { return maximum; }
    // Each start gets a new engine, but all of them write to the same log, so its counts run on
    // across starts.
    std::unique_ptr<MeasEngine> NewEngine() override { return std::make_unique<FakeEngine>(log_); }

  private:
    EngineLog& log_;
};

// Drives the screen through its two phases: the values view, where a peak is read to set the
// trigger, and the graph view, where the spectrum is measured over the wanted hits. Key handlers
// and the end-of-run call are invoked directly, and the slow timer is advanced by hand, so each
// transition happens at a known point in the test.
class BumpTestModuleTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        (void)ProgramLog();
        test::SettingsDialogTest::SetUp();
        // The layout is chosen here, so a derived fixture must set classic_ before it calls this
        // SetUp.
        UseLayout(!classic_);
        instrument().GetModule(0)->SetDemoSource(L"none.txt");
        // The settings are a global record into which the module writes the trigger level it used,
        // so they are reset before and after each test.
        bump_test_settings() = BumpTestSettings();
    }
    void TearDown() override {
        // The screen leaves before the base fixture is taken down: deactivated, its window
        // destroyed, pending messages run, then deleted. Tests that close their screen themselves
        // leave the pointer empty and skip this.
        if (screen_) {
            screen_->Deactivate(true);
            screen_->DestroyWindow();
            harness_.RunUntilIdle();
            screen_.reset();
        }
        // The export test installs a function that returns its own temporary directory; it must
        // not stay in force for later tests.
        set_instrument_disc_wait(nullptr);
        MeasStatusManager::DestroyGlobal();
        bump_test_settings() = BumpTestSettings();
        test::SettingsDialogTest::TearDown();
    }

    // Assigning screen_ deletes an earlier screen only after the new one is constructed, and
    // without the closing steps. A test that opens several screens therefore closes each one
    // first.
    TestBump& Open() {
        screen_ = std::make_unique<TestBump>(log_);
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        screen_->OnOpened();
        harness_.RunUntilIdle();
        return *screen_;
    }

    // A trigger setting started with ENTER and stopped with ESC, whose run then ends (the
    // main dialog's end-of-run call).
    void SetTrigger(TestBump& m, ValueReading maximum) {
        // A failed ASSERT leaves only this helper and not the calling test, so callers check the
        // resulting view themselves.
        ASSERT_TRUE(m.InValuesView());
        m.OnEnterKey();
        ASSERT_TRUE(m.IsSettingTrigger()) << "the value engine did not start";
        // The reading is put in place while the value engine runs, before the stop after which it
        // is evaluated.
        m.maximum = maximum;
        m.OnEscKey();
        // This call decides what follows: a usable peak goes straight on to the spectrum
        // measurement in the graph view, an overload or a zero peak stays in the values view.
        m.MeasurementStopped();
    }

    // A nonzero flagA marks the reading as overloaded, whatever its value.
    static ValueReading Reading(double value, uint8_t overload = 0) {
        ValueReading r;
        r.value = value;
        r.flagA = overload;
        return r;
    }

    // A record of the measured buffer with that many averaged hits, then a tick.
    void GiveHits(DataBuffer& buffer, int32_t hits, bool complete) {
        {
            // The lock lasts only for the inner block, so it is released before the tick in which
            // the module looks at the buffer.
            r6600::BufferLock guard(buffer);
            r6600::DataRecordHeader h;
            h.SetItemId(buffer.GetItemId());
            h.SetRecordTime(10000000);
            h.SetStartTime(10000000);
            h.SetDataLength(buffer.GetItemTypeParam().GetDataLength());
            // The count is the total averaged so far and not an increment: 2 and then 4 means two
            // more hits, not six in all.
            h.SetAverages(hits);
            ASSERT_TRUE(buffer.AppendRecord(h, complete, true));
        }
        // The module notices new records on its slow timer, so one period has to pass before the
        // strip or the state can be checked.
        harness_.Advance(ScreenModulBumpTest::kSlowTimerMs);
    }

    // Declared before screen_ and so destroyed after it, because the screen and its engines refer
    // to the log.
    EngineLog log_;
    std::unique_ptr<TestBump> screen_;
    bool classic_ = false;
};

class BumpTestClassicTest : public BumpTestModuleTest {
  protected:
    // The flag comes first, since the base SetUp reads it to choose the layout.
    void SetUp() override {
        classic_ = true;
        BumpTestModuleTest::SetUp();
    }
};

TEST_F(BumpTestModuleTest, TheItemIsTheSpectrumOfTheSettings) {
    TestBump& m = Open();
    ASSERT_NE(m.Buffer(), nullptr);
    const r6600::DataCellTypeParam& p = m.Buffer()->GetItemTypeParam();
    EXPECT_EQ(p.type, r6600::DataTypeSpec);
    const r6600::SpectrumSettings* s = p.GetSettings<r6600::SpectrumSettings>();
    ASSERT_NE(s, nullptr);
    // 800 lines over 400 Hz is a spacing of 0.5 Hz; the wider range tested below keeps that
    // spacing with 1600 lines over 800 Hz.
    EXPECT_EQ(s->lines, 800);
    EXPECT_FLOAT_EQ(s->range, 400.0f);
    EXPECT_EQ(s->numAvg, 4u);
    EXPECT_FLOAT_EQ(s->highpass, 10.0f);
    EXPECT_EQ(s->overlap, 0);
    EXPECT_EQ(s->window.type, r6600::WindowExponential);
    EXPECT_FLOAT_EQ(s->window.shift, -20.0f);
    EXPECT_FLOAT_EQ(s->window.length, 1000.0f);
    EXPECT_EQ(s->unit, r6600::kUnitMmPerS) << "the unit \"none\" measures in the default unit";
    EXPECT_EQ(m.Buffer()->GetItem().body.nodeType, r6600::NodeMeasurement);
    EXPECT_EQ(m.Buffer()->GetItemId(), ScreenModulBumpTest::kItemId);
    EXPECT_TRUE(m.InValuesView());
    EXPECT_FALSE(m.IsBusy());
}

TEST_F(BumpTestModuleTest, AnUnchangedDialogKeepsTheBufferAChangedOneBuildsANewItem) {
    TestBump& m = Open();
    DataBuffer* first = m.Buffer();
    // The answer is queued first, because ESC in the idle values view opens the settings and takes
    // it within the call.
    m.answers.push_back(bump_test_settings());
    m.OnEscKey();
    // The same pointer shows that the buffer was kept, and with it any data it holds.
    EXPECT_EQ(m.Buffer(), first);

    BumpTestSettings wider = bump_test_settings();
    wider.rangeHz = 800.0f;
    m.answers.push_back(wider);
    m.OnEscKey();
    ASSERT_NE(m.Buffer(), nullptr);
    // The new item is recognised by its line count and not by a different address, since a new
    // buffer could be placed where the old one was.
    EXPECT_EQ(m.Buffer()->GetItemTypeParam().GetSettings<r6600::SpectrumSettings>()->lines, 1600);
    EXPECT_FLOAT_EQ(bump_test_settings().rangeHz, 800.0f);
    EXPECT_TRUE(m.InValuesView());
}

// The level is a percentage of the peak. With a peak of 2.0, 5 % is raised to 10 % and gives a
// threshold of 0.2, 95 % is lowered to 90 % and gives 1.8, and 40 % stays and gives 0.8. The
// percentage used is also written back to the settings.
TEST_F(BumpTestModuleTest, TheTriggerLevelIsHeldToTenToNinetyPercentAndStored) {
    struct Case {
        int32_t level;
        int32_t used;
    };
    for (const Case& c : {Case{5, 10}, Case{95, 90}, Case{40, 40}}) {
        SCOPED_TRACE(c.level);
        bump_test_settings().trigLevelPercent = c.level;
        log_ = EngineLog();
        TestBump& m = Open();
        // Set again after opening, so the level under test is in the record when the trigger is
        // set, whatever opening did with it.
        bump_test_settings().trigLevelPercent = c.level;
        SetTrigger(m, Reading(2.0));
        EXPECT_TRUE(m.InGraphView());
        // Only the spectrum measurement is counted; the value engine of the trigger setting does
        // not come from NewEngine.
        EXPECT_EQ(log_.starts, 1);
        ASSERT_EQ(log_.added.size(), 1u);
        EXPECT_EQ(log_.added[0], m.Buffer());
        EXPECT_EQ(bump_test_settings().trigLevelPercent, c.used);
        const InstrumentModule* module = instrument().GetModule(0);
        EXPECT_EQ(module->runBoard.triggerMode, 3);
        EXPECT_FLOAT_EQ(module->runBoard.thresholdLevel, float(c.used * 2.0 / 100.0));
        // Closed within the loop, because the next pass resets the log and opens another screen.
        screen_->Deactivate(true);
        screen_->DestroyWindow();
        harness_.RunUntilIdle();
        screen_.reset();
    }
}

TEST_F(BumpTestModuleTest, TheStripCountsTheHitsStillToMakeAndTheRunEndsAfterThem) {
    TestBump& m = Open();
    SetTrigger(m, Reading(1.0));
    ASSERT_TRUE(m.InGraphView());
    ASSERT_TRUE(m.IsBusy());
    // The default is four hits, so two averaged hits leave two to make.
    GiveHits(*m.Buffer(), 2, false);
    ASSERT_NE(m.MessageStrip(), nullptr);
    EXPECT_EQ(m.MessageStrip()->text, L"Make 2 hits");
    SoftKeyManager& keys = soft_key_manager();
    m.UpdateSoftKeys();
    for (int k : {6, 8, 9, 15})
        EXPECT_FALSE(keys.IsKeyEnabledAt(k)) << "busy: " << k;
    EXPECT_TRUE(keys.IsKeyEnabledAt(10)) << "stop";

    GiveHits(*m.Buffer(), 4, true);
    // The fake engine runs until the test ends it. After the complete record the test clears the
    // flag, and the module finds the run over on the next tick.
    log_.running = false;
    harness_.Advance(ScreenModulBumpTest::kSlowTimerMs);
    EXPECT_FALSE(m.IsBusy());
    EXPECT_TRUE(m.InGraphView());
    EXPECT_EQ(m.MessageStrip()->text, L"Press Start for measurement repeating");
    m.UpdateSoftKeys();
    EXPECT_EQ(keys.GetKeyCaption(6), L"Export");
    EXPECT_EQ(keys.GetKeyCaption(8), L"New\nTest");
    // Key 10, which stopped the run, stays enabled when idle; the others were off only while busy.
    for (int k : {6, 8, 9, 10, 15})
        EXPECT_TRUE(keys.IsKeyEnabledAt(k)) << "idle: " << k;
}

TEST_F(BumpTestModuleTest, NewElapsedSecondsRedrawTheGraphsHeaderWithoutNewData) {
    TestBump& m = Open();
    SetTrigger(m, Reading(1.0));
    ASSERT_TRUE(m.InGraphView());
    CGraph& g = *m.Graph();
    g.TimeLabel().SetDuration(10.0);
    m.Buffer()->SetProgressShown(true);
    m.Buffer()->SetProgressValue(3);
    // New data would redraw the whole graph on the tick and hide what is tested, so its absence is
    // a precondition.
    ASSERT_FALSE(m.Buffer()->HasNewData());
    const int redraws = g.RedrawCount();
    // The text must be missing before the tick; otherwise finding it afterwards would not show
    // that the tick drew it.
    ASSERT_EQ(g.DrawnHeaderLeft().find(L"T: 3s/10s"), std::wstring::npos);
    harness_.Advance(ScreenModulBumpTest::kSlowTimerMs);
    EXPECT_EQ(g.RedrawCount(), redraws) << "only the header";
    EXPECT_NE(g.DrawnHeaderLeft().find(L" T: 3s/10s"), std::wstring::npos);
}

// The overloaded reading has a usable value of 3.0, so only its flag can refuse it. The other has
// no flag, but any percentage of a zero peak would be a threshold of zero.
TEST_F(BumpTestModuleTest, AnOverloadOrNoPeakKeepsTheValuesViewIdle) {
    struct Case {
        const char* name;
        ValueReading reading;
    };
    for (const Case& c : {Case{"overload", Reading(3.0, 1)}, Case{"no peak", Reading(0.0)}}) {
        SCOPED_TRACE(c.name);
        log_ = EngineLog();
        TestBump& m = Open();
        SetTrigger(m, c.reading);
        EXPECT_TRUE(m.InValuesView());
        EXPECT_FALSE(m.IsBusy());
        // No start in the log shows that the measurement wasn't begun at all, and not merely that
        // the view stayed.
        EXPECT_EQ(log_.starts, 0);
        EXPECT_EQ(m.MessageStrip()->text, L"Press Start for measuring");
        if (!classic_) {
            // The start the message asks for is ENTER: the values view's first keys are the
            // record strip's (here off, with no strip).
            m.UpdateSoftKeys();
            EXPECT_TRUE(soft_key_manager().IsKeyEnabledAt(soft_keys::kEnter));
            EXPECT_NE(soft_key_manager().GetKeyCaption(0), L"START");
            EXPECT_FALSE(soft_key_manager().IsKeyEnabledAt(0));
        }
        screen_->Deactivate(true);
        screen_->DestroyWindow();
        harness_.RunUntilIdle();
        screen_.reset();
    }
}

// Button 12 changes between START and STOP with the run, while export on button 5 needs a complete
// result as well as an idle module: off before the first run, off during it, on afterwards.
TEST_F(BumpTestClassicTest, TheButtonsFollowThePhaseAndTheGraphViewHasTheKeyPanel) {
    TestBump& m = Open();
    BtnBar& bar = screen_button_bar();
    m.UpdateSoftKeys();
    EXPECT_EQ(bar.Button(12).ShownCaption(), L"START");
    EXPECT_EQ(bar.Button(2).ShownCaption(), L"New\nTest");
    EXPECT_FALSE(bar.Button(5).enabled) << "nothing to export yet";
    EXPECT_FALSE(bar.Button(1).enabled) << "no key panel in the values view";

    SetTrigger(m, Reading(1.0));
    ASSERT_TRUE(m.IsBusy());
    m.UpdateSoftKeys();
    EXPECT_EQ(bar.Button(12).ShownCaption(), L"STOP");
    for (int i = 5; i <= 9; ++i)
        EXPECT_FALSE(bar.Button(i).enabled) << i;
    // In the graph view the first button belongs to the key panel, so its caption is compared with
    // what the panel gives for this graph.
    EXPECT_EQ(bar.Button(0).ShownCaption(),
              m.KeyPanel().GetKindCaption({m.Graph(), nullptr, 0, 1}));

    GiveHits(*m.Buffer(), 4, true);
    log_.running = false;
    harness_.Advance(ScreenModulBumpTest::kSlowTimerMs);
    ASSERT_FALSE(m.IsBusy());
    m.UpdateSoftKeys();
    EXPECT_EQ(bar.Button(12).ShownCaption(), L"START");
    EXPECT_TRUE(bar.Button(5).enabled) << "a complete result can be exported";
}

// The disc wait is installed as a plain function, which can't capture the test's local directory,
// so the path is passed through this variable.
std::wstring g_disc;
std::wstring test_disc() {
    return g_disc;
}

TEST_F(BumpTestModuleTest, TheExportProposesAFreeNameAndRefusesBadAndTakenOnes) {
    test::TempDir disc;
    g_disc = test::wide(disc.path());
    set_instrument_disc_wait(&test_disc);
    // An existing directory of that name in the module directory is enough to make the name count
    // as taken.
    std::filesystem::create_directories(disc / "KT7analyser" / "taken");
    TestBump& m = Open();

    std::wstring proposed;
    std::vector<std::wstring> boxes;
    // ExportToDisc blocks in its own dialogs, so every answer is scripted before the call, in the
    // order the dialogs appear. Setting the field's text directly lets a name with a slash get as
    // far as the name check.
    const auto type = [&](const std::wstring& text, std::wstring* initial) {
        Script([this, text, initial] {
            auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost());
            ASSERT_NE(entry, nullptr) << "no name entry";
            if (initial)
                *initial = entry->Field().GetWindowText();
            entry->Field().SetWindowText(text);
            Press(ui::VK_RETURN);
        });
    };
    const auto answer = [&] {
        Script([this, &boxes] {
            auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
            ASSERT_NE(box, nullptr) << "no message box";
            boxes.push_back(box->Message());
            Press(ui::VK_RETURN);
        });
    };
    type(L"a/b", &proposed);
    answer();
    type(L"taken", nullptr);
    answer();
    // After the second refusal the entry opens once more; Esc ends the export, which must leave no
    // project behind.
    Script([this] { Press(ui::VK_ESCAPE); });
    m.ExportToDisc(m.Buffer(), ScreenModulBumpTest::kBaseName);

    // The proposal is the base name with a two-digit number, 01 being free on this disc.
    EXPECT_EQ(proposed, L"Bump Test01");
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"Invalid name.", L"Item exists"}));
    EXPECT_FALSE(std::filesystem::exists(disc / "KT7analyser" / "Bump Test01"));

    // A name that is taken by nothing: the item, named by its measurement type, is exported
    // as a project. The progress window sees the job's end on its timer.
    type(L"fine", nullptr);
    Script([this] {
        // The export job needs real time, while the window's timer runs on the harness clock, so
        // each pass sleeps and then advances one tick. The 2000 passes of 2 ms, at least 4
        // seconds, keep a job that never ends from looping here forever.
        for (int i = 0; i < 2000 && dynamic_cast<widgets::ProcessorsDlg*>(Innermost()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            harness_.Advance(widgets::ProcessorsDlg::kTickMs);
        }
    });
    m.ExportToDisc(m.Buffer(), ScreenModulBumpTest::kBaseName);
    const std::string description =
        text_to_utf8(graph_title_text(m.Buffer()->GetItemTypeParam(), true, true));
    // The export names the buffer's own item, so the description can be read here as well as in
    // the project on the disc.
    EXPECT_EQ(std::string(m.Buffer()->GetItem().GetName()), description);
    r6600::ProjectAnalyser exported;
    ASSERT_EQ(exported.Open(test::wide(disc / "KT7analyser"), L"fine", true), r6600::NoError);
    bool found = false;
    // The project may hold other items around the measurement, so both node type and name must
    // match.
    for (const auto& item : exported.GetItems())
        found = found || (item->body.nodeType == r6600::NodeMeasurement &&
                          std::string(item->GetName()) == description);
    EXPECT_TRUE(found) << "the exported item carries the description";
}

}  // namespace
