/*
 * Checks the JSON form of an online measurement tree in three ways. The reader turns a script into
 * point items, sensor and tacho tables and a nested item tree; the writer groups point items into
 * such a script, which is checked by Python's own JSON parser and then read back. The last tests
 * cover a second, separate reading of the same format, which lists machines, parts, points and
 * speed inputs and reports elements it cannot convert. Scripts are held as text and go through one
 * parse helper, so each test starts from real JSON rather than hand-built values.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/speed_source_param.h"
#include "online_test_util.h"
#include "params/project_item.h"
#include "storage/ulmex_tree_reader.h"
#include "storage/ulmex_tree_writer.h"

namespace r6600 {
namespace {

// Uses EXPECT rather than ASSERT because a fatal assertion needs a function returning void. A
// script that does not parse therefore marks the test as failed and the test runs on with whatever
// value was left.
Json::Value parse(const std::string& text) {
    Json::Value value;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) << errors;
    return value;
}

// Owns the five outputs that the reader fills. The reader itself lives just for the call to Read,
// so the results have to be held here for the checks that follow.
struct ReadTree {
    std::wstring name;
    UlmexTreeReader::ItemList points;
    UlmexSensorTable sensors;
    UlmexTachoTable tachos;
    UlmexTreeItem root;

    void Read(const Json::Value& node) {
        UlmexTreeReader reader(name, points, sensors, tachos, root);
        reader.Read(node);
    }
    // Looks up by id because the order of the list follows the script. A missing id throws, which
    // fails the test at once with the id in the message instead of handing back a null reference.
    const ProjectItem& Point(int32_t id) const {
        for (const auto& item : points) {
            if (item->id == id)
                return *item;
        }
        throw std::out_of_range("no point " + std::to_string(id));
    }
    // The pointer is used unchecked, so call this for items that carry ulmex point settings.
    const UlmexPointSettings& Settings(int32_t id) const {
        return *Point(id).body.cell.typeParam.GetUlmexPointPtr();
    }
};

const char* const kScript = R"({
  "id": 0, "name": "Hall \u00e9", "type": "root", "stop_meas": false,
  "sensors": {"0": {"sensitivity": 10.0}, "2": {"name": "acc"}, "x": {}, "2x": {"icp": false}},
  "tachos": {"1": {"trig_th": 2.5}},
  "subitems": [
    {"id": 3, "name": "pump", "type": "machine", "subitems": [
      {"id": 31, "name": "p31", "type": "point", "minimum_speed": 20, "maximum_speed": 40,
       "machine_severity": {"type": 1, "multiplier": 1.0},
       "speed_source": {"type": "dc", "channel": 2}, "speed_coef": 0.5,
       "subitems": [{"id": 99, "type": "point"}]},
      {"id": 4, "name": "front", "type": "machine_part", "subitems": [
        {"id": 41, "name": "p41", "type": "point", "channel": 1}]}]},
    {"id": 5, "name": "fan", "type": "machine", "stop_meas": true, "subitems": [
      {"id": 51, "name": "p51", "type": "point"}]},
    {"id": 6, "name": "group", "type": "folder", "subitems": "not an array"}
  ]
})";

TEST(UlmexTreeReader, ReadsPointsIdsTablesAndTree) {
    ReadTree tree;
    tree.Read(parse(kScript));
    EXPECT_EQ(tree.name, L"Hall \u00e9");
    ASSERT_EQ(tree.points.size(), 3u);  // the point below a point is not read

    // A point directly under a machine takes the machine's id as its part id.
    EXPECT_EQ(tree.Settings(31).machineId, 3u);
    EXPECT_EQ(tree.Settings(31).machinePartId, 3u);
    EXPECT_EQ(tree.Settings(41).machineId, 3u);
    EXPECT_EQ(tree.Settings(41).machinePartId, 4u);
    EXPECT_EQ(tree.Settings(41).channel, 1);
    EXPECT_EQ(tree.Settings(51).machinePartId, 5u);

    // The point's measurement item.
    const ProjectItem& p31 = tree.Point(31);
    EXPECT_EQ(p31.body.nodeType, NodeMeasurement);
    EXPECT_EQ(p31.body.cell.typeParam.type, DataTypeUlmexPoint);
    EXPECT_EQ(p31.GetName(), "p31");
    EXPECT_EQ(p31.codePage, 65001);
    EXPECT_EQ(p31.body.cell.gateFlag, 0);
    EXPECT_EQ(p31.body.cell.gateWord2, 1);
    EXPECT_EQ(p31.body.cell.speedCoefficient, 0.5);
    EXPECT_EQ(p31.body.cell.minimumSpeed, 20.0);
    ASSERT_NE(p31.body.cell.speedSource, nullptr);
    EXPECT_EQ(p31.body.cell.speedSource->GetType(), SpeedSourceDc);
    // The speed rule over 20 and 40: 0.022 x 30, fixed from then on.
    const SeverityLimits& severity = tree.Settings(31).machineSeverity;
    // The mean of 20 and 40 is 30, and 0.022 x 30 = 0.66. Danger is twice that, 1.32, and ref100
    // equals danger.
    EXPECT_DOUBLE_EQ(severity.warning, 0.66);
    EXPECT_DOUBLE_EQ(severity.danger, 1.32);
    EXPECT_DOUBLE_EQ(severity.ref100, 1.32);
    EXPECT_EQ(severity.severityType, SeverityAbsolute);

    // A stopped machine switches off only its own points.
    EXPECT_EQ(tree.Point(31).body.cell.valid, 1);
    EXPECT_EQ(tree.Point(41).body.cell.valid, 1);
    EXPECT_EQ(tree.Point(51).body.cell.valid, 0);

    // Sensor keys read like strtol: "2x" is 2 and comes after "2"; "x" is skipped.
    ASSERT_EQ(tree.sensors.size(), 2u);
    EXPECT_EQ(tree.sensors.at(0).sensitivity, 10.0f);
    EXPECT_FALSE(tree.sensors.at(2).icp);
    EXPECT_EQ(tree.sensors.at(2).GetName(), "");  // the later key started from the default
    ASSERT_EQ(tree.tachos.size(), 1u);
    EXPECT_EQ(tree.tachos.at(1).triggerThreshold, 2.5f);

    // The in-engine tree.
    EXPECT_EQ(tree.root.name, "Hall \xc3\xa9");
    ASSERT_EQ(tree.root.children.size(), 3u);
    const UlmexTreeItem& pump = tree.root.children[0];
    EXPECT_EQ(pump.id, 3);
    ASSERT_EQ(pump.children.size(), 2u);
    EXPECT_TRUE(pump.children[0].point);
    // Point 99 is missing from the item tree as well as from the point list.
    EXPECT_TRUE(pump.children[0].children.empty());
    EXPECT_EQ(pump.children[1].children.at(0).id, 41);
    EXPECT_TRUE(tree.root.children[1].stop);
    // The stop is passed down: this point sets no "stop_meas" itself and takes it from the fan
    // machine.
    EXPECT_TRUE(tree.root.children[1].children.at(0).stop);
    EXPECT_FALSE(pump.stop);
    // The folder still appears as an item; its "subitems" is not an array and so counts as no
    // children.
    EXPECT_TRUE(tree.root.children[2].children.empty());
}

TEST(UlmexTreeReader, StoppedRootSwitchesOffEveryPoint) {
    Json::Value script = parse(kScript);
    // Machine 3 and its points carry no stop of their own, so their 0 can come from the root
    // alone.
    script["stop_meas"] = true;
    ReadTree tree;
    tree.Read(script);
    ASSERT_EQ(tree.points.size(), 3u);
    for (const auto& point : tree.points)
        EXPECT_EQ(point->body.cell.valid, 0) << point->id;
}

TEST(UlmexTreeReader, LongNamesAreCutAtACharacter) {
    std::string name;
    for (int i = 0; i < 30; ++i)
        name += "\xc3\xa9";  // 60 bytes of two-byte characters
    // The script is a bare point with no root or machine around it, and it is still read as a
    // point.
    Json::Value point(Json::objectValue);
    point["id"] = 1;
    point["type"] = "point";
    point["name"] = name;
    ReadTree tree;
    tree.Read(point);
    ASSERT_EQ(tree.points.size(), 1u);
    // 48 bytes are 24 whole characters of two bytes each. A cut at an odd byte would leave half a
    // character at the end of the name.
    EXPECT_EQ(tree.points[0]->GetName(), name.substr(0, 48));
    // No root was seen: the item tree stays as it was.
    EXPECT_TRUE(tree.root.children.empty());
    EXPECT_EQ(tree.root.id, 0);
}

TEST(UlmexTreeReader, RootInsideTheTreeDoesNotRebuildIt) {
    // An inner root sits between a machine and one of its points. If it restarted the item tree,
    // the outer id 1 would be lost; if it upset the current position, point 5, which comes after
    // it, would end up under the wrong parent.
    const char* const script = R"({"id": 1, "name": "outer", "type": "root", "subitems": [
      {"id": 2, "type": "machine", "subitems": [
        {"id": 3, "name": "inner", "type": "root", "sensors": {"1": {}}, "subitems": [
          {"id": 4, "type": "point"}]},
        {"id": 5, "type": "point"}]}]})";
    ReadTree tree;
    tree.Read(parse(script));
    EXPECT_EQ(tree.root.id, 1);
    ASSERT_EQ(tree.root.children.size(), 1u);
    const UlmexTreeItem& machine = tree.root.children[0];
    ASSERT_EQ(machine.children.size(), 2u);
    EXPECT_EQ(machine.children[0].id, 3);
    EXPECT_EQ(machine.children[0].children.at(0).id, 4);
    EXPECT_EQ(machine.children[1].id, 5);
    EXPECT_EQ(tree.points.size(), 2u);
    // Its root effects on the name and the tables still apply.
    EXPECT_EQ(tree.name, L"inner");
    EXPECT_EQ(tree.sensors.count(1), 1u);
}

// Several values are derived from the id so that points mixed up on the way would not compare
// equal: id 11 gets channel 11 % 4 = 3, a machine warning of 12.5 and a minimum speed of 16.
ProjectItem make_point(int32_t id, uint32_t machine, uint32_t part, const char* name) {
    ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = id;
    item.SetName(name, 65001);
    // The type is set before the defaults are loaded, and the settings pointer is taken after
    // both, so the values below go into the loaded settings.
    item.body.cell.typeParam.type = DataTypeUlmexPoint;
    item.body.cell.typeParam.LoadDefaultSettings();
    UlmexPointSettings& point = *item.body.cell.typeParam.GetUlmexPointPtr();
    point.machineId = machine;
    point.machinePartId = part;
    point.channel = static_cast<uint8_t>(id % 4);
    point.machineSeverity.warning = 1.5 + id;
    point.bearingSeverity.multiplier = 2.0;
    point.velThreshold = 0.25f;
    point.accSpec.lines = 3200;
    item.body.cell.minimumSpeed = 5.0 + id;
    item.body.cell.speedSource = SpeedSourceParam::Create(SpeedSourceTacho);
    return item;
}

TEST(UlmexTreeWriter, GroupsByMachineAndPartAndReadsBack) {
    std::vector<ProjectItem> items;
    // Part 6 comes before part 5, and the two points of part 5 are apart, so the writer has to
    // group and sort them rather than follow the input.
    items.push_back(make_point(11, 1, 6, "b"));
    items.push_back(make_point(12, 1, 5, "a"));
    items.push_back(make_point(13, 2, 7, "c"));
    items.push_back(make_point(14, 1, 5, "a2"));
    items.push_back(make_point(15, 2, 7, "c2"));
    ProjectItem place;
    place.MakeDefaultPlace();
    // The place item supplies the sensor table: this 55 must turn up under key "1" of the root's
    // "sensors".
    place.body.sensorBlock.acSensors[1].sensitivity = 55.0f;
    items.push_back(std::move(place));
    ProjectItem other;
    other.MakeDefaultMeasurement();  // not an online-tree point: left out
    items.push_back(std::move(other));
    // Filled once the items are complete, because a push_back can move the vector's elements and
    // leave earlier pointers dangling.
    std::vector<const ProjectItem*> pointers;
    for (const ProjectItem& item : items)
        pointers.push_back(&item);

    Json::Value out;
    UlmexTreeWriter(L"Plant", pointers).Write(out);
    const std::string text = Json::writeString(Json::StreamWriterBuilder(), out);
    const auto listed = test::run_python_on(
        "import json, sys\n"
        "root = json.load(open(sys.argv[1]))\n"
        "print(root['id'], root['name'], root['type'], root['stop_meas'], "
        "sorted(root['sensors'].keys()), root['sensors']['1']['sensitivity'])\n"
        "for m in root['subitems']:\n"
        "    print(m['id'], m['name'], m['type'], m['stop_meas'])\n"
        "    for s in m['subitems']:\n"
        "        print(' ', s['name'], s['type'], [p['name'] for p in s.get('subitems', [])])\n",
        text);
    // GTEST_SKIP returns from the test, so the read-back below also runs just where Python is
    // found.
    if (!listed)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    // Machine 1 has two parts, listed by id, with points in input order inside each. The points of
    // machine 2 share one part, 7, so they stand directly under the machine with no part level
    // between.
    EXPECT_EQ(*listed,
              "0 Plant root False ['0', '1', '2', '3'] 55.0\n"
              "1 machine1 machine False\n"
              "  machinepart5 machine_part ['a', 'a2']\n"
              "  machinepart6 machine_part ['b']\n"
              "2 machine2 machine False\n"
              "  c point []\n"
              "  c2 point []\n");

    ReadTree tree;
    tree.Read(parse(text));
    EXPECT_EQ(tree.name, L"Plant");
    ASSERT_EQ(tree.points.size(), 5u);
    // The first five items are the points; the place and the plain measurement follow them.
    // Grouping has put 12 and 14 ahead of 11 in the text, so points are matched by id and not by
    // position.
    for (int i = 0; i < 5; ++i) {
        const ProjectItem& original = items[static_cast<size_t>(i)];
        const ProjectItem& read = tree.Point(original.id);
        EXPECT_TRUE(read.body.cell.typeParam.Equals(original.body.cell.typeParam)) << original.id;
        EXPECT_EQ(read.GetName(), original.GetName());
        EXPECT_EQ(read.body.cell.minimumSpeed, original.body.cell.minimumSpeed);
        EXPECT_EQ(read.body.cell.maximumSpeed, original.body.cell.maximumSpeed);
        ASSERT_NE(read.body.cell.speedSource, nullptr);
        EXPECT_TRUE(read.body.cell.speedSource->Equals(*original.body.cell.speedSource));
    }
    EXPECT_EQ(tree.sensors.at(1).sensitivity, 55.0f);
}

TEST(UlmexTreeWriter, WritesNothingWithoutAMachine) {
    ProjectItem other;
    other.MakeDefaultMeasurement();
    const ProjectItem* items[] = {&other};
    // Starts as a string, so the check shows that the output is left untouched, not replaced by an
    // empty root.
    Json::Value out("unchanged");
    UlmexTreeWriter(L"Plant", items).Write(out);
    EXPECT_EQ(out.asString(), "unchanged");
}

// The server's view of the same file: its own conversions of "name" and "id", an element
// whose values cannot be converted skipped with a report, elements out of place left out.
TEST(UlmexPublishedTree, ElementsAreReadByTheServersRules) {
    using Kind = UlmexPublishedElement::Kind;
    // Three outcomes are possible: read, listed as Skipped with a problem text, or not listed at
    // all. For the last, the kind, name and id columns are placeholders that the loop does not
    // check.
    struct Case {
        const char* what;
        const char* machine;  // the root's one element
        bool listed;          // present in the machines at all
        Kind kind;
        const char* name;
        int32_t id;
    };
    const Case cases[] = {
        {"plain", R"({"type":"machine","name":"Pump","id":1})", true, Kind::Machine, "Pump", 1},
        {"id with a fraction", R"({"type":"machine","name":"A","id":7.9})", true, Kind::Machine,
         "A", 7},
        {"name a number", R"({"type":"machine","name":12,"id":2})", true, Kind::Machine, "12", 2},
        {"id a string", R"({"type":"machine","name":"A","id":"x"})", true, Kind::Skipped, "", 0},
        {"name an array", R"({"type":"machine","name":[],"id":1})", true, Kind::Skipped, "", 0},
        {"id beyond int32", R"({"type":"machine","name":"A","id":3000000000})", true, Kind::Skipped,
         "", 0},
        {"id null", R"({"type":"machine","name":"A","id":null})", false, Kind::Skipped, "", 0},
        {"no name", R"({"type":"machine","id":1})", false, Kind::Skipped, "", 0},
        {"capital type", R"({"type":"Machine","name":"A","id":1})", false, Kind::Skipped, "", 0},
        {"part at the root", R"({"type":"part","name":"A","id":1})", false, Kind::Skipped, "", 0},
        {"not an object", "3", false, Kind::Skipped, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UlmexPublishedTree tree;
        ReadUlmexPublishedTree(
            parse(std::string(R"({"type":"root","subitems":[)") + c.machine + "]}"), tree);
        ASSERT_EQ(tree.machines.size(), c.listed ? 1u : 0u);
        if (!c.listed)
            continue;
        const UlmexPublishedElement& m = tree.machines[0];
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.name, c.name);
        EXPECT_EQ(m.id, c.id);
        // A problem text is present exactly when the element was skipped.
        EXPECT_EQ(m.problem.empty(), c.kind != Kind::Skipped);
    }
}

TEST(UlmexPublishedTree, ReadsChildrenBandsInputsAndPrefix) {
    UlmexPublishedTree tree;
    // Each input and child below meets a different rule. Input "2" has the id 6.5 and is dropped,
    // although an element id such as 7.9 is cut to 7. Input "1" has a "q" that is no number, so it
    // is listed but marked as skipped.
    ReadUlmexPublishedTree(parse(R"({"type":"root","uniqueueprefix":"U1",
      "speed_input":{"inputs":{
        "0":{"id":3,"name":"a","opcNode":"S3","k":0.5},
        "x":{"id":4,"name":"b","opcNode":"S4"},
        "1":{"id":5,"name":"c","opcNode":"S5","q":"z"},
        "2":{"id":6.5,"name":"d","opcNode":"S6"}}},
      "subitems":[{"type":"machine","name":"Pump","id":1,"subitems":[
        {"type":"machine","name":"Inner","id":9},
        {"type":"machine_part","name":"Motor","id":4,"subitems":[
          {"type":"point","name":"P1","id":2,"vel_spec":{"fmin":"low","fmax":800},
           "subitems":[{"type":"point","name":"Q","id":8}]}]},
        {"type":"part","name":"Gear","id":"g"},
        {"type":"point","name":"P2","id":3}]}]})"),
                           tree);
    EXPECT_EQ(tree.prefix, "U1");
    // Inputs in byte order of their names; "x" and the fractional id left out.
    ASSERT_EQ(tree.speedInputs.size(), 2u);
    EXPECT_FALSE(tree.speedInputs[0].skipped);
    EXPECT_EQ(tree.speedInputs[0].id, 3);
    EXPECT_EQ(tree.speedInputs[0].opcNode, "S3");
    EXPECT_EQ(tree.speedInputs[0].k, 0.5);
    // The first input has no "q", which then reads as 0.
    EXPECT_EQ(tree.speedInputs[0].q, 0.0);
    EXPECT_TRUE(tree.speedInputs[1].skipped);
    EXPECT_FALSE(tree.speedInputs[1].problem.empty());

    ASSERT_EQ(tree.machines.size(), 1u);
    const auto& children = tree.machines[0].children;
    using Kind = UlmexPublishedElement::Kind;
    ASSERT_EQ(children.size(), 3u);  // a machine inside a machine is left out
    EXPECT_EQ(children[0].kind, Kind::Part);
    // Gear is kept as a report because its type is known inside a machine and its id "g" is what
    // fails.
    EXPECT_EQ(children[1].kind, Kind::Skipped);
    EXPECT_EQ(children[2].kind, Kind::Point);
    EXPECT_FALSE(children[2].hasVelBand);
    ASSERT_EQ(children[0].children.size(), 1u);
    const UlmexPublishedElement& p1 = children[0].children[0];
    EXPECT_EQ(p1.name, "P1");
    EXPECT_TRUE(p1.hasVelBand);
    // A limit that cannot be converted does not skip the point: "low" falls back to 10 while the
    // 800 beside it is kept.
    EXPECT_EQ(p1.velBandMinHz, 10.0f);
    EXPECT_EQ(p1.velBandMaxHz, 800.0f);
    EXPECT_TRUE(p1.children.empty());

    // A prefix that is not a string is empty.
    EXPECT_EQ(ulmex_tree_prefix(parse(R"({"uniqueueprefix":5})")), "");
}

}  // namespace
}  // namespace r6600
