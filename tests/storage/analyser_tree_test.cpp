// The item tree of an analyser project: adding, order restoration, duplication, lookups and
// the extras.

#include <gtest/gtest.h>

#include <json/json.h>

#include "storage/analyser_test_util.h"
#include "storage/item_order.h"

namespace {

using namespace r6600;
using namespace analyser_test;

// root 1, machine 2, place 3, measurements 4 and 5.
struct SmallTree {
    ProjectAnalyser p;
    uint32_t machine = 0, place = 0, m1 = 0, m2 = 0;
    // Ids are handed out in the order of the calls, which gives 1 to 5. The cases below use these
    // numbers directly.
    SmallTree() {
        p.AppendItem(make_root());
        machine = add(p, 1, "machine");
        place = add(p, machine, "place");
        m1 = add(p, place, "m1");
        m2 = add(p, place, "m2");
    }
};

TEST(AnalyserTree, AddItemBuildsTheDepthFirstOrder) {
    SmallTree t;
    EXPECT_EQ(ids(t.p), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    const ProjectItem* m = t.p.GetItem(t.m1);
    EXPECT_EQ(m->body.nodeType, NodeMeasurement);
    EXPECT_EQ(m->body.cell.valid, 1);  // kept, so it is saved before it holds data
    EXPECT_EQ(m->body.cell.stateFlags, 0);
    EXPECT_EQ(m->GetName(), "m1");
    // Items refer to the extras of the project that holds them, so the address is compared and not
    // the content.
    EXPECT_EQ(m->projectLink, &t.p.GetExtras());

    ProjectItem* out = nullptr;
    // A measurement is the lowest level and cannot have children.
    EXPECT_EQ(t.p.AddItem(out, t.m1, 0, "x", false), ParrentBadLevel);
    // The last argument asks for names to be unique among the children of one parent; "m1" is
    // already taken in this place.
    EXPECT_EQ(t.p.AddItem(out, t.place, 0, "m1", true), ItemExists);
    EXPECT_EQ(t.p.AddItem(out, 99, 0, "x", false), ParrentNotFound);

    // A second machine with a place; a new measurement "after" that place (a child of
    // another parent) goes to the end of the first place's subtree.
    const uint32_t machine2 = add(t.p, 1, "machine2");
    const uint32_t place2 = add(t.p, machine2, "place2");
    ASSERT_EQ(t.p.AddItem(out, t.place, place2, "", false), NoError);
    // The second machine and its place got 6 and 7, so the new measurement is 8. It is inserted at
    // index 5, in front of machine 6, because a subtree must stay in one piece; ids therefore say
    // nothing about position.
    EXPECT_EQ(ids(t.p), (std::vector<int32_t>{1, 2, 3, 4, 5, 8, 6, 7}));
    EXPECT_EQ(out->GetName().substr(0, 4), "008_");  // the generated name
    // After the first measurement: between the two.
    ASSERT_EQ(t.p.AddItem(out, t.place, t.m1, "between", false), NoError);
    EXPECT_EQ(ids(t.p), (std::vector<int32_t>{1, 2, 3, 4, 9, 5, 8, 6, 7}));

    // Without any item there is no parent to add to. The first item of a project comes in through
    // AppendItem.
    ProjectAnalyser empty;
    EXPECT_EQ(empty.AddItem(out, 1, 0, "x", false), ParrentNotFound);
}

TEST(AnalyserTree, LookupsFollowTheTree) {
    SmallTree t;
    EXPECT_EQ(t.p.GetMachine(t.m2)->id, 2);
    // The search for a machine goes upwards, and above the root there is none.
    EXPECT_EQ(t.p.GetMachine(1), nullptr);
    EXPECT_EQ(t.p.GetParent(t.m2)->id, 3);
    // The root names itself as its parent. Returning null instead of the root lets a climb through
    // the parents come to an end.
    EXPECT_EQ(t.p.GetParent(1), nullptr);
    EXPECT_EQ(t.p.GetNextSibling(t.place, t.m1)->id, 5);
    EXPECT_EQ(t.p.GetNextSibling(t.place, t.m2), nullptr);    // the last child
    EXPECT_EQ(t.p.GetNextSibling(t.machine, t.m1), nullptr);  // not its parent
    EXPECT_EQ(t.p.GetChildren(t.place).size(), 2u);
    // A subtree includes the item it starts from: 2, 3, 4 and 5.
    EXPECT_EQ(t.p.GetSubtree(t.machine).size(), 4u);
    EXPECT_TRUE(t.p.GetSubtree(77).empty());
    EXPECT_EQ(t.p.GetRootLevel(), 0);
    EXPECT_TRUE(t.p.IsRootAboveSet());
    EXPECT_EQ(t.p.NextId(), 6u);

    // A measurement without keep flag is passed over as a next sibling.
    const uint32_t m3 = add(t.p, t.place, "m3");
    ProjectItem copy = *t.p.GetItem(t.m2);
    copy.body.cell.valid = 0;
    ASSERT_EQ(t.p.UpdateItem(copy, false), NoError);
    EXPECT_EQ(t.p.GetNextSibling(t.place, t.m1)->id, static_cast<int32_t>(m3));
}

TEST(AnalyserTree, CheckStateSummarisesTheMarks) {
    SmallTree t;
    const uint32_t m3 = add(t.p, t.place, "m3");
    set_marks(t.p, t.m1, 1);
    set_marks(t.p, t.m2, 1);
    set_marks(t.p, m3, 3);
    // All three measurements are marked (1, 1, 3), so the place reports marked, together with the
    // second bit that only m3 carries.
    EXPECT_EQ(t.p.GetCheckState(t.place), 3);
    set_marks(t.p, m3, 0);
    // With marks 1, 1 and 0 only some are set, which is reported as 4. The machine sees this
    // through the place below it.
    EXPECT_EQ(t.p.GetCheckState(t.machine), 4);
    // A measurement has nothing to sum up and returns its own marks.
    EXPECT_EQ(t.p.GetCheckState(t.m1), 1);
    set_marks(t.p, t.m1, 0);
    set_marks(t.p, t.m2, 0);
    EXPECT_EQ(t.p.GetCheckState(1), 0);
    EXPECT_EQ(t.p.GetCheckState(99), 0);
}

TEST(AnalyserTree, ChangesReportTheirFailuresAndFlags) {
    SmallTree t;
    EXPECT_TRUE(t.p.IsStructureChanged());
    ProjectItem copy = *t.p.GetItem(t.m1);
    copy.parentId = 2;
    // UpdateItem looks for the item under the parent named in the copy. It cannot move an item,
    // and the next two cases show that it changes neither the level nor the id.
    EXPECT_EQ(t.p.UpdateItem(copy, false), ParrentNotFound);
    copy.parentId = 3;
    copy.body.nodeType = NodePlace;
    EXPECT_EQ(t.p.UpdateItem(copy, false), ItemBadLevel);
    copy.body.nodeType = NodeMeasurement;
    copy.id = 42;
    EXPECT_EQ(t.p.UpdateItem(copy, false), ItemNotFound);

    // An equal item changes nothing; new content keeps the item's address.
    SmallTree u;
    // Building the tree sets only the flag for the structure; the flag for item content stays
    // clear until an update really changes something.
    EXPECT_FALSE(u.p.IsItemChanged());
    // The argument is the project's own item and not a copy, so UpdateItem must cope with source
    // and target being the same object.
    ASSERT_EQ(u.p.UpdateItem(*u.p.GetItem(u.m1), false), NoError);
    ProjectItem same = *u.p.GetItem(u.m1);
    ASSERT_EQ(u.p.UpdateItem(same, false), NoError);
    EXPECT_FALSE(u.p.IsItemChanged());
    same.body.cell.stateFlags = 1;
    // Pointers from GetItem stay valid across an update, because the content is changed in place.
    const ProjectItem* before = u.p.GetItem(u.m1);
    ASSERT_EQ(u.p.UpdateItem(same, false), NoError);
    EXPECT_TRUE(u.p.IsItemChanged());
    EXPECT_EQ(u.p.GetItem(u.m1), before);

    EXPECT_EQ(u.p.RenameItem(u.place, u.m1, "m1", true), ItemExists);  // its own name counts
    EXPECT_EQ(u.p.RenameItem(u.machine, u.m1, "z", true), ParrentNotFound);
    ASSERT_EQ(u.p.RenameItem(u.place, u.m1, std::string(60, 'n'), true), NoError);
    // The name field has 50 bytes and the last one is kept for the terminating zero, so 49 of the
    // 60 characters remain.
    EXPECT_EQ(u.p.GetItem(u.m1)->GetName(), std::string(49, 'n'));

    // Both items must be children of the given parent, and the machine is not a child of the
    // place.
    EXPECT_EQ(u.p.SwapItems(u.place, u.m1, u.machine), ParrentNotFound);
    ASSERT_EQ(u.p.SwapItems(u.place, u.m1, u.m2), NoError);
    EXPECT_EQ(ids(u.p), (std::vector<int32_t>{1, 2, 3, 5, 4}));
    // The index must follow the swap: item 4 is now at position 4, where it was at 3 before.
    EXPECT_EQ(u.p.FindIndex(u.m1), 4u);

    // A removed item leaves a stale index entry behind, which is rejected.
    EXPECT_EQ(u.p.RemoveAt(0), 4u);
    EXPECT_EQ(u.p.FindIndex(1), 4u);
    // A position past the end removes nothing, so the count stays at 4.
    EXPECT_EQ(u.p.RemoveAt(9), 4u);
    EXPECT_EQ(u.p.FindIndex(0xFFFFFFFFu), 4u);
}

// A vector of items with the given (id, parent) pairs, restored.
Ret restore(const std::vector<std::pair<int32_t, int32_t>>& pairs, std::vector<int32_t>& order) {
    ProjectAnalyser::ItemVector items;
    std::map<uint32_t, uint32_t> index;
    for (const auto& [id, parent] : pairs) {
        auto item = std::make_unique<ProjectItem>();
        item->id = id;
        item->parentId = parent;
        // With duplicate ids the later item overwrites the entry of the earlier one, so the index
        // has fewer entries than there are items.
        index[static_cast<uint32_t>(id)] = static_cast<uint32_t>(items.size());
        items.push_back(std::move(item));
    }
    const Ret r = ItemOrder(items, index).Restore();
    order.clear();
    for (const auto& item : items)
        order.push_back(item->id);
    // Positions are compared only after success: moving the items without bringing the index along
    // would make later lookups by id return the wrong item.
    if (r == NoError) {
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(index[static_cast<uint32_t>(items[i]->id)], i);
    }
    return r;
}

TEST(AnalyserTree, RestoringTheOrder) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> pairs;
        Ret result;
        std::vector<int32_t> order;
    };
    // In the first case 5 stands before its parent 4 and has to move behind it. In the third, no
    // item has id 0, so 7 is taken as the root. Whenever the result is an error, the expected
    // order equals the input: a failed Restore must not leave the items half sorted.
    const Case cases[] = {
        {{{1, 1}, {2, 1}, {3, 2}, {5, 4}, {4, 2}}, NoError, {1, 2, 3, 4, 5}},
        {{{1, 1}, {2, 1}, {3, 2}, {4, 2}}, NoError, {1, 2, 3, 4}},  // already in order
        {{{7, 0}, {2, 7}}, NoError, {7, 2}},                        // root with missing parent
        {{{1, 1}, {2, 2}}, ItemExists, {1, 2}},                     // two roots
        {{{1, 2}, {2, 1}}, ParrentNotFound, {1, 2}},                // only a cycle
        {{{1, 1}, {2, 3}, {3, 2}}, CorruptedData, {1, 2, 3}},       // a root and a cycle
        // Duplicate ids: the chains cannot be trusted (a walk from U 5 would run in a ring).
        {{{1, 1}, {5, 1}, {7, 5}, {8, 7}, {5, 8}, {9, 42}}, CorruptedData, {1, 5, 7, 8, 5, 9}},
        {{}, NoError, {}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> order;
        EXPECT_EQ(restore(c.pairs, order), c.result) << ::testing::PrintToString(c.pairs);
        EXPECT_EQ(order, c.order) << ::testing::PrintToString(c.pairs);
    }
}

TEST(AnalyserTree, DuplicateSubtreeRenumbersAndCopiesLimits) {
    ProjectAnalyser p;
    p.AppendItem(make_root());
    const uint32_t machine = add(p, 1, "machine");
    const uint32_t place = add(p, machine, "place");
    const uint32_t a = add(p, place, "a");
    add(p, place, "b");
    // This becomes item 6. It loses its keep flag below and must then be left out of the copy.
    const uint32_t gone = add(p, place, "without keep flag");
    ProjectItem copy = *p.GetItem(gone);
    copy.body.cell.valid = 0;
    ASSERT_EQ(p.UpdateItem(copy, true), NoError);
    const uint32_t other = add(p, machine, "other place");
    ASSERT_EQ(other, 7u);
    // Ids up to 10.
    add(p, other, "x8");
    add(p, other, "x9");
    add(p, other, "x10");
    ProjectItem cellCopy = *p.GetItem(a);
    // The cell id and the marks are set on the source so that the zeros found in the copy later
    // show a reset and not merely untouched defaults.
    cellCopy.cellId = 77;
    cellCopy.body.cell.stateFlags = 3;
    ASSERT_EQ(p.UpdateItem(cellCopy, false), NoError);

    Json::Value limits(Json::objectValue);
    limits["type"] = "user";
    // Items 4 and 3 get limits while "b" gets none, so the copy can be checked for both cases.
    p.SetItemLimits(a, limits, Json::Value(Json::arrayValue));
    p.SetItemLimits(place, limits, Json::Value(Json::arrayValue));

    ProjectItem* out = nullptr;
    EXPECT_EQ(p.DuplicateSubtree(out, machine, place, "other place"), ItemExists);
    EXPECT_EQ(p.DuplicateSubtree(out, 99, place, "copy"), ParrentNotFound);
    EXPECT_EQ(p.DuplicateSubtree(out, machine, 99, "copy"), ItemNotFound);
    ASSERT_EQ(p.DuplicateSubtree(out, machine, place, "copy"), NoError);
    // The highest id was 10, so the copy starts at 11; the three refused calls before it used up
    // no ids.
    EXPECT_EQ(out->id, 11);
    EXPECT_EQ(out->GetName(), "copy");
    // The copy stands behind the whole source subtree, including item 6, and before the next
    // place, 7. It has three items, 11 to 13, for the place, "a" and "b".
    EXPECT_EQ(ids(p), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 11, 12, 13, 7, 8, 9, 10}));
    const ProjectItem* a2 = p.GetItem(12);
    EXPECT_EQ(a2->parentId, 11);
    EXPECT_EQ(p.GetItem(13)->parentId, 11);
    EXPECT_EQ(out->parentId, static_cast<int32_t>(machine));
    EXPECT_EQ(a2->cellId, 0);
    EXPECT_EQ(a2->body.cell.stateFlags, 0);  // the cell is reset
    EXPECT_EQ(p.GetItemLimits(12), limits);
    EXPECT_EQ(p.GetItemLimits(11), limits);
    EXPECT_EQ(p.GetItemLimits(a), limits);  // the source keeps its entry
    // Item 13 is the copy of "b", which had no limits, so no empty entry may appear for it.
    EXPECT_TRUE(p.GetItemLimits(13).isNull());
}

TEST(AnalyserTree, LimitsTakeOverTheAlarmsTheyName) {
    SmallTree t;
    Json::Value given(Json::arrayValue);
    for (int id : {1, 2, 7}) {
        Json::Value alarm(Json::objectValue);
        alarm["id"] = id;
        alarm["severity"] = id;
        given.append(alarm);
    }
    Json::Value limits(Json::objectValue);
    // Appending to a member that does not exist yet turns it into an array, so no explicit array
    // value is needed here.
    limits["alarm_ids"].append(1);
    t.p.SetItemLimits(t.m1, limits, given);
    EXPECT_TRUE(t.p.AreExtrasChanged());
    EXPECT_EQ(t.p.GetAlarms().size(), 3u);  // the project had none: all of them
    EXPECT_EQ(t.p.GetItemLimits(t.m1), limits);

    // The project's alarm list is set back to the single alarm 1, so that the next call meets a
    // list that is not empty.
    Json::Value projectAlarms(Json::arrayValue);
    projectAlarms.append(given[0]);
    Json::Value extras(Json::objectValue);
    extras["alarms"] = projectAlarms;
    t.p.SetExtra("limits", extras);
    Json::Value limits2(Json::objectValue);
    limits2["alarm_ids"].append(1);
    limits2["alarm_ids"].append(7);
    limits2["alarm_ids"].append(99);  // nowhere
    t.p.SetItemLimits(t.m2, limits2, given);
    // Alarm 1 is already there and is not added twice, 7 is taken over from the given list, and 99
    // is in neither list and is skipped. That makes two, with 7 behind the existing one.
    ASSERT_EQ(t.p.GetAlarms().size(), 2u);
    EXPECT_EQ(t.p.GetAlarms()[1]["id"].asInt(), 7);
    EXPECT_TRUE(t.p.GetItemLimits(99).isNull());
}

TEST(AnalyserTree, BorderFilesAreSinglePlainNames) {
    SmallTree t;
    // Directory and name are set directly, with nothing on disk. GetBorderFiles only builds paths
    // and does not ask whether the files exist.
    t.p.directory = L"/projects";
    t.p.name = L"p";
    Json::Value names(Json::arrayValue);
    // Names with a separator of either kind, dot names and the empty name are dropped, since
    // joined to the borders folder they would not name a file directly inside it. The last name is
    // UTF-8 and must come out as one wide character.
    for (const char* n :
         {"band.lim", "../../etc/passwd", "a/b", "a\\b", "..", ".", "", "\xc3\xa9.lim"})
        names.append(n);
    // An entry that is not a string has to be skipped without spoiling the rest of the list.
    names.append(5);
    // The explicit length keeps the zero byte inside the string. Without it the name would end
    // after "x" and pass as a plain one.
    names.append(std::string("x\0y", 3));
    Json::Value borders(Json::objectValue);
    borders[std::to_string(t.m1)]["names"] = names;
    t.p.SetExtra("borders", borders);
    EXPECT_EQ(t.p.GetBorderFiles(t.m1),
              (std::vector<std::wstring>{L"/projects/p/borders/band.lim",
                                         L"/projects/p/borders/\u00e9.lim"}));
    EXPECT_EQ(t.p.GetBandFiles(t.m1), t.p.GetBorderFiles(t.m1));
    EXPECT_TRUE(t.p.GetBorderFiles(t.m2).empty());
    EXPECT_TRUE(t.p.GetBorderFiles(99).empty());
}

TEST(AnalyserTree, TemporaryProjects) {
    SmallTree t;
    ProjectAnalyser one;
    // The measurement becomes the only item and the root of a project that counts as open although
    // it has no folder.
    ASSERT_EQ(one.ResetToItem(t.p.GetItem(t.m1)), NoError);
    EXPECT_TRUE(one.IsOpen());
    ASSERT_EQ(one.GetCount(), 1u);
    EXPECT_EQ(one.GetRoot()->parentId, 0);
    // The level comes from the node type of the top item, so it need not be that of a root.
    EXPECT_EQ(one.GetRootLevel(), NodeMeasurement);

    const ProjectItem* other = t.p.GetItem(t.machine);
    // The machine lies above the place and not below it, and it is put in the middle on purpose to
    // test that it is left out.
    const ProjectItem* set[] = {t.p.GetItem(t.place), t.p.GetItem(t.m1), other, t.p.GetItem(t.m2)};
    ProjectAnalyser fromSet;
    ASSERT_EQ(fromSet.ResetFromSet(set), NoError);
    // The new ids are positions in the set: place 0, m1 1 and m2 3. The machine's number 2 stays
    // unused, and the first element serves as the root to which the others are attached.
    EXPECT_EQ(ids(fromSet), (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(fromSet.GetItem(3)->parentId, 0);
    // The root has id 0, and it must not be counted among its own children.
    EXPECT_EQ(fromSet.GetChildren(0).size(), 2u);
}

}  // namespace
