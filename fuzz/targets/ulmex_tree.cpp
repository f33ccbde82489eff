// The online machine tree file "script.ulmex" as the online set-up reads it: the JSON file
// (read_json_file), then the tree (UlmexTreeReader::Read): the points as measurement items,
// the sensor and tacho tables and the in-engine item tree. A tree that read is written again
// (UlmexTreeWriter) and read back: the same points, and the same JSON when written twice.

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "core/speed_source_param.h"
#include "fuzz_target.h"
#include "params/project_item.h"
#include "storage/ulmex_tree_items.h"
#include "storage/ulmex_tree_reader.h"
#include "storage/ulmex_tree_writer.h"

namespace r6600::fuzz {

namespace {

struct Tree {
    std::wstring name;
    UlmexTreeReader::ItemList points;
    UlmexSensorTable sensors;
    UlmexTachoTable tachos;
    UlmexTreeItem root;

    void Read(const Json::Value& node) {
        UlmexTreeReader reader(name, points, sensors, tachos, root);
        reader.Read(node);
    }
    std::vector<const ProjectItem*> Pointers() const {
        std::vector<const ProjectItem*> out;
        for (const auto& item : points)
            out.push_back(item.get());
        return out;
    }
};

// The depth of the in-engine tree, walked without recursion.
std::size_t tree_size(const UlmexTreeItem& root) {
    std::size_t count = 0;
    std::vector<const UlmexTreeItem*> pending = {&root};
    while (!pending.empty()) {
        const UlmexTreeItem* item = pending.back();
        pending.pop_back();
        ++count;
        for (const UlmexTreeItem& child : item->children)
            pending.push_back(&child);
    }
    return count;
}

ProjectItem point(int32_t id, int32_t machine, int32_t part, const char* name) {
    Json::Value node(Json::objectValue);
    node["id"] = id;
    node["name"] = name;
    node["type"] = "point";
    node["speed_source"]["type"] = "dc";
    node["speed_source"]["channel"] = 2;
    node["minimum_speed"] = 10.0;
    node["maximum_speed"] = 50.0;
    ProjectItem item;
    UlmexPointItem::FromJson(node, machine, part, item);
    return item;
}

}  // namespace

void Seeds(SeedSet& out) {
    std::vector<ProjectItem> items = {point(11, 1, 5, "a"), point(12, 1, 6, "b"),
                                      point(13, 2, 7, "c \xC3\xA9"), point(14, 2, 7, "d")};
    ProjectItem place;
    place.MakeDefaultPlace();
    place.body.sensorBlock.acSensors[1].sensitivity = 55.0f;
    items.push_back(std::move(place));
    std::vector<const ProjectItem*> pointers;
    for (const ProjectItem& item : items)
        pointers.push_back(&item);
    Json::Value written;
    UlmexTreeWriter(L"Halle", pointers).Write(written);
    out.Add("written", json_text(written));

    out.Add("hand", R"({
  "id": 0, "name": "Hall", "type": "root", "stop_meas": false,
  "sensors": {"0": {"sensitivity": 10.0}, "2": {"name": "acc"}, "x": {}, "2x": {"icp": false}},
  "tachos": {"1": {"trig_th": 2.5}},
  "subitems": [
    {"id": 3, "name": "pump", "type": "machine", "subitems": [
      {"id": 31, "name": "p31", "type": "point", "minimum_speed": 20, "maximum_speed": 40,
       "speed_source": {"type": "dc", "channel": 2}, "speed_coef": 0.5,
       "subitems": [{"id": 99, "type": "point"}]},
      {"id": 4, "name": "front", "type": "machine_part", "subitems": [
        {"id": 41, "name": "p41", "type": "point", "channel": 1}]}]},
    {"id": 5, "name": "fan", "type": "machine", "stop_meas": true, "subitems": [
      {"id": 51, "name": "p51", "type": "point"}]},
    {"id": 6, "type": "root", "subitems": [{"id": 7, "type": "point"}]},
    {"id": 8, "name": "group", "type": "folder", "subitems": "not an array"}
  ]
}
)");
    // Deep nesting: more levels than the reader follows.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "{\"type\": \"machine\", \"subitems\": [";
    deep += "{\"type\": \"point\", \"id\": 1}";
    for (int i = 0; i < 300; ++i)
        deep += "]}";
    out.Add("deep", deep);

    for (const char* token :
         {"\"id\"",          "\"name\"",          "\"type\"",          "\"root\"",
          "\"machine\"",     "\"machine_part\"",  "\"point\"",         "\"stop_meas\"",
          "\"subitems\"",    "\"sensors\"",       "\"tachos\"",        "\"speed_source\"",
          "\"speed_coef\"",  "\"minimum_speed\"", "\"maximum_speed\"", "\"channel\"",
          "\"sensitivity\"", "\"icp\"",           "\"trig_th\"",       "\"dc\""})
        out.Token(token);
    add_json_tokens(out);
}

void Input(Bytes data) {
    Json::Value document;
    if (!parse_json(data, document))
        return;
    Tree tree;
    tree.Read(document);
    (void)tree_size(tree.root);
    for (const auto& item : tree.points)
        fuzz_check(item->body.nodeType == NodeMeasurement, "a point is no measurement");

    // Written and read back.
    Json::Value written;
    UlmexTreeWriter(tree.name, tree.Pointers()).Write(written);
    if (written.isNull())
        return;
    Tree reread;
    reread.Read(written);
    fuzz_check(reread.points.size() == tree.points.size(),
               "a written tree reads back with another point count");
    for (std::size_t i = 0; i < tree.points.size(); ++i) {
        bool found = false;
        for (const auto& item : reread.points)
            found = found || item->id == tree.points[i]->id;
        fuzz_check(found, "a point of a written tree is missing when it is read back");
    }
    // A value JSON has no form for (a NaN threshold) is written as null, which the reader
    // skips, so the tree read back keeps its default there.
    Json::Value again;
    UlmexTreeWriter(reread.name, reread.Pointers()).Write(again);
    fuzz_check(json_same_except_null(written, again),
               "a tree read back from its JSON writes other JSON");
}

}  // namespace r6600::fuzz
