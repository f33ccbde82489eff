// The analyser screen's maintenance commands: renaming a project (own name, taken name, a
// disc that refuses, a name that is no folder name), locking, clearing projects' data and
// the newest reading of the shown history.

#include <gtest/gtest.h>

#include <filesystem>

#include "analyser_support.h"
#include "core/data_type_codes.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "params/meas_enums.h"
#include "platform/clock.h"
#include "storage/data_buffer.h"
#include "support/test_support.h"
#include "texts/interface_error_texts.h"

namespace {

namespace fs = std::filesystem;

using Maintenance = test::AnalyserTest;

// Gives the entry names of a directory, files as well as folders, as a sorted list. A missing
// directory gives an empty list, so a test can compare the result without first making the folder.
std::vector<std::wstring> folders(const fs::path& dir) {
    std::vector<std::wstring> names;
    // The iterator throws on a missing directory, hence the check before it.
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(test::wide(e.path().filename()));
    // The iterator's order is unspecified; only a sorted list can be compared with a fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

// Every case renames project A while B stands beside it. An accepted name means one name entry and
// no box. A refused one means one box, then a second entry that proposes the refused text, which
// CancelName ends, so both folders must still be there.
TEST_F(Maintenance, RenameKeepsTheEntryOpenUntilANameCanBeUsedEverywhere) {
    struct Case {
        const wchar_t* typed;
        // An empty text expects one box but leaves its wording open; any other text must match
        // exactly.
        const wchar_t* box;  // null: none
        std::vector<std::wstring> after;
    };
    // A box is recorded as two parts joined by a bar. Here the second part is empty, so the bar
    // comes last.
    const std::wstring exists = fs_error_text(r6600::ItemExists) + L"|";
    const std::wstring invalid = fs_error_text(r6600::InvalidName) + L"|";
    const Case cases[] = {
        {L"A", nullptr, {L"A", L"B"}},            // the own name closes the entry
        {L"B", exists.c_str(), {L"A", L"B"}},     // another project's name
        {L"b", exists.c_str(), {L"A", L"B"}},     // in another letter case too
        {L"C", L"", {L"A", L"B"}},                // the disc holds "C" already
        {L"a/b", invalid.c_str(), {L"A", L"B"}},  // no folder name
        {L"..", invalid.c_str(), {L"A", L"B"}},
        {L"a", exists.c_str(), {L"A", L"B"}},     // its own name in another case
        {L"Z", nullptr, {L"B", L"Z"}},
    };
    for (const Case& c : cases) {
        // The folders are built anew for each case, since an accepted rename would leave the next
        // case without A.
        fs::remove_all(Data() / "KT7analyser");
        fs::remove_all(Disc() / "KT7analyser");
        MakeProject("KT7analyser", L"A", r6600::NodePlace);
        MakeProject("KT7analyser", L"B", r6600::NodePlace);
        // The disc holds A and C but not B. "C" is therefore free among the projects and taken
        // only on the disc, while "Z" is free in both places.
        fs::create_directories(Disc() / "KT7analyser/A");
        fs::create_directories(Disc() / "KT7analyser/C");
        ScreenModulAnalyser& s = Open(1);
        s.Projects().SelectProjectRow(L"A");
        // What was recorded up to here is dropped, so the counts below belong to this rename
        // alone.
        boxes_.clear();
        proposals_.clear();
        TypeName(c.typed);
        // The answers must be in place before RenameProject, because the whole exchange runs
        // inside that one call: typed name, box, then the cancelled second entry.
        if (c.box != nullptr) {
            AnswerBox(widgets::kMsgOk);
            CancelName();
        }
        s.Maintenance().RenameProject();
        EXPECT_EQ(folders(Data() / "KT7analyser"), c.after) << c.typed;
        if (c.box == nullptr) {
            EXPECT_TRUE(boxes_.empty()) << c.typed;
            EXPECT_EQ(proposals_.size(), 1u) << c.typed;
        } else {
            ASSERT_EQ(boxes_.size(), 1u) << c.typed;
            if (*c.box != 0) {
                EXPECT_EQ(boxes_[0], c.box) << c.typed;
            }
            // The first proposal belongs to the entry that was refused, the second to the entry
            // opened after the box.
            ASSERT_EQ(proposals_.size(), 2u) << c.typed;
            EXPECT_EQ(proposals_[1], c.typed) << "the entry keeps the typed text";
        }
    }
    // The last rename moved the disc copy with it and selected the row.
    EXPECT_EQ(folders(Disc() / "KT7analyser"), (std::vector<std::wstring>{L"C", L"Z"}));
    // The loop's reference is out of scope here; the fixture's pointer still leads to the screen
    // of the last case.
    EXPECT_EQ(screen_->MainList()->GetSelectedText(), L"Z");
}

// Follows one project through lock, second lock and unlock. The state is a file named "lock" in
// the project's folder: the first call creates it, the second is answered with a message, and
// unlocking with the same typed text removes it.
TEST_F(Maintenance, LockCreatesTheMarkerOnceAndUnlockRemovesIt) {
    MakeProject("KT7analyser", L"A", r6600::NodePlace);
    ScreenModulAnalyser& s = Open(1);
    s.Projects().SelectProjectRow(L"A");
    TypeName(L"123");
    s.Maintenance().LockProjects(true);
    // The entry was asked for once and proposed nothing.
    EXPECT_EQ(proposals_, std::vector<std::wstring>{L""});
    EXPECT_TRUE(fs::exists(Data() / "KT7analyser/A/lock"));
    EXPECT_TRUE(boxes_.empty());

    s.Projects().SelectProjectRow(L"A");
    TypeName(L"123");
    // This lock ends in a box, unlike the first, so an answer has to be ready for it.
    AnswerBox(widgets::kMsgOk);
    s.Maintenance().LockProjects(true);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"The project is locked|");

    s.Projects().SelectProjectRow(L"A");
    TypeName(L"123");
    s.Maintenance().LockProjects(false);
    EXPECT_FALSE(fs::exists(Data() / "KT7analyser/A/lock"));
}

// Covers both ways of choosing what to clear. Checked rows are asked about by their count, a
// single selected row by its name. The second half makes the clear fail and expects the data to
// stay.
TEST_F(Maintenance, ClearAsksForTheCountAndReportsAClearThatFailed) {
    for (const wchar_t* name : {L"A", L"B"}) {
        MakeProject("KT7analyser", name, r6600::NodePlace);
        fs::create_directories(Data() / "KT7analyser" / name / "data");
        test::write_bytes(Data() / "KT7analyser" / name / "data/Data_00001.bin", "x");
    }
    ScreenModulAnalyser& s = Open(1);
    // Two checked rows give "2 items" in the question, with no project named.
    Row(L"A")->checked = true;
    Row(L"B")->checked = true;
    AnswerBox(widgets::kMsgYes);
    s.Maintenance().ClearProjectsData();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"Clear (2 items)?|");
    // The data folder itself goes, along with the file in it.
    EXPECT_FALSE(fs::exists(Data() / "KT7analyser/A/data"));
    EXPECT_FALSE(fs::exists(Data() / "KT7analyser/B/data"));

    // A clearing journal that cannot be deleted stops the clear before anything goes.
    fs::create_directories(Data() / "KT7analyser/A/data");
    // "clearchecks" is made a folder with an entry inside. A plain remove refuses a folder that
    // isn't empty, so the failure needs no change of file permissions.
    fs::create_directories(Data() / "KT7analyser/A/clearchecks/kept");
    s.Projects().SelectProjectRow(L"A");
    boxes_.clear();
    // The answers are used in order: Yes to the question, then OK to the failure report.
    AnswerBox(widgets::kMsgYes);
    AnswerBox(widgets::kMsgOk);
    s.Maintenance().ClearProjectsData();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0], L"Clear A?|");
    EXPECT_EQ(boxes_[1], L"Cannot clear item|" + fs_error_text(r6600::Write));
    EXPECT_TRUE(fs::exists(Data() / "KT7analyser/A/data"));
}

// Two renames in one item list. The item with a cellId is refused before a name is asked for; the
// other meets a taken name first and succeeds on the second entry.
TEST_F(Maintenance, ItemRenameRefusesDatabaseItemsAndTakenNames) {
    MakeProject("KT7route", L"Route", r6600::NodeMachine);
    {
        // The inner scope destroys this project object before the screen opens the same folder, so
        // the items must be saved within it.
        r6600::ProjectAnalyser p;
        ASSERT_EQ(p.Open(W(Data() / "KT7route"), L"Route", false), r6600::NoError);
        for (const char* name : {"A", "B", "Kbx"}) {
            r6600::ProjectItem* out = nullptr;
            ASSERT_EQ(p.AddItem(out, 1, 0, name, true), r6600::NoError);
            r6600::ProjectItem copy = *out;
            // Kbx gets 5, A and B get 0. This value sets Kbx apart in the rename below.
            copy.cellId = name[0] == 'K' ? 5 : 0;
            ASSERT_EQ(p.UpdateItem(copy, true), r6600::NoError);
        }
        ASSERT_EQ(p.Save(), r6600::NoError);
    }
    ScreenModulAnalyser& s = Open(2, L"Route");
    ASSERT_TRUE(s.ItemList().IsItemListShown());
    s.MainList()->SelectByText(L"Kbx");
    AnswerBox(widgets::kMsgOk);
    s.Maintenance().RenameItem();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"Cannot rename item|Items created in KBX cannot be renamed.");
    // No proposal means that the refusal came before the name entry.
    EXPECT_TRUE(proposals_.empty());

    boxes_.clear();
    s.MainList()->SelectByText(L"A");
    // Order of the exchange: "B" is typed and taken, the box is confirmed, then "C" is typed and
    // accepted. The second proposal is therefore "B".
    TypeName(L"B");
    AnswerBox(widgets::kMsgOk);
    TypeName(L"C");
    s.Maintenance().RenameItem();
    ASSERT_EQ(boxes_.size(), 1u);
    // Only the part before the bar is compared; the reason after it is left open.
    EXPECT_EQ(boxes_[0].substr(0, boxes_[0].find(L'|')), L"Cannot rename item");
    EXPECT_EQ(proposals_, (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(s.MainList()->GetSelectedText(), L"C");
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < s.MainList()->Count(); ++i)
        names.push_back(s.MainList()->GetRow(i)->label);
    // The renamed item keeps its place: A, B, Kbx becomes C, B, Kbx.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"C", L"B", L"Kbx"}));
}

// Saves three manual readings, opens them as history and clears the last one, first declined and
// then confirmed: 3 records, still 3, then 2. Clearing the whole page's data afterwards leaves the
// history without readings.
TEST_F(Maintenance, ClearLastDataRemovesTheNewestReadingOfTheHistory) {
    MakeProject("KT7analyser", L"Demo", r6600::NodePlace);
    {
        r6600::ProjectAnalyser p;
        ASSERT_EQ(p.Open(W(Data() / "KT7analyser"), L"Demo", false), r6600::NoError);
        r6600::ProjectItem* out = nullptr;
        ASSERT_EQ(p.AddItem(out, 1, 0, "manual", true), r6600::NoError);
        r6600::ProjectItem copy = *out;
        copy.body.cell.typeParam.type = r6600::DataTypeWideband;
        // The defaults are loaded after the type is set and before the subtype, so they can't
        // replace the subtype chosen here.
        copy.body.cell.typeParam.LoadDefaultSettings();
        copy.body.cell.typeParam.subtype = r6600::SubtypeManualEntry;
        ASSERT_EQ(p.UpdateItem(copy, true), r6600::NoError);
        ASSERT_EQ(p.Save(), r6600::NoError);
    }
    platform::ManualClock clock(platform::clock().utc_filetime());
    // Declared after the clock it refers to, so it is destroyed first and never outlives that
    // clock. Both stand before Open, so the screen runs on this clock from its start.
    platform::ScopedClock scoped(clock);
    ScreenModulAnalyser& s = Open(1, L"Demo");
    ASSERT_NE(s.GraphPage(), nullptr);
    std::vector<r6600::DataBuffer*> items = s.Project().GetActualSetItems();
    ASSERT_EQ(items.size(), 1u);
    for (const wchar_t* value : {L"1", L"2", L"3"}) {
        TypeName(value);
        ASSERT_TRUE(s.Run().EnterManualValue(L"manual", *items[0]));
        ASSERT_TRUE(s.Project().SaveActualSet());
        // Moves the time on between savings, so that the three readings don't share one moment.
        clock.Advance(2000);
    }
    // The clear acts on the shown history, so the history has to be opened and the trend page
    // shown before it.
    ASSERT_TRUE(s.Project().OpenHistoryOfActualSet());
    s.ShowTrendPage();
    ASSERT_EQ(trend_state().trendMode, 1);
    std::vector<r6600::DataBuffer*> history = s.Project().GetHistorySetItems();
    ASSERT_EQ(history.size(), 1u);
    ASSERT_EQ(history[0]->GetRecordCount(), 3);

    AnswerBox(widgets::kMsgNo);
    s.Maintenance().ClearLastGraphData();
    EXPECT_EQ(history[0]->GetRecordCount(), 3);
    AnswerBox(widgets::kMsgYes);
    s.Maintenance().ClearLastGraphData();
    EXPECT_EQ(boxes_, (std::vector<std::wstring>{L"Clear Last Data?|", L"Clear Last Data?|"}));
    // The buffer pointer was fetched before the clear and is not fetched again, so the loaded
    // history itself must have lost the record.
    EXPECT_EQ(history[0]->GetRecordCount(), 2);

    // Clearing the page's data in the trend view clears the shown history.
    ASSERT_TRUE(s.Project().SetHasReadings(true));
    boxes_.clear();
    AnswerBox(widgets::kMsgYes);
    s.Maintenance().ClearGraphData();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"Clear " + s.Project().GetSetTitle() + L"?|");
    EXPECT_FALSE(s.Project().SetHasReadings(true));
    // This state lives outside the fixture and would carry over into later tests.
    trend_state().trendMode = 0;
}

}  // namespace
