// The module screen base and the speed acquisition before a run: what a set needs, the
// detection run on a fake engine with its timer and notice, the evaluation with its pick
// lists and typed entries (limits, signs, no-numbers), the countdown, the notice keys and
// the pause key.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/record_player_port.h"
#include "engine/meas_duration_counter.h"
#include "engine/meas_engine.h"
#include "acquisition/records/record_fixture.h"
#include "acquisition/records/record_player.h"
#include "platform/ui/virtual_keys.h"
#include "processors/data_processor.h"
#include "shell/meas_status_manager.h"
#include "shell/meas_status_window.h"
#include "widgets/info_wnd.h"
#include "widgets/main_window_link.h"
#include "shell/screen_modul.h"
#include "storage/data_buffer_spec.h"
#include "storage/recording_format.h"
#include "support/fake_record_player.h"
#include "widgets/dialog_support.h"
#include "widgets/drawing_style.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/progress_bar.h"
#include "widgets/select_dlg.h"
#include "widgets/soft_key_manager.h"
#include "widgets/text_edit_dlg.h"
#include "widgets/window_bases.h"

namespace {

using r6600::DataBuffer;
using r6600::DataBufferPtr;
using r6600::DataCellTypeParam;
using r6600::ValueWithUnit;

// What the fake engines of one test did; the loop runs from Start until the test ends it.
struct EngineLog {
    int inits = 0;
    int starts = 0;
    int pauses = 0;
    int resumes = 0;
    bool running = false;
    bool paused = false;
    bool failStart = false;
    std::vector<DataBuffer*> added;
};

class FakeEngine : public MeasEngine {
  public:
    explicit FakeEngine(EngineLog& log) : log_(log) {}
    bool Init(Messages&, const std::wstring&,
              std::shared_ptr<const ProcessorInitConditions>) override {
        ++log_.inits;
        return true;
    }
    bool AddMeasurement(DataBuffer* buffer, const BufferList&, int32_t&, Messages&,
                        Messages&) override {
        log_.added.push_back(buffer);
        return true;
    }
    bool EndInitialisation(Messages&, bool) override { return true; }
    bool Start(Messages& errors) override {
        ++log_.starts;
        if (log_.failStart) {
            errors.push_back(L"no loop");
            return false;
        }
        log_.running = true;
        return true;
    }
    void Stop(bool, bool) override { log_.running = false; }
    void Pause() override {
        ++log_.pauses;
        log_.paused = true;
    }
    void Resume() override {
        ++log_.resumes;
        log_.paused = false;
    }
    bool IsLoopRunning() const override { return log_.running; }
    bool IsPaused() const override { return log_.paused; }

  private:
    EngineLog& log_;
};

// A module as the concrete ones behave: its start prepares the speed values, its timer
// watches the loop's end, and the end of a detection run finishes it.
class TestModule : public ScreenModul {
  public:
    explicit TestModule(EngineLog& log) : log_(log) {}

    SpeedAcquisition::Items items;
    bool speedRequired = false;
    bool askForSpeed = false;
    bool linearSpeed = false;
    ValueWithUnit preset;
    bool prepareResult = false;
    // The real runs started, with the values they got.
    std::vector<std::pair<AcquiredValue, AcquiredValue>> runs;
    int applied = 0;

    void OnInit() override { ScreenModul::OnInit(); }
    void Deactivate(bool) override {}
    std::wstring GetTitle() override { return L"module"; }
    void FillKeys(ScreenKeys&) override {}
    void UpdateInfoLine() override {}

    void StartMeasurement(bool speedReady) override {
        if (!speedReady) {
            prepareResult =
                PrepareSpeedValues(items, speedRequired, askForSpeed, linearSpeed, preset);
            if (prepareResult)
                return;
        }
        runs.emplace_back(SpeedValue(), LineFrequencyValue());
    }
    void MeasurementStopped() override {
        if (IsAcquiringSpeed())
            FinishSpeedAcquisition();
    }
    void ApplySpeedValues() override { ++applied; }

  protected:
    std::unique_ptr<MeasEngine> NewEngine() override {
        return std::make_unique<FakeEngine>(log_);
    }
    void OnTimer(uint32_t id) override {
        if (id == kMeasTimer && engine && !engine->IsLoopRunning()) {
            KillTimer(kMeasTimer);
            MeasurementStopped();
        }
    }

  private:
    EngineLog& log_;
};

DataCellTypeParam cell_of_type(r6600::DataType type) {
    DataCellTypeParam p;
    p.SetDataType(type, 0, true);
    return p;
}

class ModuleScreenTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, 1);
        instrument_globals().speedUnit = 14;  // RPM
        // Input 0 a velocity sensor, input 1 a current clamp.
        r6600::AcSensorSettings velocity;
        velocity.unit = r6600::kUnitMmPerS;
        instrument().SetInputRecord(0, &velocity);
        r6600::AcSensorSettings clamp;
        clamp.unit = r6600::kUnitAmpere;
        instrument().SetInputRecord(1, &clamp);
    }
    void TearDown() override {
        MeasStatusManager::DestroyGlobal();
        module_.reset();
        items_.clear();
        MeasDurationCounter::Global().Reset();
        instrument().InitCnt(1, 0);
        test::DialogTest::TearDown();
    }

    TestModule& NewModule() {
        module_ = std::make_unique<TestModule>(log_);
        EXPECT_TRUE(module_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *module_;
    }
    DataBuffer* AddItem(const DataCellTypeParam& p) {
        items_.emplace_back(p, int32_t(items_.size() + 1));
        module_->items.push_back(items_.back().Get());
        return items_.back().Get();
    }
    // A motor-current item of three phases from input 1 on, speed and line frequency left
    // to detection.
    DataBuffer* AddMotorCurrentItem() {
        DataCellTypeParam p = cell_of_type(r6600::DataTypeMcsa);
        auto* s = p.GetSettings<r6600::McsaSettings>();
        s->channel = 1;
        s->threePhase = false;
        return AddItem(p);
    }

    // The next text entry gets the text and OK (its title noted).
    void TypeNext(std::wstring text, std::wstring* title = nullptr, std::wstring* hint = nullptr) {
        Script([this, text, title, hint] {
            auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost());
            ASSERT_NE(entry, nullptr);
            if (title != nullptr)
                *title = entry->Title();
            (void)hint;
            entry->Field().SetWindowText(text);
            harness_.Key(ui::VK_RETURN);
        });
    }
    void CancelNext() { Script([this] { harness_.Key(ui::VK_ESCAPE); }); }
    // The next message box is noted ("title|message") and answered with OK.
    void AnswerBoxNext() {
        Script([this] {
            auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
            ASSERT_NE(box, nullptr);
            boxes_.push_back(box->Title() + L"|" + box->Message());
            box->EndModalLoop(int(widgets::kMsgOk));
        });
    }
    // The next pick list: its rows noted, then the row chosen (an index beyond the rows:
    // OK without a choice; negative: cancelled).
    void PickNext(int row, std::function<void()> alsoInside = {}) {
        Script([this, row, alsoInside] {
            auto* pick = dynamic_cast<widgets::DlgSelectSpeed*>(Innermost());
            ASSERT_NE(pick, nullptr);
            pickTitles_.push_back(pick->title);
            if (alsoInside)
                alsoInside();
            if (row < 0) {
                harness_.Key(ui::VK_ESCAPE);
                return;
            }
            pick->selection = row;
            pick->EndModalLoop(1);
        });
    }

    // The detection run's loop ends with the readings: a speed (Hz) into the speed cell,
    // and into the spectra a 1:2:1 peak at peakHz.
    void EndDetection(double speedHz, double peakHz, int32_t status = 0) {
        for (DataBuffer* cell : log_.added) {
            cell->Lock();
            r6600::DataRecordHeader header;
            header.SetSpeed(speedHz);
            header.SetStatus(status);
            if (auto* spec = dynamic_cast<r6600::DataBufferSpec*>(cell)) {
                spec->SetLength(800);
                std::fill(spec->amplitude.begin(), spec->amplitude.end(), 0.0);
                const auto at = size_t(peakHz);
                spec->amplitude[at - 1] = 1.0;
                spec->amplitude[at] = 2.0;
                spec->amplitude[at + 1] = 1.0;
            }
            cell->AppendRecord(header, true, false);
            cell->Unlock();
        }
        log_.running = false;
    }
    bool DetectionTimerRuns(int interval) const {
        for (const auto& t : harness_.LiveTimers())
            if (t.window == module_->Handle() && t.id == 2 && t.interval_ms == interval)
                return true;
        return false;
    }

    EngineLog log_;
    std::unique_ptr<TestModule> module_;
    std::vector<DataBufferPtr> items_;
    std::vector<std::wstring> boxes_;
    std::vector<std::wstring> pickTitles_;
};

// --- Preparing the values -------------------------------------------------------------------

TEST_F(ModuleScreenTest, SetThatNeedsNothingStartsAtOnceWithEmptyValues) {
    TestModule& m = NewModule();
    AddItem(cell_of_type(r6600::DataTypeSpec));
    m.SetSpeedValue(AcquiredValue(ValueWithUnit(3.0, r6600::kUnitHz), true));
    m.StartMeasurement(false);
    EXPECT_FALSE(m.prepareResult);
    ASSERT_EQ(m.runs.size(), 1u);
    EXPECT_FALSE(m.runs[0].first.HasUnit());
    EXPECT_FALSE(m.runs[0].second.HasUnit());
    EXPECT_EQ(m.applied, 1);
    EXPECT_EQ(log_.inits, 0) << "no detection run";
}

TEST_F(ModuleScreenTest, PresetInSpeedUnitsIsUsedButInTheWrongKindCountsAsMissing) {
    TestModule& m = NewModule();
    AddItem(cell_of_type(r6600::DataTypeTevra));
    m.preset = ValueWithUnit(1500.0, r6600::kUnitRpm);
    m.StartMeasurement(false);
    EXPECT_FALSE(m.prepareResult);
    ASSERT_EQ(m.runs.size(), 1u);
    EXPECT_EQ(m.runs[0].first.GetValue(), 1500.0);
    EXPECT_TRUE(m.runs[0].first.GetUnit() == r6600::kUnitRpm);
    EXPECT_EQ(log_.inits, 0);

    // In m/s while the speed is rotational: the Tevra item needs a speed, typed here.
    m.runs.clear();
    m.askForSpeed = true;
    m.preset = ValueWithUnit(3.0, r6600::kUnitMPerS);
    std::wstring title;
    TypeNext(L"-25", &title);
    m.StartMeasurement(false);
    EXPECT_EQ(title, L"Enter speed [RPM]");
    ASSERT_EQ(m.runs.size(), 1u);
    EXPECT_EQ(m.runs[0].first.GetValue(), 25.0) << "the sign is dropped";
    EXPECT_TRUE(m.runs[0].first.GetUnit() == r6600::kUnitRpm);
    EXPECT_FALSE(m.runs[0].first.detected);
}

TEST_F(ModuleScreenTest, TypedSpeedIsCheckedAgainstItsLimitInTheEntryUnit) {
    TestModule& m = NewModule();
    struct Case {
        bool linear;
        std::vector<std::wstring> typed;  // the last one is accepted
        std::wstring error;               // of the first, when refused
        double stored;
    };
    const std::vector<Case> cases{
        {false, {L"60000"}, L"", 60000.0},
        {false, {L"3000001", L"1500"}, L"Error|Speed: must be less or equal to 3000000.000 RPM",
         1500.0},
        {true, {L"1001", L"1000"}, L"Error|Enter linear speed: must be less or equal to 1000.000 m/s",
         1000.0},
        {false, {L"nan"}, L"", 0.0},
        {false, {L"inf"}, L"", 0.0},
        {false, {L"0x10"}, L"", 0.0},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        for (size_t i = 0; i < c.typed.size(); ++i) {
            TypeNext(c.typed[i]);
            if (i + 1 < c.typed.size())
                AnswerBoxNext();
        }
        AcquiredValue value;
        ASSERT_TRUE(EnterSpeedValue(SpeedKind::Speed, c.linear, value, true)) << c.typed[0];
        EXPECT_EQ(value.GetValue(), c.stored) << c.typed[0];
        EXPECT_TRUE(std::isfinite(value.GetValue()));
        EXPECT_TRUE(value.GetUnit() == (c.linear ? r6600::kUnitMPerS : r6600::kUnitRpm));
        if (c.error.empty())
            EXPECT_TRUE(boxes_.empty()) << c.typed[0];
        else
            EXPECT_EQ(boxes_, std::vector<std::wstring>{c.error}) << c.typed[0];
    }
    EXPECT_EQ(harness_.PendingScripts(), 0u);
    (void)m;
}

TEST_F(ModuleScreenTest, CancelledEntryLeavesTheValueAsTheCallerSetIt) {
    NewModule();
    AcquiredValue value(ValueWithUnit(7.0, r6600::kUnitHz), false);
    CancelNext();
    EXPECT_FALSE(EnterSpeedValue(SpeedKind::LineFrequency, false, value, true));
    EXPECT_EQ(value.GetValue(), 7.0);
}

// --- The detection run ------------------------------------------------------------------------

TEST_F(ModuleScreenTest, MotorCurrentDetectionRunsAndStartsTheRealRunWithThePickedValues) {
    TestModule& m = NewModule();
    AddMotorCurrentItem();
    m.StartMeasurement(false);
    EXPECT_TRUE(m.prepareResult);
    ASSERT_TRUE(m.IsAcquiringSpeed());
    EXPECT_TRUE(DetectionTimerRuns(125));
    ASSERT_EQ(log_.added.size(), 2u) << "the speed cell, then the line-frequency cell";
    EXPECT_EQ(log_.added[0]->GetItemTypeParam().type, r6600::DataTypeSpeed);
    EXPECT_EQ(log_.added[1]->GetItemTypeParam().type, r6600::DataTypeSpec);
    const auto* line = log_.added[1]->GetItemTypeParam().GetSettings<r6600::SpectrumSettings>();
    EXPECT_EQ(line->channel, 1) << "the item's current input";
    EXPECT_EQ(line->lines, 800);
    EXPECT_TRUE(line->unit == r6600::kUnitAmpere);
    const widgets::CNotifyWnd* notice = m.GetSpeedAcquisition()->Notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Text(), L"Line Frequency and Speed Detection");
    EXPECT_GT(notice->GetNormalRect().top, r6600::screen_area().top +
                                               r6600::screen_area().height / 2)
        << "at the bottom";
    EXPECT_TRUE(m.runs.empty());

    harness_.Advance(125);
    EXPECT_TRUE(m.IsAcquiringSpeed()) << "the loop still runs";

    // The loop ends: the line frequency's peak is picked, the speed was measured.
    PickNext(0);
    EndDetection(25.0, 50.0);
    harness_.Advance(125);
    EXPECT_FALSE(m.IsAcquiringSpeed());
    EXPECT_EQ(pickTitles_, std::vector<std::wstring>{L"Line frequency entry required [Hz]"});
    ASSERT_EQ(m.runs.size(), 1u);
    EXPECT_NEAR(m.runs[0].second.GetValue(), 50.0, 1e-9);
    EXPECT_TRUE(m.runs[0].second.detected);
    EXPECT_EQ(m.runs[0].first.GetValue(), 25.0);
    EXPECT_TRUE(m.runs[0].first.GetUnit() == r6600::kUnitHz);
    EXPECT_TRUE(m.runs[0].first.detected);
    EXPECT_FALSE(m.HasEngine());
    EXPECT_FALSE(DetectionTimerRuns(125));
    EXPECT_EQ(log_.starts, 1);
}

TEST_F(ModuleScreenTest, EndOfRunPostedWhileAPickListIsOpenStartsOneRun) {
    TestModule& m = NewModule();
    AddMotorCurrentItem();
    m.StartMeasurement(false);
    ASSERT_TRUE(m.IsAcquiringSpeed());
    // While the pick list is open the timer ticks and the engine's end arrives as well.
    PickNext(0, [&] {
        harness_.Advance(300);
        m.MeasurementStopped();
    });
    PickNext(0);  // a second evaluation would open this one
    EndDetection(25.0, 50.0);
    harness_.Advance(125);
    EXPECT_EQ(pickTitles_.size(), 1u) << "evaluated once";
    EXPECT_EQ(m.runs.size(), 1u);
    EXPECT_EQ(harness_.PendingScripts(), 1u);
    m.MeasurementStopped();
    EXPECT_EQ(m.runs.size(), 1u) << "a late end does nothing";
}

TEST_F(ModuleScreenTest, SpeedThatCouldNotBeMeasuredLeadsToTheEntry) {
    TestModule& m = NewModule();
    AddMotorCurrentItem();
    m.StartMeasurement(false);
    ASSERT_TRUE(m.IsAcquiringSpeed());
    PickNext(0);
    AnswerBoxNext();
    std::wstring title;
    TypeNext(L"1200", &title);
    EndDetection(0.0, 50.0);
    harness_.Advance(125);
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"|Speed could not be measured"});
    EXPECT_EQ(title, L"Enter speed [RPM]");
    ASSERT_EQ(m.runs.size(), 1u);
    EXPECT_EQ(m.runs[0].first.GetValue(), 1200.0);
    EXPECT_FALSE(m.runs[0].first.detected);
}

TEST_F(ModuleScreenTest, PickListWithoutChoiceAsksAndCancelStartsNothing) {
    TestModule& m = NewModule();
    AddMotorCurrentItem();
    m.StartMeasurement(false);
    ASSERT_TRUE(m.IsAcquiringSpeed());
    PickNext(5);  // beyond the peaks: OK without a chosen peak
    std::wstring title;
    Script([&] {
        auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost());
        ASSERT_NE(entry, nullptr);
        title = entry->Title();
        harness_.Key(ui::VK_ESCAPE);
    });
    EndDetection(25.0, 50.0);
    harness_.Advance(125);
    EXPECT_EQ(title, L"Enter line frequency [Hz]");
    EXPECT_FALSE(m.IsAcquiringSpeed());
    EXPECT_TRUE(m.runs.empty()) << "the line frequency stays without unit";
    EXPECT_EQ(harness_.PendingScripts(), 0u);
}

TEST_F(ModuleScreenTest, FailedStartOfTheDetectionIsReportedAndLeavesTheScreenIdle) {
    TestModule& m = NewModule();
    AddMotorCurrentItem();
    log_.failStart = true;
    AnswerBoxNext();
    m.StartMeasurement(false);
    EXPECT_TRUE(m.prepareResult);
    EXPECT_FALSE(m.IsAcquiringSpeed());
    EXPECT_FALSE(m.HasEngine());
    EXPECT_FALSE(DetectionTimerRuns(125));
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"Speed and line frequency could not be detected|no loop"});
}

TEST_F(ModuleScreenTest, SpeedDetectionUsesDisplacementInputWhenNoVelocityInputExists) {
    NewModule();
    r6600::AcSensorSettings probe;
    probe.unit = r6600::kUnitMicrometre;
    instrument().SetInputRecord(0, &probe);
    DataCellTypeParam p = cell_of_type(r6600::DataTypeTevra);
    for (int32_t units : {0, 1}) {
        instrument_globals().unitsType = units;
        items_.clear();
        module_->items.clear();
        AddItem(p);
        SpeedAcquisition acquisition;
        acquisition.Setup(module_->items, false, false, false, ValueWithUnit());
        const std::vector<DataBuffer*> cells = acquisition.GetDetectionCells();
        ASSERT_EQ(cells.size(), 1u);
        const auto* s = cells[0]->GetItemTypeParam().GetSettings<r6600::SpectrumSettings>();
        EXPECT_TRUE(s->unit == (units == 1 ? r6600::kUnitMil : r6600::kUnitMicrometre)) << units;
        EXPECT_EQ(s->channel, 0);
        EXPECT_EQ(s->range, 800.0f);
        EXPECT_EQ(acquisition.Notice()->Text(), L"Speed Detection");
    }
}

// --- Record sources ------------------------------------------------------------------------

// A record that has been played up to a frame (or stands at its start), or to its end.
std::unique_ptr<test::FakeRecordPlayer> played_record(int64_t read, bool finished) {
    auto player = std::make_unique<test::FakeRecordPlayer>(L"rec", L"one", 100, 0, nullptr);
    player->enabled = {1, 1, 1, 1};
    player->readPosition = read;
    player->atOpenedPosition = read == 0;
    player->finished = finished;
    return player;
}

TEST_F(ModuleScreenTest, RecordStartModeComesFromTheSettingOrTheQuestion) {
    TestModule& m = NewModule();
    InstrumentModule& module = *instrument().GetModule(0);
    struct Case {
        int64_t read;        // the player's position
        bool finished;       // the replay ran to the record's end
        bool continueRun;
        int32_t setting;     // "rec play start"
        uint32_t answer;     // to the question (0: none asked)
        int32_t mode;
    };
    const std::vector<Case> cases{
        {0, false, false, 1, 0, 7},  // at its start: nothing to choose
        {50, true, false, 3, 0, 7},  // played to its end: nothing to ask either
        {50, false, true, 1, 0, 0},
        {50, false, false, 1, 0, 1},
        {50, false, false, 2, 0, 2},
        {50, false, false, 3, widgets::kMsgCustomF5, 2},
        {50, false, false, 3, widgets::kMsgCustomF4, 1},
        {50, false, false, 3, widgets::kMsgCustomF6, 0},
    };
    for (const Case& c : cases) {
        module.SetRecordSource(played_record(c.read, c.finished));
        module.recordStartMode = 7;
        instrument_globals().recPlayStart = c.setting;
        std::wstring title;
        if (c.answer != 0) {
            Script([&] {
                auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
                ASSERT_NE(box, nullptr);
                title = box->Title();
                box->EndModalLoop(int(c.answer));
            });
        }
        m.ChooseSourceStartMode(c.continueRun);
        EXPECT_EQ(module.recordStartMode, c.mode) << c.setting << " " << c.answer;
        EXPECT_EQ(title, c.answer != 0 ? L"Record Analysis Start" : L"");
    }
    module.SetHardwareSource();
    EXPECT_EQ(harness_.PendingScripts(), 0u);
}

// --- Record-preview strip ------------------------------------------------------------------

TEST_F(ModuleScreenTest, StripGoesAtTheTopWhileARecordPlaysAndKeepsItsSelection) {
    TestModule& m = NewModule();
    drawing_style().Metrics.recordPreviewStripHeight = 60;
    ui::Window content;
    ASSERT_TRUE(content.Create(widgets::kPlainWindowClass, L"", ui::WS_VISIBLE, gfx::Rect(0, 0, 10, 10), &m, 1));
    const gfx::Rect area = m.GetContentRect();
    ASSERT_FALSE(area.IsEmpty());

    // No record source: no strip, the content takes the whole area.
    m.ShowLayer(&content, gfx::Rect());
    EXPECT_EQ(m.GetLayer(), nullptr);
    EXPECT_EQ(content.GetNormalRect(), area);
    m.RebuildLayer();  // nothing to rebuild

    if (!test::have_python())
        GTEST_SKIP() << "no python3 to write the record";
    test::TempDir dir;
    test::RecordShape shape;
    ASSERT_TRUE(test::make_record(dir.path(), "rec", shape));
    auto player = std::make_unique<records::RecordPlayer>();
    ASSERT_TRUE(player->Open(dir.Wide(""), L"rec", true));
    records::RecordPlayer* raw = player.get();
    instrument().GetModule(0)->SetRecordSource(std::move(player));

    m.ShowLayer(&content, gfx::Rect());
    ASSERT_NE(m.GetLayer(), nullptr);
    EXPECT_EQ(m.GetLayerWindow(), m.GetLayer());
    EXPECT_EQ(m.GetLayer()->GetNormalRect(),
              gfx::Rect(area.left, area.top, area.right, area.top + 60));
    EXPECT_EQ(content.GetNormalRect(), gfx::Rect(area.left, area.top + 60, area.right, area.bottom));
    EXPECT_FALSE(m.IsLayerSelected());

    // A given area; the selected strip stays selected when it is placed again.
    m.GetLayer()->SetSelected(true, true);
    const gfx::Rect given(10, 20, 300, 400);
    EXPECT_EQ(m.PlaceLayer(given), gfx::Rect(10, 80, 300, 400));
    ASSERT_NE(m.GetLayer(), nullptr);
    EXPECT_EQ(m.GetLayer()->GetNormalRect(), gfx::Rect(10, 20, 300, 80));
    EXPECT_TRUE(m.IsLayerSelected());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (raw->GetPreview().IsLoading() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int32_t draws = m.GetLayer()->OverviewDrawCount();
    m.RebuildLayer();
    EXPECT_GT(m.GetLayer()->OverviewDrawCount(), draws);

    m.ShowLayer(nullptr, gfx::Rect());
    EXPECT_EQ(m.GetLayer(), nullptr);
    instrument().GetModule(0)->SetHardwareSource();
}

// Placing the strip and redrawing a double-buffered content: without a record source the
// content takes the whole area and its back buffer is drawn at once; a null content only
// takes the strip away.
class DrawCountingContent : public widgets::CWndDoubleBuffer {
  public:
    int draws = 0;

  protected:
    void DrawBuffer(gfx::DrawContext*) override { ++draws; }
};

TEST_F(ModuleScreenTest, ShowLayerAndRedrawPlacesTheContentAndDrawsItsBuffer) {
    TestModule& m = NewModule();
    DrawCountingContent content;
    ASSERT_TRUE(content.CreateChild(&m, gfx::Rect(0, 0, 10, 10), 1));
    const int before = content.draws;
    m.ShowLayerAndRedraw(&content, gfx::Rect());
    EXPECT_EQ(m.GetLayer(), nullptr);
    EXPECT_EQ(content.GetNormalRect(), m.GetContentRect());
    EXPECT_EQ(content.draws, before + 1);
    m.ShowLayerAndRedraw(nullptr, gfx::Rect());
    EXPECT_EQ(m.GetLayer(), nullptr);
}

// --- Countdown, notices, pause -------------------------------------------------------------------

class TimedReading : public DataProcessor {
  public:
    bool IsDependentOn(const DataProcessor&) override { return false; }
    void FreeRunData() override {}
    bool AttachBuffer(r6600::DataBuffer*, int32_t&, Messages&, Messages&) override { return true; }
    bool SetupRun(const void*) override { return true; }
    void Rearm() override {}
    void SetTotal(double total) { totalSeconds = total; }
};

TEST_F(ModuleScreenTest, CountdownSitsOverAQuarterOfTheLastStatusField) {
    TestModule& m = NewModule();
    m.ShowMeasCountDown();
    EXPECT_EQ(m.CountDown(), nullptr) << "no timed reading";

    MeasDurationCounter& counter = MeasDurationCounter::Global();
    TimedReading reading;
    const int device = 0;
    reading.SetTotal(0.3);
    counter.Reset();
    counter.Offer(&reading, &device, 0.0);
    counter.Start();
    m.ShowMeasCountDown();
    ASSERT_NE(m.CountDown(), nullptr);
    EXPECT_EQ(m.CountDown()->Text(), L"0s/1s");
    gfx::Rect field;
    m.StatusBar().GetFieldRect(m.StatusBar().LastFieldIndex(), field);
    const gfx::Rect bar = m.CountDown()->GetNormalRect();
    EXPECT_EQ(bar.left, field.left);
    EXPECT_EQ(bar.top, field.top);
    EXPECT_EQ(bar.Width(), field.Width() / 4);
    EXPECT_EQ(bar.bottom, field.bottom);
    EXPECT_EQ(m.CountDown()->GetParent(), &m.StatusBar());

    counter.Reset();
    m.ShowMeasCountDown();
    EXPECT_EQ(m.CountDown(), nullptr) << "the old one goes in any case";
}

TEST_F(ModuleScreenTest, NoticeKeysAreContinueStopEnterAndEscOnly) {
    TestModule& m = NewModule();
    EXPECT_FALSE(m.SetNoticeKeys()) << "no status manager";
    MeasStatusManager* manager = MeasStatusManager::CreateGlobal(&m.StatusBar(), false, false);
    EXPECT_FALSE(m.SetNoticeKeys()) << "no notice";
    manager->ShowNotice(L"Check the sensor");
    ASSERT_TRUE(m.SetNoticeKeys());
    SoftKeyManager& keys = soft_key_manager();
    for (int k = 0; k < 19; ++k) {
        const bool on = k == 0 || k == 1 || k == 10 || k == 15;
        EXPECT_EQ(keys.IsKeyEnabledAt(k), on) << k;
    }
    EXPECT_EQ(keys.GetKeyCaption(0), L"Continue");
    EXPECT_EQ(keys.GetKeyCaption(1), L"Stop\nMeas");
    EXPECT_EQ(keys.GetCallbackAt(0), m.CloseNoticesAction());
    EXPECT_EQ(keys.GetCallbackAt(15), m.CloseNoticesAction());
    EXPECT_EQ(keys.GetCallbackAt(1), &m.escAction);
    EXPECT_EQ(keys.GetCallbackAt(10), &m.escAction);

    EXPECT_TRUE(m.CloseNotices());
    EXPECT_FALSE(manager->HasNotification());
    EXPECT_FALSE(m.CloseNotices());

    // Closing the notices without an answer: the notice goes, the run goes on.
    manager->ShowNotice(L"Check the sensor");
    m.CloseStatusNotices();
    EXPECT_FALSE(manager->HasNotification());
    m.CloseStatusNotices();
}

TEST_F(ModuleScreenTest, StatusWindowsAreInformationWindowsOfTheMainWindow) {
    const MeasStatusWindowFactory factory = info_window_status_factory();
    const gfx::FontPtr font = drawing_style().Fonts[3];
    std::unique_ptr<MeasStatusWindow> status = factory({500, 400, 700, 460}, font, font);
    ASSERT_NE(status, nullptr);
    widgets::InfoWnd* shown = nullptr;
    for (ui::Window* child : recMain_.Children())
        if (auto* info = dynamic_cast<widgets::InfoWnd*>(child))
            shown = info;
    ASSERT_NE(shown, nullptr);
    status->SetTitle(L"A");
    status->SetLine1(L"Measuring");
    status->Show(true);
    status->Draw();
    EXPECT_EQ(shown->Line1(), L"A: Measuring");
    EXPECT_TRUE(shown->IsWindowVisible());
    status.reset();
    for (ui::Window* child : recMain_.Children())
        EXPECT_EQ(dynamic_cast<widgets::InfoWnd*>(child), nullptr) << "destroyed with it";

    set_main_window(nullptr);
    EXPECT_EQ(factory({0, 0, 10, 10}, font, font), nullptr);
    set_main_window(&recMain_);
}

TEST_F(ModuleScreenTest, SpaceTogglesPauseAndIsNeverConsumed) {
    TestModule& m = NewModule();
    EXPECT_FALSE(m.OnSpaceKey()) << "without an engine: nothing";
    m.SetEngine(std::make_unique<FakeEngine>(log_));
    EXPECT_FALSE(m.OnSpaceKey());
    EXPECT_TRUE(log_.paused);
    EXPECT_FALSE(m.OnSpaceKey());
    EXPECT_FALSE(log_.paused);
    EXPECT_EQ(log_.pauses, 1);
    EXPECT_EQ(log_.resumes, 1);
    EXPECT_TRUE(m.CanExitOnRequest());
}

TEST_F(ModuleScreenTest, InvalidTachoPulsesRefuseTheStart) {
    TestModule& m = NewModule();
    EXPECT_TRUE(m.CheckDevicesReady());
    r6600::TachoSensorSettings tacho;
    tacho.pulsesPerRevolution = 2.5;
    instrument().SetTachoRecord(0, &tacho);
    AnswerBoxNext();
    EXPECT_FALSE(m.CheckDevicesReady());
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"Tacho pulses per rotation invalid value.|"});
}

}  // namespace
