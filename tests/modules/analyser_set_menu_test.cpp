// The analyser screen's set-menu commands of the item list and the graph page: notices of
// items and sets, the set's speed typed in and cancelled, the trend and actual views, the
// copy of places into the run-up module, and the language change.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <fmt/printf.h>

#include "analyser_support.h"
#include "core/data_type_codes.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "platform/ui/virtual_keys.h"
#include "support/test_support.h"
#include "widgets/list_box.h"
#include "widgets/notes_dlg.h"
#include "widgets/soft_key_manager.h"

namespace {

namespace fs = std::filesystem;

// Each test builds a project tree on disk, opens the screen on it and sends menu commands by their
// numeric id straight to the screen, without going through the menu list. Results are read from
// the files written, the project's state, the visible list or page and a freshly filled menu.
// Dialogs run modally inside a command, so their key strokes or answers are queued before the
// command is sent. The trend mode is a global that the screen, its page and the tests share.
class AnalyserSetMenu : public test::AnalyserTest {
  protected:
    void TearDown() override {
        // The trend mode outlives the screen, and the history key test, for one, ends with it at
        // 1. Without the reset the next test would start in the trend view.
        AnalyserTest::TearDown();
        trend_state().trendMode = 0;
    }

    // Adds an item below the parent (a spectrum definition for a measurement) and returns
    // its id.
    static uint32_t Add(r6600::ProjectAnalyser& p, uint32_t parent, const char* name,
                        bool measurement) {
        r6600::ProjectItem* out = nullptr;
        EXPECT_EQ(p.AddItem(out, parent, 0, name, true), r6600::NoError);
        // EXPECT does not stop the function, so a failed AddItem has to be caught before the
        // pointer is used. 0 then stands for no item.
        if (out == nullptr)
            return 0;
        if (measurement) {
            // The change is made on a copy and handed to UpdateItem, so the project itself takes
            // it over.
            r6600::ProjectItem copy = *out;
            copy.body.cell.typeParam.type = r6600::DataTypeSpec;
            // The type is set first: LoadDefaultSettings has no argument and can learn only from
            // the object which defaults to load.
            copy.body.cell.typeParam.LoadDefaultSettings();
            EXPECT_EQ(p.UpdateItem(copy, true), r6600::NoError);
        }
        return uint32_t(out->id);
    }
    // A project of the module whose root (of the node type) gets the items build adds.
    void MakeTree(const char* module, const std::wstring& name, int32_t rootType,
                  const std::function<void(r6600::ProjectAnalyser&)>& build) {
        MakeProject(module, name, rootType);
        r6600::ProjectAnalyser p;
        ASSERT_EQ(p.Open(W(Data() / module), name, false), r6600::NoError);
        // The callback runs here, before Save, and is not kept, so tests may let it fill their
        // local id variables by reference. The root has id 1, which callbacks use as the topmost
        // parent.
        build(p);
        ASSERT_EQ(p.Save(), r6600::NoError);
        ASSERT_EQ(p.SaveExtras(), r6600::NoError);
    }

    // Fills a new list on every call, so the rows show the screen's state at that moment. A
    // disabled row gets a leading minus: a disabled "View Trend" is returned as "-View Trend".
    std::vector<std::wstring> Menu() const {
        MyListBox list;
        screen_->FillF5Menu(list);
        std::vector<std::wstring> rows;
        for (unsigned i = 0; i < list.Count(); ++i)
            rows.push_back((list.GetRow(i)->enabled ? L"" : L"-") + list.GetRow(i)->label);
        return rows;
    }
    // Compares the whole row text, so asking for "View Trend" is false while that row is disabled.
    bool MenuHas(const std::wstring& row) const {
        const std::vector<std::wstring> rows = Menu();
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    }
    // The next notes dialog gets the first factory note and is closed.
    void AddFactoryNote() {
        // The inner script is queued before F2 is sent, because it has to work the dialog that F2
        // opens: ENTER takes the note and ESC leaves. The last ESC then closes the notes dialog
        // itself.
        When<widgets::MyDialogNotes>([this](widgets::MyDialogNotes&) {
            Script([this] {
                harness_.Key(ui::VK_RETURN);
                harness_.Key(ui::VK_ESCAPE);
            });
            harness_.Key(ui::vk_f(2));
            harness_.Key(ui::VK_ESCAPE);
        });
    }
    // The id is padded to five digits: item 7 has its notices in Notices_00007.txt.
    fs::path NoticesOf(const char* module, const wchar_t* project, uint32_t id) const {
        return Data() / module / fs::path(project) / "notices" /
               fmt::sprintf("Notices_%05d.txt", id);
    }
};

TEST_F(AnalyserSetMenu, NoticesOfTheSelectedItemAndOfTheShownSet) {
    uint32_t machine = 0, place = 0;
    MakeTree("KT7analyser", L"Plant", r6600::NodeRoot, [&](r6600::ProjectAnalyser& p) {
        machine = Add(p, 1, "M1", false);
        place = Add(p, machine, "P1", false);
        Add(p, place, "s", true);
    });
    ScreenModulAnalyser& s = Open(1, L"Plant");
    ASSERT_TRUE(s.ItemList().IsItemListShown());

    // No set yet: the set's notices are refused.
    AnswerBox(widgets::kMsgOk);
    s.Maintenance().EditSetNotices();
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"|No set loaded"});

    ASSERT_TRUE(MenuHas(L"Notices"));
    // Rows of the item list carry the item's id, so the id returned by Add selects the row.
    s.MainList()->SelectById(int(machine));
    AddFactoryNote();
    // The list's "Notices" command has id 25, the one on the graph page id 32, though both rows
    // have the same label.
    s.OnF5MenuItem(0, 25, L"Notices");
    EXPECT_TRUE(fs::exists(NoticesOf("KT7analyser", L"Plant", machine)));
    EXPECT_TRUE(s.Project().WasChanged());
    ASSERT_TRUE(s.ItemList().IsItemListShown());
    EXPECT_EQ(s.MainList()->GetSelectedText(), L"M1") << "the row is selected again";
    EXPECT_EQ(s.MainList()->GetRow(0)->suffix, L"(N)") << "the list shows the new notices";

    // Checked rows are no single choice: nothing is edited.
    s.MainList()->GetRow(0)->checked = true;
    // No note script is queued here, since no dialog may open although a row is still selected.
    s.OnF5MenuItem(0, 25, L"Notices");
    s.MainList()->GetRow(0)->checked = false;

    // On the page of a set of a structured project the notices are the place's.
    s.OnMainListEvent(1, AnalyserItemList::kItemListId, int(machine), 0, L"M1");
    s.OnMainListEvent(1, AnalyserItemList::kItemListId, int(place), 0, L"P1");
    ASSERT_NE(s.GraphPage(), nullptr);
    AddFactoryNote();
    s.OnF5MenuItem(0, 32, L"Notices");
    EXPECT_TRUE(fs::exists(NoticesOf("KT7analyser", L"Plant", place)));
    // The single box is still the refusal from the start; none of the later commands raised
    // another.
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(AnalyserSetMenu, FlatProjectPageEditsTheNoticesOfTheSelectedMeasurement) {
    uint32_t second = 0;
    MakeTree("KT7analyser", L"Flat", r6600::NodePlace, [&](r6600::ProjectAnalyser& p) {
        Add(p, 1, "a", true);
        second = Add(p, 1, "b", true);
    });
    ScreenModulAnalyser& s = Open(1, L"Flat");
    ASSERT_NE(s.GraphPage(), nullptr);
    // The second graph is selected so that a command that simply took the first measurement would
    // fail the test.
    ASSERT_TRUE(s.GraphPage()->SelectGraphById(int32_t(second)));
    AddFactoryNote();
    s.OnF5MenuItem(0, 32, L"Notices");
    EXPECT_TRUE(fs::exists(NoticesOf("KT7analyser", L"Flat", second)));
    // Id 1 is the place itself. In a flat project the page's notices belong to the measurement,
    // unlike in a structured one, where they go to the place.
    EXPECT_FALSE(fs::exists(NoticesOf("KT7analyser", L"Flat", 1)));
}

TEST_F(AnalyserSetMenu, SpeedIsTypedInAndCancelledFromThePageMenu) {
    MakeTree("KT7analyser", L"Flat", r6600::NodePlace,
             [&](r6600::ProjectAnalyser& p) { Add(p, 1, "a", true); });
    ScreenModulAnalyser& s = Open(1, L"Flat");
    ASSERT_NE(s.GraphPage(), nullptr);
    EXPECT_TRUE(MenuHas(L"Enter speed"));
    EXPECT_FALSE(MenuHas(L"Cancel speed"));

    // A cancelled entry keeps the set without a speed.
    CancelName();
    s.OnF5MenuItem(0, 33, L"Enter speed");
    EXPECT_FALSE(s.Project().GetSpeedContext()->IsEffectiveSpeedValid());

    TypeName(L"1500");
    s.OnF5MenuItem(0, 33, L"Enter speed");
    // The context is fetched from the project after the entry, and it is the project's state that
    // the menu row "Cancel speed" follows.
    r6600::SetSpeedContext* speed = s.Project().GetSpeedContext();
    ASSERT_TRUE(speed->IsEffectiveSpeedValid());
    EXPECT_EQ(speed->GetEffectiveSpeed().GetValue(), 1500.0);
    EXPECT_EQ(speed->GetMachineSpeedTag(), 0) << "an entered speed, not a measured one";
    EXPECT_TRUE(MenuHas(L"Cancel speed"));

    s.OnF5MenuItem(0, 34, L"Cancel speed");
    EXPECT_FALSE(s.Project().GetSpeedContext()->IsEffectiveSpeedValid());
    EXPECT_FALSE(MenuHas(L"Cancel speed"));
}

TEST_F(AnalyserSetMenu, TrendAndActualViewsOfTheSelectedSet) {
    uint32_t first = 0, second = 0;
    MakeTree("KT7analyser", L"Plant", r6600::NodeMachine, [&](r6600::ProjectAnalyser& p) {
        first = Add(p, 1, "P1", false);
        Add(p, first, "s", true);
        second = Add(p, 1, "P2", false);
        Add(p, second, "s", true);
    });
    ScreenModulAnalyser& s = Open(1, L"Plant");
    ASSERT_TRUE(s.ItemList().IsItemListShown());
    EXPECT_TRUE(MenuHas(L"View Actual"));
    EXPECT_TRUE(MenuHas(L"-View Trend")) << "no data below the row";

    // Trend view of the selected row's set, from the list.
    s.MainList()->SelectById(int(second));
    s.OnF5MenuItem(0, 27, L"View Trend");
    ASSERT_NE(s.GraphPage(), nullptr);
    EXPECT_FALSE(s.ItemList().IsItemListShown());
    EXPECT_EQ(trend_state().trendMode, 1);
    ASSERT_NE(s.Project().GetActualSetEnvironment(), nullptr);
    // The environment of the actual set is the place above the measurement, so its id is compared
    // with the place's.
    EXPECT_EQ(uint32_t(s.Project().GetActualSetEnvironment()->id), second);

    // "View Actual" of the trend page, then "View Trend" of the actual page.
    s.OnF5MenuItem(0, 28, L"View Actual");
    EXPECT_EQ(trend_state().trendMode, 0);
    s.OnF5MenuItem(0, 27, L"View Trend");
    EXPECT_EQ(trend_state().trendMode, 1);

    // "View Actual" of the list: the selected row's set on its actual page.
    ASSERT_TRUE(s.OnEscKey());
    EXPECT_EQ(trend_state().trendMode, 0);
    ASSERT_TRUE(s.OnEscKey());
    ASSERT_TRUE(s.ItemList().IsItemListShown());
    // The other place is selected this time, so the command has to follow the row and not the set
    // shown last.
    s.MainList()->SelectById(int(first));
    s.OnF5MenuItem(0, 28, L"View Actual");
    ASSERT_NE(s.GraphPage(), nullptr);
    EXPECT_FALSE(s.ItemList().IsItemListShown());
    EXPECT_EQ(trend_state().trendMode, 0);
    EXPECT_EQ(uint32_t(s.Project().GetActualSetEnvironment()->id), first);
}

TEST_F(AnalyserSetMenu, RunupTrendViewListsTheHistoryAndTheLanguageChangeRebuildsIt) {
    MakeTree("KT7runup", L"Run", r6600::NodePlace,
             [&](r6600::ProjectAnalyser& p) { Add(p, 1, "a", true); });
    // A history entry is a project of its own, created inside the directory of the run-up project
    // and named by date and time.
    for (const wchar_t* name : {L"2024_1_2_3_4_5", L"2024_1_3_3_4_5"}) {
        r6600::ProjectItem root = r6600::default_project_item();
        root.MakeDefaultPlace();
        root.id = 1;
        ASSERT_EQ(r6600::ProjectAnalyser::CreateProject(W(Data() / "KT7runup/Run"), name, root),
                  r6600::NoError);
    }
    runup_global_settings().trend_axe = 0;
    ScreenModulAnalyser& s = Open(3, L"Run");
    ASSERT_NE(s.GraphPage(), nullptr);
    // With the axis setting at 0 the mode is true after opening. It is not read live from the
    // setting: the change to 1 below shows only once the language change has run.
    EXPECT_TRUE(runup_trend_mode());
    s.OnF5MenuItem(0, 27, L"View Trend");
    ASSERT_TRUE(s.TrendList().IsTrendListShown());
    ASSERT_EQ(s.SecondList()->Count(), 2u);
    // Row 1 is the last of the two; being neither the default nor the first, it proves that the
    // rebuilt list restores the selection.
    s.SecondList()->SelectClamped(1);

    // The time axis changed meanwhile: the language change takes it, and the list comes
    // back on its row.
    runup_global_settings().trend_axe = 1;
    static_cast<Screen&>(s).OnLanguageChanged();
    EXPECT_FALSE(runup_trend_mode());
    ASSERT_TRUE(s.TrendList().IsTrendListShown());
    EXPECT_EQ(s.SecondList()->Count(), 2u);
    EXPECT_EQ(s.SecondList()->CurrentIndex(), 1u);

    // ENTER opens the row's entry; the list goes, and the holder forgets its rows (the list
    // reads them anew when it is shown again).
    s.SecondList()->Enter();
    harness_.RunUntilIdle();
    EXPECT_FALSE(s.TrendList().IsTrendListShown());
    // Row 1 was the entry of the third of January, so the list runs from the oldest to the newest.
    EXPECT_EQ(s.Project().GetHistoryName(), L"2024_1_3_3_4_5");
    EXPECT_TRUE(s.Project().GetHistoryFolders().empty());
    // The rows were dropped on opening the entry, so a count of 2 shows that they were read from
    // disk again.
    s.OnF5MenuItem(0, 27, L"View Trend");
    ASSERT_TRUE(s.TrendList().IsTrendListShown());
    EXPECT_EQ(s.SecondList()->Count(), 2u);
}

TEST_F(AnalyserSetMenu, HistoryKeyOfTheRunupPageShowsTheNewestEntry) {
    MakeTree("KT7runup", L"Run", r6600::NodePlace,
             [&](r6600::ProjectAnalyser& p) { Add(p, 1, "a", true); });
    ScreenModulAnalyser& s = Open(3, L"Run");
    ASSERT_NE(s.GraphPage(), nullptr);
    SoftKeyManager& keys = soft_key_manager();
    // The key assignment is worked out only when asked for, so it is refreshed before each look at
    // the callback.
    s.UpdateSoftKeys();
    EXPECT_EQ(keys.GetCallback(0x48), nullptr) << "no history, no key";

    for (const wchar_t* name : {L"2024_1_2_3_4_5", L"2024_1_3_3_4_5"}) {
        r6600::ProjectItem root = r6600::default_project_item();
        root.MakeDefaultPlace();
        root.id = 1;
        ASSERT_EQ(r6600::ProjectAnalyser::CreateProject(W(Data() / "KT7runup/Run"), name, root),
                  r6600::NoError);
    }
    // The entries were created on disk behind the open screen, and this call finds them without
    // the project being reopened.
    s.UpdateSoftKeys();
    ASSERT_NE(keys.GetCallback(0x48), nullptr);
    EXPECT_TRUE(keys.Dispatch(0x48, 0));
    EXPECT_EQ(trend_state().trendMode, 1);
    // Of the two entries the later date wins: 2024_1_3 over 2024_1_2.
    EXPECT_EQ(s.Project().GetHistoryName(), L"2024_1_3_3_4_5");
    // No refresh is called in between: the dispatched key itself leads to the new assignment.
    EXPECT_EQ(keys.GetCallback(0x48), nullptr) << "the trend view has no history key";
}

TEST_F(AnalyserSetMenu, ExportToRunupCopiesTheCheckedPlacesOnly) {
    // The inner Add makes the place below the root and returns its id, which the outer Add uses as
    // the parent of the measurement "s".
    MakeTree("KT7analyser", L"Plant", r6600::NodeMachine, [&](r6600::ProjectAnalyser& p) {
        for (const char* name : {"A", "B", "C"})
            Add(p, Add(p, 1, name, false), "s", true);
    });
    ScreenModulAnalyser& s = Open(1, L"Plant");
    ASSERT_TRUE(s.ItemList().IsItemListShown());
    ASSERT_TRUE(MenuHas(L"Export to runup"));
    // Rows 0 and 2 are A and C. Leaving out the middle one shows that the checks are followed one
    // by one and not as a range.
    for (unsigned i : {0u, 2u})
        s.MainList()->GetRow(i)->checked = true;
    s.OnF5MenuItem(0, 26, L"Export to runup");
    harness_.RunUntilIdle();
    // Each checked place becomes a run-up project directory of its own, named after the place.
    EXPECT_TRUE(fs::is_directory(Data() / "KT7runup/A"));
    EXPECT_FALSE(fs::exists(Data() / "KT7runup/B"));
    EXPECT_TRUE(fs::is_directory(Data() / "KT7runup/C"));
    EXPECT_TRUE(boxes_.empty());

    // Run-up shows no such row.
    Close();
    // The root is again a machine, so the row is missing because of the module and not because of
    // the kind of project.
    MakeProject("KT7runup", L"Other", r6600::NodeMachine);
    Open(3, L"Other");
    EXPECT_FALSE(MenuHas(L"Export to runup"));
}

}  // namespace
