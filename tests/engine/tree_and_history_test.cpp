// Moving through the actual tree, editing it, names and item paths, the set's measurements,
// and the history folders of a project.

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

#include "engine/analyser_project_holder.h"
#include "engine/measurement_set.h"
#include "holder_test_util.h"
#include "params/data_cell.h"

namespace {

using namespace holder_test;
using r6600::AnalyserProjectHolder;
using r6600::DataBuffer;
using r6600::ProjectItem;

class HolderTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t ret = -1;
        ASSERT_TRUE(holder.OpenProject(plant.Directory(), L"Plant", ret, errors));
    }
    std::vector<std::string> ChildNames(uint32_t id) const {
        std::vector<std::string> names;
        for (const ProjectItem* child : holder.GetChildrenOf(id))
            names.emplace_back(child->GetName());
        return names;
    }

    PlantProject plant;
    RecordingUi ui;
    AnalyserProjectHolder holder;
    std::vector<std::wstring> errors;
};

TEST_F(HolderTreeTest, UniqueChildNameCountsOnPastTwoDigits) {
    for (int n = 1; n <= 2; ++n)
        ASSERT_NE(holder.AddItem(L"Set0" + std::to_wstring(n), 0, nullptr, errors), nullptr);
    EXPECT_EQ(holder.UniqueChildName(L"Set"), L"Set03");
    for (int n = 3; n <= 99; ++n)
        ASSERT_NE(holder.AddItem(holder.UniqueChildName(L"Set"), 0, nullptr, errors), nullptr);
    EXPECT_EQ(holder.UniqueChildName(L"Set"), L"Set100");
    EXPECT_TRUE(holder.ChildNameExists(L"Set99"));
    EXPECT_FALSE(holder.ChildNameExists(L"Set100"));
}

TEST_F(HolderTreeTest, NamesAreComparedAsTheyAreStored) {
    // Names keep 49 bytes: with a 48-byte base, the candidates 01 to 09 are all stored as
    // "<base>0", which exists.
    const std::wstring base(48, L'x');
    ASSERT_NE(holder.AddItem(base + L"01", 0, nullptr, errors), nullptr);
    EXPECT_EQ(holder.UniqueChildName(base), base + L"10");

    // A base that fills the stored length leaves no free name: the clash shows when adding.
    const std::wstring full(49, L'y');
    ASSERT_NE(holder.AddItem(full, 0, nullptr, errors), nullptr);
    EXPECT_EQ(holder.AddItem(holder.UniqueChildName(full), 0, nullptr, errors), nullptr);
    EXPECT_EQ(errors, (std::vector<std::wstring>{L"Item exists"}));

    // Stored as UTF-8 and cut before a character that would not fit whole.
    const ProjectItem* item =
        holder.AddItem(std::wstring(48, L'z') + L"\u00e9", 0, nullptr, errors);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetName(), std::string(48, 'z'));
    EXPECT_EQ(item->codePage, 65001);
    const ProjectItem* accented = holder.AddItem(L"caf\u00e9", 0, nullptr, errors);
    ASSERT_NE(accented, nullptr);
    EXPECT_EQ(accented->GetName(), "caf\xc3\xa9");
    EXPECT_TRUE(holder.ChildNameExists(L"caf\u00e9"));
    // A typed name longer than the stored length is taken when its stored form is.
    EXPECT_TRUE(holder.ChildNameExists(full + L"tail"));
    EXPECT_FALSE(holder.ChildNameExists(std::wstring(48, L'y') + L"q"));
}

TEST_F(HolderTreeTest, ItemPathsAndNavigation) {
    const ProjectItem* root = holder.GetActualNode();
    EXPECT_EQ(holder.GetItemPath(root), L"Plant");
    EXPECT_TRUE(holder.IsAtTopLevel());
    EXPECT_EQ(holder.LeaveNode(), root) << "the top stays";

    ASSERT_EQ(holder.EnterNode(plant.machine)->id, static_cast<int32_t>(plant.machine));
    ASSERT_EQ(holder.EnterNode(plant.place)->id, static_cast<int32_t>(plant.place));
    EXPECT_EQ(holder.GetActualPath(), L"Plant/M1/P1");
    EXPECT_EQ(holder.GetMachineNode()->id, static_cast<int32_t>(plant.machine));
    // A measurement is no node to enter; the node stays.
    EXPECT_EQ(holder.EnterNode(plant.m1)->id, static_cast<int32_t>(plant.place));
    EXPECT_EQ(holder.LeaveNode()->id, static_cast<int32_t>(plant.machine));

    ASSERT_TRUE(holder.SelectSet(plant.place));
    EXPECT_EQ(holder.GetActualPath(), L"Plant/M1/P1");
    EXPECT_EQ(holder.GetTitle(), L"P1");
    holder.EnterNode(plant.place);
    EXPECT_EQ(holder.GetActualSet(), nullptr) << "navigation closes the set";
    EXPECT_EQ(holder.GetSetTitle(), L"");
}

// The navigation helpers the screens have beside entering and leaving: the actual node set
// directly, the next sibling (unchecked measurements passed over) and the machine above.
TEST_F(HolderTreeTest, ActualNodeSetDirectlyNextSiblingAndMachine) {
    ProjectItem* root = holder.GetActualNode();
    ProjectItem* place = holder.GetActualTree()->GetItem(plant.place);
    ASSERT_NE(place, nullptr);
    holder.SetActualNode(place);
    EXPECT_EQ(holder.GetActualNode(), place);
    EXPECT_EQ(holder.GetActualPath(), L"Plant/M1/P1");
    EXPECT_EQ(holder.GetMachineNode()->id, static_cast<int32_t>(plant.machine));
    ASSERT_NE(holder.NextSibling(plant.m1), nullptr);
    EXPECT_EQ(holder.NextSibling(plant.m1)->id, static_cast<int32_t>(plant.m2));
    EXPECT_EQ(holder.NextSibling(plant.m2), nullptr) << "m3 is unchecked";

    holder.SetActualNode(holder.GetActualTree()->GetItem(plant.machine));
    ASSERT_NE(holder.NextSibling(plant.place), nullptr);
    EXPECT_EQ(holder.NextSibling(plant.place)->id, static_cast<int32_t>(plant.place2));
    EXPECT_EQ(holder.NextSibling(plant.place2), nullptr);
    holder.SetActualNode(root);
    EXPECT_EQ(holder.GetActualPath(), L"Plant");
    EXPECT_EQ(holder.GetMachineNode(), nullptr) << "nothing above the root is a machine";
}

TEST_F(HolderTreeTest, RenamingToASiblingsNameFails) {
    holder.EnterNode(plant.machine);
    EXPECT_FALSE(holder.RenameItem(plant.place, L"P2", errors));
    EXPECT_EQ(errors, (std::vector<std::wstring>{L"Item exists"}));
    EXPECT_EQ(holder.FindChild(plant.place)->GetName(), "P1");
    EXPECT_TRUE(holder.RenameItem(plant.place, L"P3", errors));
    EXPECT_EQ(holder.FindChild(plant.place)->GetName(), "P3");
}

TEST_F(HolderTreeTest, CopyItemLeavesOutUncheckedMeasurements) {
    holder.EnterNode(plant.machine);
    const ProjectItem* copy = holder.CopyItem(plant.place, L"P1 copy", nullptr, errors);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parentId, static_cast<int32_t>(plant.machine));
    EXPECT_EQ(ChildNames(static_cast<uint32_t>(copy->id)), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(ChildNames(plant.place), (std::vector<std::string>{"m1", "m2", "m3"}));

    // Only children of the actual node are copied below it; names stay unique.
    EXPECT_EQ(holder.CopyItem(plant.place, L"P2", nullptr, errors), nullptr);
    EXPECT_EQ(holder.CopyItem(plant.m1, L"m1 copy", nullptr, errors), nullptr);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(HolderTreeTest, DeletingTheSetsPlaceClosesTheSet) {
    holder.EnterNode(plant.machine);
    ASSERT_TRUE(holder.SelectSet(plant.place));
    EXPECT_TRUE(holder.DeleteItem(plant.place, errors));
    EXPECT_EQ(holder.GetActualSet(), nullptr);
    EXPECT_EQ(ChildNames(plant.machine), (std::vector<std::string>{"P2"}));
    EXPECT_FALSE(fs::exists(plant.DataFile(plant.m3)));
}

TEST_F(HolderTreeTest, MeasurementsOfTheSet) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    // Added after m1; an unknown "after" id appends.
    DataBuffer* added = holder.AddMeasurement(r6600::default_data_cell(), plant.m1, L"", nullptr);
    ASSERT_NE(added, nullptr);
    DataBuffer* last = holder.AddMeasurement(r6600::default_data_cell(), 999, L"last", nullptr);
    ASSERT_NE(last, nullptr);
    const std::vector<DataBuffer*> buffers = holder.GetActualSetItems();
    ASSERT_EQ(buffers.size(), 4u);
    EXPECT_EQ(buffers[1], added);
    EXPECT_EQ(buffers[3], last);
    EXPECT_FALSE(added->GetItem().GetName().empty()) << "named after its definition";
    EXPECT_TRUE(holder.MeasurementNameExists(L"last"));
    EXPECT_EQ(holder.UniqueMeasurementName(L"last"), L"last01");

    // A measurement with stored data stays in the project, unchecked.
    give_reading(*buffers[0], local_time(2025, 1, 2, 10, 0, 0));
    ASSERT_TRUE(holder.SaveActualSet());
    holder.RemoveMeasurement(plant.m1);
    holder.RemoveMeasurement(static_cast<uint32_t>(last->GetItemId()));
    EXPECT_EQ(holder.GetActualSetItems().size(), 2u);
    const ProjectItem* kept = holder.GetActualTree()->GetItem(plant.m1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->body.cell.valid, 0);
    EXPECT_EQ(ChildNames(plant.place).size(), 4u);
}

TEST_F(HolderTreeTest, AnIncompatibleTypeReplacesTheMeasurement) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    r6600::DataCell spectrum = r6600::default_data_cell();
    spectrum.typeParam.type = r6600::DataTypeSpec;
    spectrum.typeParam.LoadDefaultSettings();
    DataBuffer* replaced = holder.ChangeMeasurementType(spectrum, plant.m2, false);
    ASSERT_NE(replaced, nullptr);
    const std::vector<DataBuffer*> buffers = holder.GetActualSetItems();
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_EQ(buffers[1], replaced);
    EXPECT_NE(replaced->GetItemId(), static_cast<int32_t>(plant.m2));
    EXPECT_EQ(replaced->GetItem().GetName(), "m2");
    EXPECT_EQ(replaced->GetItemTypeParam().type, r6600::DataTypeSpec);
    EXPECT_EQ(holder.GetActualTree()->GetItem(plant.m2), nullptr) << "no data: deleted";
}

// --- History folders --------------------------------------------------------------------

TEST_F(HolderTreeTest, HistoryFoldersAreTheTimeStampedSubFoldersInTextOrder) {
    for (const char* name : {"2024_01_02_03_04_05", "data", "2024_1_2_3_4_5"})
        fs::create_directories(plant.Folder() / name);
    test::write_bytes(plant.Folder() / "2023_01_01_00_00_00", "a file");
    EXPECT_TRUE(holder.HasHistoryFolders());
    holder.ListHistoryFolders();
    EXPECT_EQ(holder.GetHistoryFolders(),
              (std::vector<std::wstring>{L"2024_01_02_03_04_05", L"2024_1_2_3_4_5"}));
    EXPECT_EQ(holder.GetHistoryFolder(5), L"");
    EXPECT_EQ(holder.GetLastHistoryFolder(), L"2024_1_2_3_4_5");
    // Forgotten until listed again.
    holder.ClearHistoryFolders();
    EXPECT_TRUE(holder.GetHistoryFolders().empty());
    EXPECT_EQ(holder.GetLastHistoryFolder(), L"");
    holder.ListHistoryFolders();
    EXPECT_EQ(holder.GetHistoryFolders().size(), 2u);
}

TEST_F(HolderTreeTest, DeleteHistoryFolderTakesOnlyAHistoryFolderThatIsNotOpen) {
    // A history folder: a project of P1 with m1's data.
    const fs::path open = plant.Folder() / "2024_01_02_03_04_05";
    const fs::path other = plant.Folder() / "2024_02_02_03_04_05";
    for (const fs::path& folder : {open, other}) {
        ASSERT_EQ(
            r6600::ProjectAnalyser::CreateProject(wide(plant.Folder()), wide(folder.filename()),
                                                  *holder.GetActualTree()->GetItem(plant.place)),
            r6600::NoError);
    }
    fs::create_directories(plant.Folder() / "sub");
    ASSERT_TRUE(holder.SelectSet(plant.place));
    ASSERT_TRUE(holder.OpenHistory(L"2024_01_02_03_04_05"));
    EXPECT_EQ(holder.GetHistoryName(), L"2024_01_02_03_04_05");
    EXPECT_FALSE(holder.WasChanged());

    for (const wchar_t* refused : {L"2024_01_02_03_04_05", L"..", L"a/b", L"/tmp", L"sub", L""}) {
        SCOPED_TRACE(std::string(refused, refused + std::wcslen(refused)));
        errors.clear();
        EXPECT_FALSE(holder.DeleteHistoryFolder(refused, errors));
        EXPECT_EQ(errors, (std::vector<std::wstring>{L"Invalid Name"}));
    }
    EXPECT_TRUE(fs::exists(open));
    EXPECT_TRUE(fs::exists(plant.Folder() / "sub"));
    EXPECT_FALSE(holder.WasChanged());

    EXPECT_TRUE(holder.DeleteHistoryFolder(L"2024_02_02_03_04_05", errors));
    EXPECT_FALSE(fs::exists(other));
    EXPECT_TRUE(holder.WasChanged());
}

TEST_F(HolderTreeTest, AHistoryThatCannotBeOpenedLeavesNothingOpen) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    fs::create_directories(plant.Folder() / "2024_01_02_03_04_05");
    EXPECT_FALSE(holder.OpenHistory(L"2024_01_02_03_04_05"));
    EXPECT_FALSE(holder.OpenHistory(L"../Plant"));
    EXPECT_TRUE(holder.GetHistorySetItems().empty());
    EXPECT_EQ(holder.GetHistoryName(), L"");

    // The stored records of the set itself.
    ASSERT_TRUE(holder.OpenHistoryOfActualSet());
    EXPECT_EQ(holder.GetHistorySetItems().size(), 3u);
    r6600::FILETIME first = 0;
    r6600::FILETIME last = 0;
    holder.HistoryTimeSpan(first, last);
    EXPECT_EQ(first, plant.storedTime);
    EXPECT_EQ(last, plant.storedTime);
}

}  // namespace

namespace {

TEST_F(HolderTreeTest, DeleteReadingAtTakesTheReadingFromEveryBufferOfTheHistory) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    ASSERT_TRUE(holder.OpenHistoryOfActualSet());
    const std::vector<DataBuffer*> history = holder.GetHistorySetItems();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(holder.GetHistoryProjectPath(), holder.GetProjectPath());
    std::vector<int32_t> counts;
    for (const DataBuffer* b : history)
        counts.push_back(b->GetRecordCount());
    ASSERT_GE(std::count(counts.begin(), counts.end(), 1), 1) << "a stored reading to delete";

    // Another time than the newest reading's changes nothing.
    holder.DeleteReadingAt(plant.storedTime + 1);
    for (size_t i = 0; i < history.size(); ++i)
        EXPECT_EQ(history[i]->GetRecordCount(), counts[i]);
    EXPECT_FALSE(holder.WasChanged());

    holder.DeleteReadingAt(plant.storedTime);
    for (size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i]->GetRecordCount(), 0);
        if (counts[i] == 0)
            continue;
        // The tree holds the item's state without the reading.
        const ProjectItem* item =
            holder.GetActualTree()->GetItem(uint32_t(history[i]->GetItemId()));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->body.cell.stateFlags, 0);
        EXPECT_FALSE(item->body.cell.currentValue.IsFilled());
    }
    r6600::FILETIME first = ~r6600::FILETIME(0);
    r6600::FILETIME last = 0;
    holder.HistoryTimeSpan(first, last);
    EXPECT_GT(first, last) << "no reading left";
    EXPECT_TRUE(holder.WasChanged());
}

}  // namespace
