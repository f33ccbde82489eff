// The analyser screen's measurement run on a fake engine: manual values, the start, timer 2
// and the end of a run, the teardown when the project closes during a run, the interval
// trigger of a run-up, START NEXT, and ENTER and ESC on the graph page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "analyser_support.h"
#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "core/filetime.h"
#include "engine/meas_engine.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "modules/screen_modul_analyser.h"
#include "params/cell_settings.h"
#include "params/meas_enums.h"
#include "shell/meas_status_manager.h"
#include "storage/data_buffer.h"
#include "storage/interval_trigger.h"
#include "storage/project_analyser.h"
#include "system/app_paths.h"
#include "system/current_module.h"
#include "system/program_log.h"
#include "system/runup_global_settings.h"
#include "texts/message_texts.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

namespace fs = std::filesystem;
using r6600::DataBuffer;

using test::EngineLog;
using test::FakeEngine;

using TestAnalyser = test::AnalyserWithEngine<FakeEngine, EngineLog>;

class AnalyserRunTest : public test::DialogTest {
  protected:
    void SetUp() override {
        // The program log takes the log sink when first used (the engine's close): made
        // first, so the fixture's sink catches the lines.
        (void)ProgramLog();
        test::DialogTest::SetUp();
        UseSoftKeys();
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, 1);
        instrument().GetModule(0)->SetDemoSource(L"none.txt");
        CurrentModuleId = 1;
        fs::create_directories(Narrow(app_paths().analyser_dir));
        trend_state().trendMode = 0;
    }
    void TearDown() override {
        screen_.reset();
        MeasStatusManager::DestroyGlobal();
        r6600::IntervalTrigger::Global().Setup(false, 0, 0, false);
        runup_global_settings() = RunupGlobalSettings();
        instrument().InitCnt(1, 0);
        test::DialogTest::TearDown();
    }
    static fs::path Narrow(const std::wstring& path) {
        return fs::path(std::string(path.begin(), path.end()));
    }

    // A flat project: its root a place with the given measurements; continuous saving on
    // the place when asked.
    void MakeProject(const std::wstring& name, const std::vector<r6600::DataCellTypeParam>& cells,
                     bool savesContinuously = false, std::wstring directory = {}) {
        if (directory.empty())
            directory = app_paths().analyser_dir;
        fs::create_directories(Narrow(directory));
        r6600::ProjectItem root;
        root.MakeDefaultPlace();
        root.id = 1;
        root.SetName("place", 0);
        root.body.sensorBlock.routeTrigMode = savesContinuously ? 1 : 0;
        ASSERT_EQ(r6600::ProjectAnalyser::CreateProject(directory, name, root), r6600::NoError);
        r6600::ProjectAnalyser p;
        ASSERT_EQ(p.Open(directory, name, false), r6600::NoError);
        int n = 0;
        for (const r6600::DataCellTypeParam& cell : cells) {
            r6600::ProjectItem* out = nullptr;
            ASSERT_EQ(p.AddItem(out, 1, 0, "m" + std::to_string(++n), true), r6600::NoError);
            r6600::ProjectItem copy = *out;
            copy.body.cell.typeParam = cell;
            ASSERT_EQ(p.UpdateItem(copy, true), r6600::NoError);
        }
        ASSERT_EQ(p.Save(), r6600::NoError);
    }
    static r6600::DataCellTypeParam manual_value() {
        r6600::DataCellTypeParam p;
        p.type = r6600::DataTypeWideband;
        p.LoadDefaultSettings();
        p.subtype = r6600::SubtypeManualEntry;
        return p;
    }
    static r6600::DataCellTypeParam overall() {
        r6600::DataCellTypeParam p;
        p.type = r6600::DataTypeWideband;
        p.LoadDefaultSettings();
        return p;
    }
    static r6600::DataCellTypeParam spectrum() {
        r6600::DataCellTypeParam p;
        p.type = r6600::DataTypeSpec;
        p.LoadDefaultSettings();
        p.GetSettings<r6600::SpectrumSettings>()->lines = 400;
        p.GetSettings<r6600::SpectrumSettings>()->range = 1000.0f;
        return p;
    }
    TestAnalyser& Open(const std::wstring& project) {
        screen_ = std::make_unique<TestAnalyser>(log_);
        screen_->SetArgument(project);
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *screen_;
    }
    // The next text entry gets the text and OK; its title is noted.
    void TypeNext(std::wstring text) {
        Script([this, text] {
            auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost());
            ASSERT_NE(entry, nullptr);
            titles_.push_back(entry->Title());
            entry->Field().SetWindowText(text);
            harness_.Key(ui::VK_RETURN);
        });
    }
    // The next message box is noted and answered with answer.
    void AnswerBoxNext(uint32_t answer = widgets::kMsgOk) {
        Script([this, answer] {
            auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
            ASSERT_NE(box, nullptr);
            boxes_.push_back(box->Message());
            box->EndModalLoop(int(answer));
        });
    }

    EngineLog log_;
    std::unique_ptr<TestAnalyser> screen_;
    std::vector<std::wstring> titles_;
    std::vector<std::wstring> boxes_;
};

TEST_F(AnalyserRunTest, ManualValuesAcceptFiniteDecimalsOnlyAndStartNoEngine) {
    MakeProject(L"Manual", {manual_value()});
    TestAnalyser& s = Open(L"Manual");
    ASSERT_NE(s.Project().GetActualSet(), nullptr);
    for (const wchar_t* refused : {L"abc", L"nan", L"inf"}) {
        TypeNext(refused);
        AnswerBoxNext();
    }
    TypeNext(L"12.5");
    s.StartMeasurement(false);
    harness_.RunUntilIdle();
    EXPECT_EQ(boxes_, (std::vector<std::wstring>(3, L"invalid value")));
    ASSERT_EQ(titles_.size(), 4u);
    EXPECT_EQ(titles_[0], L"Enter value [mm/s]");
    EXPECT_EQ(log_.inits, 0) << "a manual-only set makes no engine";
    EXPECT_FALSE(s.IsBusy());
    std::vector<DataBuffer*> set;
    s.Project().GetSelectedMeasurements(set);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0]->GetAppendedCount(), 1);
    EXPECT_DOUBLE_EQ(set[0]->GetReadingValue(), 12.5);
    EXPECT_TRUE(s.Project().HasMeasuredData());
}

TEST_F(AnalyserRunTest, RunEndsOnTimerTwoAndStartNextRegistersAgainWithoutQuestions) {
    MakeProject(L"Run", {spectrum(), spectrum()});
    TestAnalyser& s = Open(L"Run");
    ASSERT_NE(s.GraphPage(), nullptr);
    EXPECT_TRUE(s.OnEnterKey());
    EXPECT_TRUE(LogHas(L"Starting meas"));
    ASSERT_TRUE(s.IsBusy());
    EXPECT_EQ(log_.added.size(), 2u);
    EXPECT_NE(MeasStatusManager::Global(), nullptr);

    EXPECT_TRUE(s.OnEscKey());  // STOP
    harness_.Advance(125);
    harness_.RunUntilIdle();
    EXPECT_TRUE(LogHas(L"Meas stopped"));
    EXPECT_FALSE(s.IsBusy());
    EXPECT_EQ(MeasStatusManager::Global(), nullptr);
    s.MeasurementStopped();  // the posted end once more changes nothing

    s.StartMeasurement(true);
    harness_.RunUntilIdle();
    EXPECT_TRUE(s.IsBusy());
    EXPECT_EQ(log_.inits, 2);
    EXPECT_EQ(log_.added.size(), 4u);
    EXPECT_TRUE(boxes_.empty());
    s.StopMeasurement();
    harness_.Advance(125);
    harness_.RunUntilIdle();
    EXPECT_FALSE(s.IsBusy());

    // ESC on the actual page of a flat project closes it and lists the projects.
    EXPECT_TRUE(s.OnEscKey());
    harness_.RunUntilIdle();
    EXPECT_EQ(s.Project().GetActualTree(), nullptr);
    ASSERT_NE(s.MainList(), nullptr);
    EXPECT_EQ(s.MainList()->GetDlgCtrlID(), AnalyserProjects::kProjectListId);
}

// A reading of the buffer with that status word and speed, as a processor stores one.
void store_reading(DataBuffer& buffer, int32_t status, double speed) {
    r6600::DataRecordHeader header;
    header.SetItemId(buffer.GetItemId());
    header.SetRecordTime(r6600::local_time_now());
    header.SetDataLength(buffer.GetItemTypeParam().GetDataLength());
    header.SetStatus(status);
    header.SetSpeed(speed);
    buffer.Lock();
    buffer.SetReadingValue(1.0);
    ASSERT_TRUE(buffer.AppendRecord(header, true, false));
    buffer.Unlock();
}

TEST_F(AnalyserRunTest, RouteReportNamesEachProblemOnceAndOneSpeedProblemThenSaves) {
    CurrentModuleId = 2;
    instrument_globals().routeSave = true;
    struct Case {
        std::vector<std::pair<int32_t, double>> readings;  // status, speed
        std::vector<std::wstring> reports;
    };
    const std::vector<Case> cases{
        {{{0x8000, 0.0}, {0x1, 0.0}, {0x80, 10.0}, {0x80, 0.0}, {0x100, 10.0}},
         {L"Stream error", L"overload", L"No speed"}},
        {{{0x10, 5.0}, {0x80, 10.0}, {0x100, 10.0}}, {L"overload", L"Low speed"}},
        {{{0x100, 10.0}, {0x0, 10.0}}, {L"High speed"}},
        {{{0x0, 10.0}}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::wstring name = L"Point" + std::to_wstring(++n);
        MakeProject(name, std::vector<r6600::DataCellTypeParam>(c.readings.size(), overall()),
                    false, app_paths().route_dir);
        TestAnalyser& s = Open(name);
        ASSERT_TRUE(s.IsRouteMode());
        log_.added.clear();
        s.StartMeasurement(false);
        harness_.RunUntilIdle();
        ASSERT_TRUE(s.IsBusy());
        ASSERT_EQ(log_.added.size(), c.readings.size());
        for (size_t i = 0; i < c.readings.size(); ++i)
            store_reading(*log_.added[i], c.readings[i].first, c.readings[i].second);
        boxes_.clear();
        for (size_t i = 0; i < c.reports.size(); ++i)
            AnswerBoxNext(widgets::kMsgCancel);  // the answer is not used
        log_.running = false;  // the engine's loop ends
        harness_.Advance(125);
        harness_.RunUntilIdle();
        EXPECT_FALSE(s.IsBusy());
        EXPECT_EQ(boxes_, c.reports) << "case " << n;
        // The report is followed by the save.
        EXPECT_FALSE(s.Project().HasMeasuredData()) << "case " << n;
        EXPECT_TRUE(s.Project().SetHasReadings(false)) << "case " << n;
        screen_.reset();
    }
    instrument_globals().routeSave = InstrumentGlobals().routeSave;
}

// A run that ends while a box opened from the page still runs leaves its end steps (the
// route's report and save; from the item list, the set closed and the list on the next row)
// to a timer. A START pressed once the box is gone, before that timer, takes them first:
// the new run neither asks about readings that are about to be saved nor has its set saved
// or closed under it while it goes (a closed set's buffers are freed under the engine).
TEST_F(AnalyserRunTest, AStartBeforeTheDeferredEndStepsTakesThemFirst) {
    CurrentModuleId = 2;
    instrument_globals().routeSave = true;
    MakeProject(L"Round", {overall()}, false, app_paths().route_dir);
    TestAnalyser& s = Open(L"Round");
    ASSERT_TRUE(s.IsRouteMode());
    log_.added.clear();
    s.StartMeasurement(false);
    harness_.RunUntilIdle();
    ASSERT_TRUE(s.IsBusy());
    ASSERT_EQ(log_.added.size(), 1u);
    store_reading(*log_.added[0], 0, 10.0);

    UnderABox([&] {
        log_.running = false;
        s.Run().MeasurementStopped();
    });
    ASSERT_FALSE(s.IsBusy());
    EXPECT_TRUE(s.Project().HasMeasuredData()) << "the end steps wait for their timer";

    // The point holds data now: the overwrite question, answered Continue. A question
    // about unsaved readings, were one asked, is answered too.
    boxes_.clear();
    AnswerBoxNext(widgets::kMsgContinue);
    AnswerBoxNext(widgets::kMsgOk);
    log_.running = true;
    s.StartMeasurement(false);
    harness_.RunUntilIdle();
    EXPECT_EQ(boxes_.size(), 1u)
        << "the overwrite question alone: the first run's readings are saved before it";
    ASSERT_TRUE(s.IsBusy());
    ASSERT_FALSE(log_.added.empty());
    store_reading(*log_.added.back(), 0, 20.0);
    harness_.Advance(125);
    harness_.RunUntilIdle();
    EXPECT_TRUE(s.IsBusy());
    EXPECT_TRUE(s.Project().HasMeasuredData()) << "nothing saved under the running second run";

    log_.running = false;
    harness_.Advance(125);
    harness_.RunUntilIdle();
    EXPECT_FALSE(s.IsBusy());
    EXPECT_FALSE(s.Project().HasMeasuredData()) << "the second run's end saves it";
    instrument_globals().routeSave = InstrumentGlobals().routeSave;
}

TEST_F(AnalyserRunTest, RunupArmsTheTriggerAndClosingDuringTheRunDisarmsIt) {
    CurrentModuleId = 3;
    MakeProject(L"Trend", {spectrum()}, false, app_paths().runup_dir);
    TestAnalyser& s = Open(L"Trend");
    ASSERT_TRUE(s.IsRunupMode());
    runup_global_settings().max_memory_size = 0;  // read as 1 MiB
    s.StartMeasurement(false);
    harness_.RunUntilIdle();
    ASSERT_TRUE(s.IsBusy());
    r6600::IntervalTrigger& trigger = r6600::IntervalTrigger::Global();
    EXPECT_TRUE(trigger.IsEnabled());
    trigger.AddWritten(1048575);
    EXPECT_FALSE(trigger.IsFired());
    trigger.AddWritten(1);
    EXPECT_TRUE(trigger.IsFired()) << "the budget is 1,048,576 bytes";

    EXPECT_TRUE(s.CloseProject(false, false, true));
    EXPECT_FALSE(s.IsBusy());
    EXPECT_FALSE(trigger.IsEnabled());
    EXPECT_FALSE(trigger.IsFired());
    EXPECT_EQ(MeasStatusManager::Global(), nullptr);
}

TEST_F(AnalyserRunTest, EnterOnTheTrendPageShowsTheActualPageAndStarts) {
    MakeProject(L"Both", {spectrum()});
    TestAnalyser& s = Open(L"Both");
    s.ShowTrendPage();
    trend_state().trendMode = 1;
    EXPECT_TRUE(s.OnEnterKey());
    EXPECT_EQ(trend_state().trendMode, 0);
    EXPECT_TRUE(s.IsBusy());
    s.StopMeasurement();
    harness_.Advance(125);
    harness_.RunUntilIdle();
}

}  // namespace

namespace {

TEST_F(AnalyserRunTest, EnterOnTheProjectListOpensTheFlatProjectOnItsGraphPage) {
    MakeProject(L"Demo", {spectrum(), spectrum()});
    TestAnalyser& s = Open(L"");
    ASSERT_NE(s.MainList(), nullptr);
    s.OnKey(ui::VK_RETURN, 0);  // as the main dialog hands keys on
    harness_.RunUntilIdle();
    EXPECT_TRUE(LogHas(L"project \"Demo\" opened"));
    EXPECT_EQ(s.MainList(), nullptr);
    ASSERT_NE(s.GraphPage(), nullptr);
    EXPECT_EQ(s.GraphPage()->PageList().size(), 2u);
    // The info line reaches the bar: field 1 names the actual view.
    s.UpdateInfoLine();
    ASSERT_NE(s.StatusBar().Field(1), nullptr);
    EXPECT_EQ(s.StatusBar().Field(1)->left.substr(0, 6), L"Actual");
}

}  // namespace

// --- The run alone -------------------------------------------------------------------------

namespace {

TEST_F(AnalyserRunTest, RunRefusesAStartWithoutASetAndTellsStoredFromMissingReadings) {
    MakeProject(L"Run", {spectrum(), spectrum()});
    TestAnalyser& s = Open(L"");
    AnswerBoxNext();
    EXPECT_FALSE(s.Run().CheckSetLoaded());
    harness_.RunUntilIdle();
    EXPECT_EQ(boxes_, std::vector<std::wstring>{texts::Messages().MeasNotLoaded});
    boxes_.clear();
    AnswerBoxNext();
    s.Run().StartMeasurement(false);
    harness_.RunUntilIdle();
    EXPECT_EQ(boxes_, std::vector<std::wstring>{texts::Messages().MeasNotLoaded});
    EXPECT_EQ(log_.inits, 0);
    EXPECT_FALSE(s.IsBusy());

    TestAnalyser& opened = Open(L"Run");
    EXPECT_TRUE(opened.Run().CheckSetLoaded());
    std::vector<DataBuffer*> set;
    opened.Project().GetSelectedMeasurements(set);
    ASSERT_EQ(set.size(), 2u);
    store_reading(*set[0], 0, 25.0);
    EXPECT_TRUE(opened.Run().HoldsMeasuredData(*set[0]));
    EXPECT_FALSE(opened.Run().HoldsMeasuredData(*set[1]));
    EXPECT_FALSE(opened.Run().MeasuresEmptyOnly());
}

TEST_F(AnalyserRunTest, RunTakesOnlyItsOwnTimersAndTheTeardownIsSafeWhenIdle) {
    MakeProject(L"Run", {spectrum()});
    TestAnalyser& s = Open(L"Run");
    for (uint32_t id : {1u, 4u, 1111u})
        EXPECT_FALSE(s.Run().OnTimer(id)) << id;
    EXPECT_TRUE(s.Run().OnTimer(AnalyserRun::kDeferredEndTimer)) << "nothing deferred: no steps";
    s.Run().FinishMeasurement();
    s.Run().MeasurementStopped();
    EXPECT_FALSE(s.IsBusy());
    EXPECT_NE(s.GraphPage(), nullptr) << "the idle teardown leaves the page";

    s.Run().StartMeasurement(false);
    harness_.RunUntilIdle();
    ASSERT_TRUE(s.IsBusy());
    EXPECT_TRUE(s.Run().OnTimer(ScreenModul::kMeasTimer));
    EXPECT_TRUE(s.IsBusy()) << "a tick while the loop runs";
    s.Run().FinishMeasurement();
    EXPECT_FALSE(s.IsBusy());
    EXPECT_EQ(MeasStatusManager::Global(), nullptr);
}

}  // namespace
