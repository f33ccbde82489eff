// The analyser screen's parts built without the screen, over a plain module screen, a port
// that notes what they ask of the screen and a session of the test's project: the item
// list's levels, selection, copy and delete; the maintenance's renames; the measurements
// added at a set; a run's start and end; the trend list's entries; the repeat test's steps.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analyser_parts_support.h"
#include "engine/meas_engine.h"
#include "instrument/instrument.h"
#include "modules/analyser_endurance.h"
#include "modules/analyser_maintenance.h"
#include "modules/analyser_measurements.h"
#include "modules/analyser_run.h"
#include "modules/analyser_trend_list.h"
#include "modules/endurance_run.h"
#include "params/data_cell.h"
#include "shell/meas_status_manager.h"
#include "storage/data_buffer.h"
#include "storage/interval_trigger.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"
#include "widgets/about_dlg.h"
#include "widgets/list_box.h"

namespace {

namespace fs = std::filesystem;
using test::AnalyserPartsTest;
using Calls = std::vector<std::string>;
using Texts = std::vector<std::wstring>;

// --- The item list -----------------------------------------------------------------------

class AnalyserItemListAlone : public AnalyserPartsTest {
  protected:
    // Root: machines M1 (places P1 with measurements a and b, P2 with c) and M2 (empty).
    void OpenPlant() {
        // Parent 1 is the root. The new ids go into the fixture's members, since the tests name
        // machines and places by id. The order of the adds is the order the tests expect the rows
        // in. Nothing is listed yet: the project is open at its root, and a test builds the list
        // itself or through Show.
        OpenTree([this](const Add& add) {
            m1_ = add(1, "M1");
            m2_ = add(1, "M2");
            p1_ = add(m1_, "P1");
            p2_ = add(m1_, "P2");
            add(p1_, "a");
            add(p1_, "b");
            add(p2_, "c");
        });
    }
    // Takes the label as the row shows it, so a measurement needs its input number ("1.b"). With
    // no list, or no such row, nothing is checked and nothing fails here.
    void Check(const std::wstring& label) {
        widgets::MySelectDlg* list = host_.MainList();
        for (unsigned i = 0; list != nullptr && i < list->Count(); ++i)
            if (list->GetRow(i)->label == label)
                list->GetRow(i)->checked = true;
    }
    // Goes down from the node the project stands at, so a second call needs that node left first.
    // A place of 0 stops at the machine and lists its places. A failed ASSERT ends only this
    // helper; the test that called it runs on.
    void Show(uint32_t machine, uint32_t place) {
        ASSERT_TRUE(itemList_.EnterItem(machine));
        if (place != 0) {
            ASSERT_TRUE(itemList_.EnterItem(place));
        }
        itemList_.BuildItemList();
    }

    uint32_t m1_ = 0, m2_ = 0, p1_ = 0, p2_ = 0;
};

TEST_F(AnalyserItemListAlone, WalksTheLevelsAndSelectsAPlaceAsTheSet) {
    OpenPlant();
    itemList_.BuildItemList();
    ASSERT_TRUE(itemList_.IsItemListShown());
    EXPECT_EQ(MainRows(), (Texts{L"M1", L"M2"}));
    EXPECT_EQ(itemList_.CurrentLevel(), r6600::NodeRoot);
    EXPECT_EQ(itemList_.RoutePreview(), nullptr) << "no preview at the top level";
    // The handler is called directly, with no key sent: 1 is ENTER, 2 is ESC, then the row's id.
    // The empty machine below has no row to name, so its ESC comes with -1.
    itemList_.OnItemListEvent(2, RowId(L"M1"));
    EXPECT_EQ(port_.calls, Calls{"CloseToProjectList"}) << "ESC at the top";
    // Emptied so that the later comparison holds only what choosing a place asks for.
    port_.calls.clear();

    // ENTER on an empty machine, then ESC: the machines again, the one left selected.
    itemList_.OnItemListEvent(1, RowId(L"M2"));
    EXPECT_EQ(itemList_.CurrentLevel(), r6600::NodeMachine);
    EXPECT_TRUE(MainRows().empty());
    itemList_.OnItemListEvent(2, -1);
    EXPECT_EQ(MainRows(), (Texts{L"M1", L"M2"}));
    EXPECT_EQ(SelectedRow(), L"M2");

    itemList_.OnItemListEvent(1, RowId(L"M1"));
    EXPECT_EQ(MainRows(), (Texts{L"P1", L"P2"}));
    EXPECT_NE(itemList_.RoutePreview(), nullptr);
    EXPECT_NE(itemList_.RouteGallery(), nullptr);
    // Set beforehand, or the check at the end would pass without the new set having reset
    // anything.
    session_.SetSensorCheckDone(true);
    // ENTER on a place: it becomes the set, the list goes and the screen shows the page.
    itemList_.OnItemListEvent(1, RowId(L"P2"));
    EXPECT_EQ(port_.calls, Calls{"ShowGraphs"});
    EXPECT_EQ(host_.MainList(), nullptr);
    EXPECT_EQ(itemList_.RoutePreview(), nullptr) << "ended with the list it follows";
    EXPECT_EQ(itemList_.RouteGallery(), nullptr);
    ASSERT_NE(session_.Project().GetActualSet(), nullptr);
    ASSERT_NE(session_.Project().GetActualSetEnvironment(), nullptr);
    // The project's ids are signed, the fixture's unsigned, hence the cast.
    EXPECT_EQ(session_.Project().GetActualSetEnvironment()->id, int32_t(p2_));
    EXPECT_FALSE(session_.IsSensorCheckDone()) << "a new set is checked again";
}

// A copy takes two answers, the name and then the measurement's settings. The typed name is laid
// ready before the call, and the settings go to editCell_, where false means cancelled.
TEST_F(AnalyserItemListAlone, CopiesThroughTheNameAndTheCellHookAndDeletesWhatIsChecked) {
    OpenPlant();
    Show(m1_, p1_);
    // A measurement on one input shows the input's number first.
    ASSERT_EQ(MainRows(), (Texts{L"1.a", L"1.b"}));
    int edits = 0;
    // Counts the calls and accepts only the second: the first copy gets 1 == 2, false, the second
    // 2 == 2, true.
    editCell_ = [&edits](r6600::DataCell&) { return ++edits == 2; };

    // The first copy's settings are cancelled: nothing is added.
    TypeName(L"a2");
    itemList_.CopyItem();
    harness_.RunUntilIdle();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(MainRows(), (Texts{L"1.a", L"1.b"}));
    TypeName(L"a2");
    itemList_.CopyItem();
    harness_.RunUntilIdle();
    // The proposal comes from the measurement's own name, without the "1." of the row. It is the
    // same both times, as the typed a2 replaces it and a_copy01 stays free.
    EXPECT_EQ(proposals_, (Texts{L"a_copy01", L"a_copy01"}));
    EXPECT_EQ(edits, 2);
    ASSERT_EQ(MainRows().size(), 3u);
    EXPECT_EQ(SelectedRow(), L"1.a2") << "the copy is selected";

    // The selected row 1.a2 is checked along with 1.b. One question covers both, and of the three
    // rows only the unchecked 1.a is left.
    Check(L"1.a2");
    Check(L"1.b");
    AnswerBox(widgets::kMsgYes);
    itemList_.DeleteItems();
    harness_.RunUntilIdle();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(MainRows(), Texts{L"1.a"});
    // Asks the project too, so a row that vanished from the list alone would not pass.
    EXPECT_EQ(session_.Project().GetChildren().size(), 1u);
}

// --- The maintenance ---------------------------------------------------------------------

class AnalyserMaintenanceAlone : public AnalyserItemListAlone {
  protected:
    // Works on the base fixture's parts. As a member of the derived class it is built after them
    // and destroyed before them.
    AnalyserMaintenance maintenance_{host_, session_, port_, projects_, itemList_};
};

TEST_F(AnalyserMaintenanceAlone, RenamesAnItemAndAProjectThroughTheirLists) {
    OpenPlant();
    itemList_.BuildItemList();
    // The rename takes the selected row. M2 is the second one, so a rename of the first row would
    // show.
    host_.MainList()->SelectById(RowId(L"M2"));
    TypeName(L"Line 2");
    maintenance_.RenameItem();
    harness_.RunUntilIdle();
    EXPECT_EQ(proposals_, Texts{L"M2"});
    EXPECT_EQ(MainRows(), (Texts{L"M1", L"Line 2"}));
    EXPECT_EQ(SelectedRow(), L"Line 2");
    // The step from the items up to the projects: the open project is closed before the project
    // list is built. TearDown closes a project only if one is still open.
    session_.Project().CloseProject();

    // A taken name is refused and asked again; the project list follows the rename.
    MakeProject("KT7analyser", L"Other", r6600::NodePlace);
    projects_.BuildProjectList();
    ASSERT_TRUE(projects_.IsProjectListShown());
    projects_.SelectProjectRow(L"Other");
    // Three answers, used in this order: the name Tree, taken by the project OpenTree made, then
    // OK to the refusal, then a free name.
    TypeName(L"Tree");
    AnswerBox(widgets::kMsgOk);
    TypeName(L"Renamed");
    maintenance_.RenameProject();
    harness_.RunUntilIdle();
    EXPECT_EQ(boxes_, Texts{fs_error_text(int(r6600::ItemExists)) + L"|"});
    EXPECT_TRUE(fs::exists(Data() / "KT7analyser/Renamed"));
    EXPECT_FALSE(fs::exists(Data() / "KT7analyser/Other"));
    EXPECT_EQ(MainRows(), (Texts{L"Renamed", L"Tree"}));
    EXPECT_EQ(SelectedRow(), L"Renamed");
}

// --- The measurements --------------------------------------------------------------------

class AnalyserMeasurementsAlone : public AnalyserItemListAlone {
  protected:
    AnalyserMeasurements measurements_{host_, session_, port_, itemList_};
};

TEST_F(AnalyserMeasurementsAlone, AMeasurementAddedAtTheListedSetJoinsTheList) {
    OpenPlant();
    Show(m1_, 0);
    EXPECT_FALSE(measurements_.IsOnSet()) << "the places of a machine are no set";
    EXPECT_EQ(measurements_.EditedItem(), nullptr);
    // Show enters the machine from the root, so the machine entered above has to be left first.
    session_.Project().LeaveNode();
    Show(m1_, p1_);
    ASSERT_TRUE(measurements_.IsOnSet());
    host_.MainList()->SelectById(RowId(L"1.a"));
    ASSERT_NE(measurements_.EditedItem(), nullptr);
    EXPECT_EQ(measurements_.EditedItem()->id, RowId(L"1.a"));

    // With 1.a selected the new measurement goes between 1.a and 1.b, not to the end, and becomes
    // the selected row.
    measurements_.AddMeasurementItem(r6600::default_data_cell(), L"new", nullptr);
    EXPECT_EQ(MainRows(), (Texts{L"1.a", L"1.new", L"1.b"})) << "after the selected row";
    EXPECT_EQ(SelectedRow(), L"1.new");
    // The list shows the change by itself; the screen is not asked to reload its page.
    EXPECT_TRUE(port_.calls.empty());
}

// --- The run -----------------------------------------------------------------------------

using test::EngineLog;
using test::FakeEngine;

// Runs against a fake engine, with the hooks in place of the analyser screen: the port's TickRun
// goes to the host's TickMeasurement, the host's timers go to run_.OnTimer, and its
// MeasurementStopped goes to run_. A run can so start, tick and end as a whole.
class AnalyserRunAlone : public AnalyserItemListAlone {
  protected:
    void SetUp() override {
        // The program log takes the log sink when first used (the engine's close).
        (void)ProgramLog();
        AnalyserItemListAlone::SetUp();
        instrument().InitCnt(1, 0);
        // TearDown repeats the call above, with 0, so that the next test does not start from this
        // setting.
        instrument().InitCnt(1, 1);
        instrument().GetModule(0)->SetDemoSource(L"none.txt");
        // Each run gets an engine of its own, but all of them write to log_, so its counts add up
        // over a test.
        port_.makeEngine = [this] { return std::make_unique<FakeEngine>(log_); };
        port_.tick = [this](bool graceful) { host_.TickMeasurement(graceful); };
        host_.onTimer = [this](uint32_t id) { return run_.OnTimer(id); };
        host_.onStopped = [this] { run_.MeasurementStopped(); };
    }
    void TearDown() override {
        // Ends a run that a failed test left going, while the hooks and log_ still exist.
        run_.FinishMeasurement();
        // The hooks point into this fixture, and host_ outlives run_. Cleared here, they can't be
        // called while the base class takes the window down.
        host_.onTimer = nullptr;
        host_.onStopped = nullptr;
        // The status manager and the interval trigger are global and would carry this run's state
        // into the next test.
        MeasStatusManager::DestroyGlobal();
        r6600::IntervalTrigger::Global().Setup(false, 0, 0, false);
        AnalyserItemListAlone::TearDown();
        instrument().InitCnt(1, 0);
    }
    // The engine's loop ends; the next tick of timer 2 ends the run.
    void EndLoop() {
        log_.running = false;
        EXPECT_TRUE(run_.OnTimer(ScreenModul::kMeasTimer));
        harness_.RunUntilIdle();
    }

    // The host holds the engine and is destroyed after log_, so a run must be over by the end of
    // TearDown.
    EngineLog log_;
    AnalyserRun run_{host_, session_, port_, itemList_};
};

TEST_F(AnalyserRunAlone, StartsOnTheSetsMeasurementsAndEndsWithTheLoop) {
    OpenPlant();
    AnswerBox(widgets::kMsgOk);
    run_.StartMeasurement(false);
    harness_.RunUntilIdle();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find(texts::Messages().MeasNotLoaded), std::wstring::npos)
        << "no set, no run";
    EXPECT_EQ(log_.inits, 0);
    // Emptied so that the check at the end speaks for the real run alone.
    boxes_.clear();

    Show(m1_, 0);
    // Makes P1 the set while the machine's list stays up. That is what makes this a run started
    // from the list.
    ASSERT_TRUE(itemList_.SelectSet(p1_));
    run_.StartMeasurement(false);
    harness_.RunUntilIdle();
    ASSERT_TRUE(host_.IsBusy());
    EXPECT_EQ(log_.starts, 1);
    std::vector<r6600::DataBuffer*> set;
    session_.Project().GetSelectedMeasurements(set);
    // Compares pointers: the engine was given the session's own buffers, a and b, in the same
    // order.
    EXPECT_EQ(log_.added, set);
    EXPECT_EQ(set.size(), 2u);
    // False hands the timer back, and the host then passes it to ScreenModul.
    EXPECT_FALSE(run_.OnTimer(ScreenModul::kMeasTimer + 100)) << "not the run's timer";
    run_.StartMeasurement(false);
    EXPECT_EQ(log_.inits, 1) << "no second start while busy";

    EndLoop();
    EXPECT_FALSE(host_.IsBusy());
    EXPECT_EQ(log_.closes, 1);
    EXPECT_EQ(MeasStatusManager::Global(), nullptr);
    // A run started from the item list ends on the list's next row, the set closed.
    EXPECT_TRUE(itemList_.IsItemListShown());
    EXPECT_EQ(SelectedRow(), L"P2");
    EXPECT_EQ(session_.Project().GetActualSet(), nullptr);
    // The first end has closed the engine, so the count has to stay at 1.
    run_.MeasurementStopped();
    EXPECT_EQ(log_.closes, 1) << "a second end of the same run does nothing";
    EXPECT_TRUE(boxes_.empty());
    // Covers the requests the port notes. Making the engine and ticking it go through hooks and
    // leave no entry.
    EXPECT_TRUE(port_.calls.empty());
}

// --- The trend list ----------------------------------------------------------------------

class AnalyserTrendListAlone : public AnalyserItemListAlone {
  protected:
    AnalyserTrendList trendList_{host_, session_, port_, projects_};
};

TEST_F(AnalyserTrendListAlone, ListsTheHistoryAndOpensTheChosenEntry) {
    OpenPlant();
    // A history entry is a project of its own, kept in a folder inside the project it belongs to,
    // here Tree. Its root is a place.
    for (const wchar_t* entry : {L"2024_1_2_3_4_5", L"2024_1_3_3_4_5"}) {
        r6600::ProjectItem root = r6600::default_project_item();
        root.MakeDefaultPlace();
        root.id = 1;
        ASSERT_EQ(
            r6600::ProjectAnalyser::CreateProject(W(Data() / "KT7analyser/Tree"), entry, root),
            r6600::NoError);
    }
    Show(m1_, 0);
    ASSERT_TRUE(itemList_.SelectSet(p1_));
    // The entries were written after the project was opened, so its history is read again before
    // the list is shown.
    session_.Project().ListHistoryFolders();
    trendList_.ShowTrendList();
    ASSERT_TRUE(trendList_.IsTrendListShown());
    ASSERT_EQ(host_.SecondList()->Count(), 2u);
    // An event with another list's id is not taken; the list stays open for the real one below.
    EXPECT_FALSE(trendList_.OnTrendListEvent(1, AnalyserTrendList::kTrendListId + 1, 0));
    // Read by index, so the test relies on no particular order of the entries.
    const std::wstring second = session_.Project().GetHistoryFolder(1);
    EXPECT_TRUE(trendList_.OnTrendListEvent(1, AnalyserTrendList::kTrendListId, 1));
    EXPECT_FALSE(trendList_.IsTrendListShown());
    EXPECT_EQ(port_.calls, Calls{"ShowTrendPage"});
    EXPECT_EQ(session_.Project().GetHistoryName(), second);
}

// --- The repeat test ---------------------------------------------------------------------

class AnalyserEnduranceAlone : public AnalyserItemListAlone {
  protected:
    void TearDown() override {
        repeatTest_.DropTestRunner();
        // The function returns a reference to a program-wide flag. Left true, it would break the
        // "locked" check of a later run.
        widgets::test_function_unlocked() = false;
        AnalyserItemListAlone::TearDown();
    }
    AnalyserEndurance repeatTest_{host_, session_, port_, itemList_};
};

// The test may start only when three things hold together: a project is open, the function is
// unlocked, and the project stands at its root. Each is seen missing once.
TEST_F(AnalyserEnduranceAlone, IsOfferedAtTheTopAndStepsIntoTheSelectedRow) {
    EXPECT_FALSE(repeatTest_.CanStartTest()) << "no project";
    OpenPlant();
    EXPECT_FALSE(repeatTest_.CanStartTest()) << "locked";
    widgets::test_function_unlocked() = true;
    EXPECT_TRUE(repeatTest_.CanStartTest());
    itemList_.BuildItemList();

    // Only handed to the steps, which the test calls itself, one at a time.
    EnduranceTest runner(repeatTest_, app_paths().config_file);
    // At the top the selected machine is entered; at a machine its place becomes the set.
    repeatTest_.StepTest(runner);
    EXPECT_EQ(MainRows(), (Texts{L"P1", L"P2"}));
    EXPECT_FALSE(repeatTest_.CanStartTest()) << "below the top";
    repeatTest_.StepTest(runner);
    EXPECT_EQ(port_.calls, Calls{"ShowGraphs"});
    ASSERT_NE(session_.Project().GetActualSetEnvironment(), nullptr);
    EXPECT_EQ(session_.Project().GetActualSetEnvironment()->id, int32_t(p1_));
    repeatTest_.ReselectSet();
    EXPECT_EQ(port_.calls, (Calls{"ShowGraphs", "ReselectSet"}));
    // The next point: one step back as ESC goes (here to the set's item list, as from a
    // structured project's page), then the row after the set.
    port_.goBack = [this] {
        // Puts the selection on the finished set, since the advance counts from there: P1, then
        // P2.
        itemList_.BuildItemList();
        itemList_.SelectItemRow(int32_t(p1_));
    };
    repeatTest_.AdvanceTest(runner);
    // No second ShowGraphs: the advance selects P2 but does not enter it, which is left to the
    // next step.
    EXPECT_EQ(port_.calls, (Calls{"ShowGraphs", "ReselectSet", "GoBack"}));
    EXPECT_EQ(SelectedRow(), L"P2");
}

}  // namespace
