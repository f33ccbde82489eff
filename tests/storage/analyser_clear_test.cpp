// Clearing measured data, check marks and items of an analyser project, and copying a
// project's structure.

#include <gtest/gtest.h>

#include <json/json.h>

#include <cctype>

#include "storage/analyser_test_util.h"

namespace {

using namespace r6600;
using namespace analyser_test;

// "YYYY-MM-DD hh:mm:ss;" followed by the rest exactly.
bool is_journal_line(const std::string& line, const std::string& rest) {
    // The shape has 20 characters, where "d" stands for a digit and anything else for itself.
    // "2024-05-01 10:20:30;3;ok" has 24 and fits the rest "3;ok".
    const std::string shape = "dddd-dd-dd dd:dd:dd;";
    // The length is compared first: substr() would throw on a line shorter than the shape, and the
    // loop below relies on at least 20 characters.
    if (line.size() != shape.size() + rest.size() || line.substr(shape.size()) != rest)
        return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (shape[i] == 'd' ? !digit : line[i] != shape[i])
            return false;
    }
    return true;
}

// root 1; machine 2 with places 3 (measurements 4, 5) and 6 (7, 8); machine 9 with place 10
// and measurement 11. Saved into dir/proj.
struct Project {
    test::TempDir dir;
    ProjectAnalyser p;

    Project() {
        fs::create_directories(dir / "proj");
        p.AppendItem(make_root());
        const uint32_t machine = add(p, 1, "machine");
        // The ids follow from the order of the calls: place0 is 3 with 4 and 5, place1 is 6 with 7
        // and 8. The tests use these numbers directly, so an item added in between would shift
        // them all.
        for (int place = 0; place < 2; ++place) {
            const uint32_t id = add(p, machine, ("place" + std::to_string(place)).c_str());
            add(p, id, "a");
            add(p, id, "b");
        }
        const uint32_t other = add(p, 1, "other");
        // The inner call runs first and returns the place's id 10, below which the measurement
        // gets 11.
        add(p, add(p, other, "place"), "c");
        // Saving also ties the project to its folder, in which the later calls without a path
        // write and delete.
        EXPECT_EQ(p.SaveTo(wide(dir.path()), L"proj"), NoError);
    }
    fs::path folder() const { return dir / "proj"; }
    std::wstring directory() const { return wide(dir.path()); }

    // Every kind of file an item may have: notes for any item, the rest for measurements.
    void GiveFiles(int id) {
        char n[8];
        std::snprintf(n, sizeof n, "%05d", id);
        const std::string s(n);
        touch(folder() / "notices" / ("Notices_" + s + ".txt"));
        if (p.GetItem(static_cast<uint32_t>(id))->body.nodeType != NodeMeasurement)
            return;
        touch(folder() / "data" / ("Data_" + s + ".bin"));
        touch(folder() / "records" / ("Records_" + s) / "r.bin");
        touch(folder() / "images" / ("Images_" + s) / "i.png");
        touch(folder() / "ref" / ("Ref_" + s + ".bin"));
        // The whole entry is read, extended and set again. Starting from an empty value would drop
        // the borders of the items handled before.
        Json::Value borders = p.GetExtra("borders");
        borders[std::to_string(id)]["names"].append("b.lim");
        p.SetExtra("borders", borders);
        Json::Value limits(Json::objectValue);
        limits["type"] = "user";
        p.SetItemLimits(static_cast<uint32_t>(id), limits, Json::Value(Json::arrayValue));
    }
};

TEST(AnalyserClear, DeleteSubtreeRemovesItemsFilesAndEntries) {
    Project t;
    for (int id = 2; id <= 8; ++id)
        t.GiveFiles(id);
    t.GiveFiles(11);
    const std::vector<std::string> before = listing(t.folder());

    // The first argument has to be the direct parent: item 3 exists, but below 2 and not below 1.
    EXPECT_EQ(t.p.DeleteSubtree(1, 3), ParrentNotFound);
    EXPECT_EQ(t.p.DeleteSubtree(1, 99), ItemNotFound);
    ASSERT_EQ(t.p.DeleteSubtree(1, 2), NoError);
    EXPECT_EQ(ids(t.p), (std::vector<int32_t>{1, 9, 10, 11}));
    EXPECT_TRUE(t.p.IsStructureChanged());
    EXPECT_TRUE(t.p.AreExtrasChanged());

    // Only item 11's files remain; the folders that were emptied are gone.
    std::vector<std::string> expected;
    for (const std::string& path : before) {
        // Paths without a slash are the top-level entries. They all stay, because item 11 has a
        // file in each of the folders; below them only its own paths are left.
        if (path.find("00011") != std::string::npos || path.find('/') == std::string::npos)
            expected.push_back(path);
    }
    EXPECT_EQ(listing(t.folder()), expected);
    EXPECT_TRUE(fs::exists(t.folder() / "data" / "Data_00011.bin"));
    const Json::Value& borders = t.p.GetExtra("borders");
    EXPECT_EQ(borders.getMemberNames(), (std::vector<std::string>{"11"}));
    EXPECT_TRUE(t.p.GetItemLimits(11).isObject());
    EXPECT_FALSE(t.p.GetExtra("limits").isMember("4"));

    // The last item with files takes the folders with it.
    ASSERT_EQ(t.p.DeleteSubtree(1, 9), NoError);
    // What is left was written by saving the project and belongs to no item.
    EXPECT_EQ(listing(t.folder()), (std::vector<std::string>{"info", "script"}));
}

TEST(AnalyserClear, ClearChecksIsJournalled) {
    Project t;
    set_marks(t.p, 4, 1);
    set_marks(t.p, 5, 3);
    // Saving resets the changed state, so that the later IsItemChanged() can only come from
    // ClearChecks().
    ASSERT_EQ(t.p.Save(), NoError);
    ASSERT_FALSE(t.p.IsItemChanged());

    ASSERT_EQ(t.p.ClearChecks(2, 3), NoError);
    EXPECT_EQ(t.p.GetItem(4)->body.cell.stateFlags, 0);
    EXPECT_EQ(t.p.GetItem(5)->body.cell.stateFlags, 0);
    EXPECT_TRUE(t.p.IsItemChanged());
    EXPECT_EQ(t.p.ClearChecks(1, 3), ParrentNotFound);  // journalled as a failure
    // Clearing a place that has no marks left is a success too and gets its own line.
    ASSERT_EQ(t.p.ClearChecks(2, 3), NoError);

    const std::string journal = test::read_bytes(t.folder() / "clearchecks");
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = journal.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(journal.substr(start, end - start));
    // The journal has line breaks between its entries but none after the last, so the rest behind
    // the last break is the third line. A closing line break would show up as a fourth, empty one.
    lines.push_back(journal.substr(start));
    ASSERT_EQ(lines.size(), 3u) << journal;
    EXPECT_TRUE(is_journal_line(lines[0], "3;ok")) << lines[0];
    EXPECT_TRUE(is_journal_line(lines[1], "3;err")) << lines[1];
    EXPECT_TRUE(is_journal_line(lines[2], "3;ok")) << lines[2];

    // A journal that cannot be written clears nothing.
    set_marks(t.p, 4, 1);
    fs::remove(t.folder() / "clearchecks");
    // A directory under the journal's name makes the write fail for any user; taking away write
    // permission would not stop root.
    fs::create_directories(t.folder() / "clearchecks");
    EXPECT_EQ(t.p.ClearChecks(2, 3), Write);
    EXPECT_EQ(t.p.GetItem(4)->body.cell.stateFlags, 1);
}

TEST(AnalyserClear, ProjectChecksAreClearedAndSaved) {
    Project t;
    set_marks(t.p, 4, 1);
    set_marks(t.p, 11, 2);
    ASSERT_EQ(t.p.Save(), NoError);
    // Works from directory and name on the saved project, not on t.p. That is why the marks are
    // saved before and the result is read through a newly opened project.
    EXPECT_EQ(ProjectAnalyser::ClearProjectChecks(t.directory(), L"proj"), NoError);
    ProjectAnalyser back;
    ASSERT_EQ(back.Open(t.directory(), L"proj", false), NoError);
    EXPECT_EQ(back.GetCheckState(1), 0);
    const std::string journal = test::read_bytes(t.folder() / "clearchecks");
    // A dash takes the place of the id when the whole project is cleared.
    EXPECT_TRUE(is_journal_line(journal, "-;ok")) << journal;
}

TEST(AnalyserClear, ClearAllDataKeepsNoticesBordersAndReferences) {
    Project t;
    for (int id : {4, 5, 11})
        t.GiveFiles(id);
    // A folder named after a time, the journal and the data, records and images folders have to
    // go; they are missing from the listing below.
    touch(t.folder() / "2019_05_01_10_20_30" / "old.bin");
    touch(t.folder() / "Notices" / "n.txt");  // from a medium that ignores case
    touch(t.folder() / "borders" / "b.lim");
    touch(t.folder() / "clearchecks");
    // Gives item 4 a mark, a current reading of 2.5 and a kept value, so that each can be seen to
    // be reset or preserved by the clear.
    ProjectItem copy = *t.p.GetItem(4);
    copy.body.cell.stateFlags = 3;
    copy.body.cell.currentValue.Init(5, 0.0, 2.5, 0.0, 0.0, 0);
    copy.body.cell.StoreKeptValue(copy.body.cell.currentValue);
    ASSERT_EQ(t.p.UpdateItem(copy, false), NoError);

    ASSERT_EQ(t.p.ClearAllData(true, false), NoError);
    EXPECT_EQ(
        listing(t.folder()),
        (std::vector<std::string>{
            "Notices", "Notices/n.txt", "borders", "borders/b.lim", "info", "notices",
            "notices/Notices_00004.txt", "notices/Notices_00005.txt", "notices/Notices_00011.txt",
            "ref", "ref/Ref_00004.bin", "ref/Ref_00005.bin", "ref/Ref_00011.bin", "script"}));
    const DataCell& cell = t.p.GetItem(4)->body.cell;
    EXPECT_EQ(cell.stateFlags, 0);
    // The kept value is dropped with the data, while the last valid reading survives with its 2.5.
    EXPECT_FALSE(cell.keptValue.has_value());
    ASSERT_TRUE(cell.lastValidValue.has_value());  // the snapshot of the last reading
    EXPECT_EQ(cell.lastValidValue->value1, 2.5);
    EXPECT_EQ(cell.currentValue.flags, 1);
    // All 11 items are still there: the clear removes data, not structure.
    EXPECT_EQ(t.p.GetCount(), 11u);
    EXPECT_TRUE(t.p.IsItemChanged());
}

TEST(AnalyserClear, RemoveMeasurementKeepsOneThatHoldsData) {
    Project t;
    // Item 4 gets a data file and item 5 only a recording, which are the two cases that
    // RemoveMeasurement() treats differently.
    touch(t.folder() / "data" / "Data_00004.bin");
    touch(t.folder() / "records" / "Records_00005" / "r.bin");
    EXPECT_EQ(t.p.RemoveMeasurement(2, 4), ParrentNotFound);
    ProjectItem* stored = nullptr;
    ASSERT_EQ(t.p.RemoveMeasurement(3, 4, stored), NoError);
    // The measurement with data is only marked as not valid. The pointer returned is the project's
    // own item, not a copy.
    EXPECT_EQ(stored, t.p.GetItem(4));
    EXPECT_EQ(stored->body.cell.valid, 0);
    EXPECT_TRUE(fs::exists(t.folder() / "data" / "Data_00004.bin"));
    ASSERT_EQ(t.p.RemoveMeasurement(3, 5), NoError);  // only a recording: deleted
    EXPECT_EQ(t.p.GetItem(5), nullptr);
    EXPECT_FALSE(fs::exists(t.folder() / "records"));

    // Once its data is gone the measurement is no longer saved.
    fs::remove(t.folder() / "data" / "Data_00004.bin");
    ASSERT_EQ(t.p.Save(), NoError);
    ProjectAnalyser back;
    ASSERT_EQ(back.Open(t.directory(), L"proj", false), NoError);
    EXPECT_EQ(back.GetItem(4), nullptr);
    // Of the 11 items, 5 was deleted at once and 4 was left out when saving, which makes 9.
    EXPECT_EQ(back.GetCount(), 9u);
}

TEST(AnalyserClear, ClearMeasurementDataResetsAndDeletes) {
    Project t;
    t.GiveFiles(7);
    // The copy serves to name the item: the stored one is found by its id, as the last call with
    // id 99 shows.
    ProjectItem copy = *t.p.GetItem(7);
    copy.body.cell.stateFlags = 1;
    ASSERT_EQ(t.p.ClearMeasurementData(copy, true, true), NoError);
    EXPECT_EQ(t.p.GetItem(7)->body.cell.stateFlags, 0);
    // Item 7 was the only one with files, so the emptied folders go as well. Its reference stays.
    EXPECT_FALSE(fs::exists(t.folder() / "data"));
    EXPECT_FALSE(fs::exists(t.folder() / "images"));
    EXPECT_TRUE(fs::exists(t.folder() / "ref" / "Ref_00007.bin"));
    copy.id = 99;
    EXPECT_EQ(t.p.ClearMeasurementData(copy, true, true), ItemNotFound);
}

TEST(AnalyserClear, CopyProjectStructureOfALockedProject) {
    Project t;
    t.GiveFiles(4);
    // Item 5 is marked as not valid and has no data, so it is missing from the ids of the copy.
    ProjectItem copy = *t.p.GetItem(5);
    copy.body.cell.valid = 0;
    copy.cellId = 12;
    ASSERT_EQ(t.p.UpdateItem(copy, true), NoError);
    ProjectItem marked = *t.p.GetItem(4);
    marked.cellId = 13;
    marked.body.cell.stateFlags = 3;
    ASSERT_EQ(t.p.UpdateItem(marked, false), NoError);
    ASSERT_EQ(t.p.Save(), NoError);
    // The borders and limits of item 4 are saved separately from the items. The copy is made from
    // the files on disk and would lack them without this call.
    ASSERT_EQ(t.p.SaveExtras(), NoError);
    ASSERT_EQ(ProjectAnalyser::CreateLock(t.directory(), L"proj"), NoError);

    // The new name comes before the source, and a target that already exists is refused.
    EXPECT_EQ(ProjectAnalyser::CopyProjectStructure(t.directory(), L"proj", L"proj"), ItemExists);
    ASSERT_EQ(ProjectAnalyser::CopyProjectStructure(t.directory(), L"copy", L"proj"), NoError);
    // Neither data nor notices nor the lock are copied, only the structure and the extras. The
    // cell id and the mark of item 4 start again at 0.
    EXPECT_EQ(listing(t.dir / "copy"), (std::vector<std::string>{"script", "scriptex"}));
    ProjectAnalyser back;
    ASSERT_EQ(back.Open(t.directory(), L"copy", false), NoError);
    EXPECT_EQ(ids(back), (std::vector<int32_t>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(back.GetItem(4)->cellId, 0);
    EXPECT_EQ(back.GetItem(4)->body.cell.stateFlags, 0);
    EXPECT_EQ(back.GetExtras(), t.p.GetExtras());
}

}  // namespace

namespace {

// A project without a folder (a temporary one) deletes no files: its paths would be those of
// the working directory.
TEST(AnalyserClear, TemporaryProjectsTouchNoFiles) {
    Project t;
    const fs::path previous = fs::current_path();
    // With the working directory here, a relative "data/Data_00004.bin" would hit the files
    // created next, which bear the names of item 4's files.
    fs::current_path(t.dir.path());
    touch(t.dir / "data" / "Data_00004.bin");
    touch(t.dir / "notices" / "Notices_00004.txt");
    ProjectAnalyser temporary;
    ASSERT_EQ(temporary.ResetToItem(t.p.GetItem(4)), NoError);
    ProjectItem copy = *temporary.GetItem(4);
    EXPECT_EQ(temporary.ClearMeasurementData(copy, true, true), NoError);
    EXPECT_EQ(temporary.DeleteSubtree(0, 4), NoError);
    EXPECT_EQ(temporary.GetCount(), 0u);
    // The working directory belongs to the whole process, so it is put back before the temporary
    // directory goes and other tests run.
    fs::current_path(previous);
    EXPECT_TRUE(fs::exists(t.dir / "data" / "Data_00004.bin"));
    EXPECT_TRUE(fs::exists(t.dir / "notices" / "Notices_00004.txt"));
}

TEST(AnalyserClear, ProjectDataClearReportsTheStepThatFailed) {
    Project t;
    t.GiveFiles(4);
    // A journal that cannot be deleted stops the clear: nothing goes, and the answer says so.
    fs::create_directories(t.folder() / "clearchecks/kept");
    EXPECT_EQ(ProjectAnalyser::ClearProjectData(t.directory(), L"proj"), Write);
    // The data file is still there, which shows that the journal is deleted before the data.
    EXPECT_TRUE(fs::exists(t.folder() / "data/Data_00004.bin"));
    EXPECT_NE(ProjectAnalyser::ClearProjectData(t.directory(), L"missing"), NoError);

    fs::remove_all(t.folder() / "clearchecks");
    EXPECT_EQ(ProjectAnalyser::ClearProjectData(t.directory(), L"proj"), NoError);
    EXPECT_FALSE(fs::exists(t.folder() / "data"));
}

}  // namespace
