// The analyser screen's repeat-measurement test on a manual clock with a fake engine that
// measures for 2 s: when it is offered, the walk over one machine with two sets with the
// waits between, no step inside another step's box, and a second start.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "analyser_support.h"
#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "engine/analyser_holder_ui.h"
#include "engine/meas_engine.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "platform/clock.h"
#include "storage/data_buffer.h"
#include "system/program_log.h"
#include "system/program_log_fixture.h"
#include "widgets/about_dlg.h"
#include "widgets/msg_dlg.h"

namespace {

namespace fs = std::filesystem;
using r6600::DataBuffer;

// The tools function "Test".
constexpr int kTestFunction = 31;

struct EngineLog {
    int inits = 0;
    int starts = 0;
    int64_t endMs = 0;
};

// Measures every buffer added at its start and runs for 2 s of the program clock.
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
        added_.push_back(buffer);
        return true;
    }
    bool EndInitialisation(Messages&, bool) override { return true; }
    bool Start(Messages&) override {
        ++log_.starts;
        log_.endMs = platform::clock().monotonic_ms() + 2000;
        for (DataBuffer* buffer : added_) {
            r6600::DataRecordHeader header;
            header.SetItemId(buffer->GetItemId());
            header.SetDataLength(16);
            header.SetRecordTime(r6600::local_time_now());
            buffer->Lock();
            buffer->SetLength(16);
            buffer->AppendRecord(header, true, false);
            buffer->Unlock();
        }
        return true;
    }
    bool HasDataProcessors() const override { return !added_.empty(); }
    void Stop(bool, bool) override { log_.endMs = 0; }
    bool IsLoopRunning() const override { return platform::clock().monotonic_ms() < log_.endMs; }

  private:
    EngineLog& log_;
    std::vector<DataBuffer*> added_;
};

using TestAnalyser = test::AnalyserWithEngine<FakeEngine, EngineLog>;

// The holder's questions as the program shows them: a modal box over the screen.
class BoxUi : public r6600::AnalyserHolderUi {
  public:
    BoxUi() : previous_(r6600::set_analyser_holder_ui(this)) {}
    ~BoxUi() override { r6600::set_analyser_holder_ui(previous_); }
    int32_t AskMessage(const std::wstring& text, const std::wstring&, int32_t, uint32_t style,
                       const std::wstring&) override {
        widgets::CMsgDlg box(text, style & 0xff, 0, L"");
        return int32_t(box.DoModal());
    }
    void ShowError(const utils::UtilsError&) override {}
    void BeginProgress(const std::wstring&, int32_t, int32_t) override {}
    void EndProgressAndFlushInput() override {}

  private:
    r6600::AnalyserHolderUi* previous_;
};

class AnalyserEndurance : public test::AnalyserTest {
  protected:
    void SetUp() override {
        // The program log takes the log sink when first used: made first, so the fixture's
        // sink catches its lines.
        (void)ProgramLog();
        test::AnalyserTest::SetUp();
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, 1);
        instrument().GetModule(0)->SetDemoSource(L"none.txt");
        instrument_globals().askSaveData = false;
        ProgramLog().SetLevel(0);
        ProgramLog().SetDefaultLevel(0);
        ProgramLog().Open(dir_.Wide("plog/program.log"), 1000000, 1, false, "L");
        trend_state().trendMode = 0;
        CurrentModuleId = 1;
    }
    void TearDown() override {
        widgets::test_function_unlocked() = false;
        test::AnalyserTest::TearDown();
        ProgramLog().Reset();
        instrument().InitCnt(1, 0);
    }

    // "Plant": the root, machine "M" (id 2) with the sets "S1" (3) and "S2" (5), each
    // with one spectrum (4 and 6).
    void MakePlant(const char* folder = "KT7analyser") {
        MakeProject(folder, L"Plant", r6600::NodeRoot);
        r6600::ProjectAnalyser p;
        ASSERT_EQ(p.Open(W(Data() / folder), L"Plant", false), r6600::NoError);
        r6600::ProjectItem* out = nullptr;
        ASSERT_EQ(p.AddItem(out, 1, 0, "M", true), r6600::NoError);
        ASSERT_EQ(out->id, 2);
        for (const char* set : {"S1", "S2"}) {
            ASSERT_EQ(p.AddItem(out, 2, 0, set, true), r6600::NoError);
            const uint32_t place = uint32_t(out->id);
            ASSERT_EQ(p.AddItem(out, place, 0, "spec", true), r6600::NoError);
            r6600::ProjectItem copy = *out;
            copy.body.cell.typeParam.type = r6600::DataTypeSpec;
            copy.body.cell.typeParam.LoadDefaultSettings();
            ASSERT_EQ(p.UpdateItem(copy, true), r6600::NoError);
        }
        ASSERT_EQ(p.Save(), r6600::NoError);
    }
    TestAnalyser& OpenPlant() {
        Close();
        auto made = std::make_unique<TestAnalyser>(log_);
        made->SetArgument(L"Plant");
        TestAnalyser* analyser = made.get();
        screen_ = std::move(made);
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *analyser;
    }
    // n seconds of the program clock, the screen's timers firing.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            harness_.Advance(1000);
            harness_.RunUntilIdle();
        }
    }
    // Ticks (seconds) until done holds, at most limit; -1 when it never does.
    int TicksUntil(const std::function<bool()>& done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Seconds(1);
            if (done())
                return i;
        }
        return -1;
    }
    // The id of the selected row of the item list; -1 without the list.
    int SelectedRow() const {
        return screen_->ItemList().IsItemListShown() ? screen_->MainList()->GetSelectedId() : -1;
    }
    // The messages of the program log that start with "Test".
    std::vector<std::string> TestLines() const {
        std::vector<std::string> out;
        for (const std::string& line : test::file_lines(dir_ / "plog/program_(1).log")) {
            const std::string m = test::message_of(line);
            if (m.rfind("Test", 0) == 0)
                out.push_back(m);
        }
        return out;
    }
    size_t Lines(const std::string& text) const {
        const std::vector<std::string> lines = TestLines();
        return size_t(std::count(lines.begin(), lines.end(), text));
    }

    EngineLog log_;
};

TEST_F(AnalyserEndurance, OfferedOnlyAfterTheUnlockWithAProjectAtItsTopLevel) {
    MakePlant();
    TestAnalyser& s = OpenPlant();
    ASSERT_TRUE(s.ItemList().IsItemListShown());
    EXPECT_FALSE(s.IsToolFunctionAvailable(kTestFunction, true)) << "not before the unlock";
    widgets::test_function_unlocked() = true;
    EXPECT_TRUE(s.IsToolFunctionAvailable(kTestFunction, true));
    ASSERT_TRUE(s.ItemList().EnterItem(2));
    s.ItemList().BuildItemList();
    EXPECT_FALSE(s.IsToolFunctionAvailable(kTestFunction, true)) << "not below the top level";
    s.RunToolFunction(0, kTestFunction, L"");
    EXPECT_FALSE(s.IsTestRunning());
    s.CloseProject(false, false, true);
    EXPECT_FALSE(s.IsToolFunctionAvailable(kTestFunction, true)) << "not without a project";
}

TEST_F(AnalyserEndurance, WalksTheSetsWithTheirWaitsAndStartsAgainWithNewTotals) {
    MakePlant();
    widgets::test_function_unlocked() = true;
    TestAnalyser& s = OpenPlant();
    ASSERT_TRUE(s.IsToolFunctionAvailable(kTestFunction, true));
    s.RunToolFunction(0, kTestFunction, L"");
    harness_.RunUntilIdle();
    ASSERT_TRUE(s.IsTestRunning());
    EXPECT_EQ(Lines("Test started"), 1u);
    EXPECT_EQ(SelectedRow(), 2) << "the machine row";

    ASSERT_GT(TicksUntil([&] { return s.GraphPage() != nullptr; }, 3), 0) << "into M, then S1";
    ASSERT_GT(TicksUntil([&] { return log_.starts == 1; }, 2), 0);
    // Measured for 2 s, then reported finished: the wait after the measurement.
    ASSERT_GT(TicksUntil([&] { return s.RepeatTest().Runner()->GetCountdown() > 0; }, 5), 0);
    EXPECT_FALSE(s.IsBusy());
    EXPECT_EQ(s.RepeatTest().Runner()->GetCountdown(), 5u);
    EXPECT_EQ(TicksUntil([&] { return SelectedRow() == 5; }, 10), 6) << "S2 after 5 s";
    EXPECT_EQ(s.RepeatTest().Runner()->GetCountdown(), 60u);
    EXPECT_EQ(TicksUntil([&] { return log_.starts == 2; }, 70), 62) << "60 s, its page, its start";
    ASSERT_GT(TicksUntil([&] { return s.RepeatTest().Runner()->GetCountdown() > 0; }, 5), 0);
    EXPECT_EQ(TicksUntil([&] { return s.RepeatTest().Runner()->GetCountdown() > 100; }, 10), 6);
    EXPECT_TRUE(s.ItemList().IsItemListShown());
    EXPECT_EQ(SelectedRow(), 2) << "up a level, the first row again";
    EXPECT_EQ(s.RepeatTest().Runner()->GetCountdown(), 2700u);

    const size_t startedBefore = Lines("Test started");
    s.RunTestFunction();
    harness_.RunUntilIdle();
    EXPECT_EQ(Lines("Test started"), startedBefore + 1);
    // The first test's end and totals come after the second one's start.
    const std::vector<std::string> lines = TestLines();
    const auto lastStart = std::find(lines.rbegin(), lines.rend(), "Test started");
    ASSERT_NE(lastStart, lines.rend());
    const std::vector<std::string> after(lastStart.base(), lines.end());
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[0], "Test finished");
    EXPECT_EQ(after[1].rfind("Test total duration: ", 0), 0u) << after[1];
    EXPECT_EQ(after[2].rfind("Test total meas duration: ", 0), 0u) << after[2];
    EXPECT_EQ(s.RepeatTest().Runner()->GetCountdown(), 0u) << "new totals, no wait";
}

TEST_F(AnalyserEndurance, ATickUnderAStepsBoxStartsNoSecondStep) {
    MakePlant();
    // Here the set's readings are asked about when the next set is chosen: that question
    // is the box the step holds open.
    instrument_globals().askSaveData = true;
    BoxUi ui;
    widgets::test_function_unlocked() = true;
    TestAnalyser& s = OpenPlant();
    s.RunTestFunction();
    harness_.RunUntilIdle();
    ASSERT_GT(TicksUntil([&] { return s.RepeatTest().Runner()->GetCountdown() > 0; }, 8), 0);
    ASSERT_EQ(s.RepeatTest().Runner()->GetCountdown(), 5u) << "S1 measured";
    // Leaving S1 asks about its readings: discarded (they stay in the set, unsaved).
    When<widgets::CMsgDlg>([](widgets::CMsgDlg& box) {
        box.EndModalLoop(int(r6600::AnalyserProjectHolder::kAnswerDiscard));
    });
    Seconds(6);
    ASSERT_EQ(SelectedRow(), 5);
    ASSERT_EQ(s.RepeatTest().Runner()->GetCountdown(), 60u);
    // Choosing S2 asks again, over the item list: that box stays open for five ticks, each
    // second passing in the box's own loop.
    bool held = false;
    int ticks = 0;
    ui::Window* first = nullptr;
    std::function<void()> tick = [&] {
        auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
        held = box != nullptr;
        if (box == nullptr)
            return;
        if (first == nullptr)
            first = box;
        EXPECT_EQ(box, first) << "a second step opened a box of its own over the first";
        if (ticks++ < 5) {
            harness_.Advance(1000);
            Script(tick);
            return;
        }
        EXPECT_EQ(s.RepeatTest().Runner()->GetCountdown(), 0u) << "no step began under the box";
        box->EndModalLoop(int(r6600::AnalyserProjectHolder::kAnswerDiscard));
    };
    Script(tick);
    Seconds(61);  // the wait, then the step that asks
    EXPECT_TRUE(held);
    EXPECT_EQ(ticks, 6);
    EXPECT_NE(s.GraphPage(), nullptr) << "S2 opened once the box was answered";
    EXPECT_EQ(log_.starts, 1);
}

// A route without its graphs measures a point chosen in the item list at once; a run that
// ended under a box leaves its end steps (its set closed, the list moved on) to a timer. A
// point chosen before that timer is measured on its own set: the steps come first, and never
// close the set of the run that goes on (its buffers were freed under the engine).
TEST_F(AnalyserEndurance, APointChosenBeforeTheLastRunsEndStepsIsMeasuredOnItsOwnSet) {
    CurrentModuleId = 2;
    instrument_globals().routeGraphVisibility = false;
    MakePlant("KT7route");
    TestAnalyser& s = OpenPlant();
    ASSERT_TRUE(s.IsRouteMode());
    ASSERT_TRUE(s.ItemList().IsItemListShown());
    s.OnMainListEvent(1, AnalyserItemList::kItemListId, 2, 0, L"M");
    harness_.RunUntilIdle();
    s.OnMainListEvent(1, AnalyserItemList::kItemListId, 3, 0, L"S1");
    harness_.RunUntilIdle();
    ASSERT_TRUE(s.IsBusy()) << "S1 measured from the list";
    ASSERT_TRUE(s.ItemList().IsItemListShown());

    UnderABox([&] {
        log_.endMs = 0;
        s.Run().MeasurementStopped();
    });
    ASSERT_FALSE(s.IsBusy());

    s.OnMainListEvent(1, AnalyserItemList::kItemListId, 5, 0, L"S2");
    harness_.RunUntilIdle();
    ASSERT_TRUE(s.IsBusy()) << "S2 measured from the list";
    EXPECT_EQ(log_.starts, 2);
    for (int tick = 0; tick < 4 && s.IsBusy(); ++tick) {
        EXPECT_NE(s.Project().GetActualSet(), nullptr) << "the running set closed, tick " << tick;
        harness_.Advance(125);
        harness_.RunUntilIdle();
    }
    s.StopMeasurement();
    Seconds(1);
    EXPECT_FALSE(s.IsBusy());
    instrument_globals().routeGraphVisibility = InstrumentGlobals().routeGraphVisibility;
}

// While a route point measured from the item list runs, choosing another point (a row, or
// the list menu's "show actual") keeps the running point's set: its engine holds the set's
// buffers, which a new selection would free under it.
TEST_F(AnalyserEndurance, ThePointOfARunningMeasurementStaysItsSet) {
    CurrentModuleId = 2;
    instrument_globals().routeGraphVisibility = false;
    MakePlant("KT7route");
    TestAnalyser& s = OpenPlant();
    s.OnMainListEvent(1, AnalyserItemList::kItemListId, 2, 0, L"M");
    harness_.RunUntilIdle();
    s.OnMainListEvent(1, AnalyserItemList::kItemListId, 3, 0, L"S1");
    harness_.RunUntilIdle();
    ASSERT_TRUE(s.IsBusy());
    const r6600::ProjectItem* place = s.Project().GetActualSetEnvironment();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->id, 3);

    s.OnMainListEvent(1, AnalyserItemList::kItemListId, 5, 0, L"S2");
    harness_.RunUntilIdle();
    EXPECT_FALSE(s.ItemList().SelectRowAsSet(5));
    EXPECT_TRUE(s.IsBusy());
    ASSERT_NE(s.Project().GetActualSetEnvironment(), nullptr);
    EXPECT_EQ(s.Project().GetActualSetEnvironment()->id, 3) << "S1 stays while it measures";
    EXPECT_EQ(log_.starts, 1);

    s.StopMeasurement();
    Seconds(1);
    EXPECT_FALSE(s.IsBusy());
    EXPECT_TRUE(s.ItemList().SelectRowAsSet(5)) << "once stopped, S2 can be chosen";
    instrument_globals().routeGraphVisibility = InstrumentGlobals().routeGraphVisibility;
}

}  // namespace
