#pragma once
// The pieces of the online machine tree file ("script.ulmex", JSON): the in-engine tree item,
// the members every JSON item shares, a measuring point as a measurement item, and the
// sensor and tacho tables of the unit. The tree reader and writer
// (storage/ulmex_tree_reader.h, storage/ulmex_tree_writer.h) put them together.
//
// JSON item: {"id", "name" (UTF-8), "type" ("root", "machine", "machine_part", "point";
// anything else is a plain grouping item), "stop_meas", "subitems" (array)}; the root adds
// "sensors" and "tachos" (objects keyed by decimal indices), a point "speed_source",
// "speed_coef", "minimum_speed", "maximum_speed" and the measurement parameters of data
// type 52 on the same object. Readers take a member only when it has the expected kind;
// everything else keeps its value.
//
// The online server publishes the same file with its own rules (ReadUlmexPublishedTree):
// only machines, their parts ("part" or "machine_part") and points, each needing "type",
// "name" and "id"; the id read as an integer with a fraction cut off, the name as JsonCpp
// turns the value into text; an element whose name or id cannot be converted is skipped
// with the converter's report. The engine's reading above keeps such an element with its
// defaults instead: the two views of one file are read by their own rules.

#include <json/forwards.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ac_sensor_settings.h"
#include "core/tacho_sensor_settings.h"

namespace r6600 {

class ProjectItem;

// One node of the tree the engine builds its value nodes from.
struct UlmexTreeItem {
    int32_t id = 0;
    std::string name;    // UTF-8 as read
    bool point = false;  // the item's type is "point"
    bool stop = false;   // own "stop_meas" or inherited from the parent
    std::vector<UlmexTreeItem> children;
};

// The members every JSON item has.
struct UlmexTreeItemHeader {
    int32_t id = 0;
    std::string name;
    std::string type;
    bool stop = false;
    const Json::Value* subitems = nullptr;  // the "subitems" member (any kind); not owned

    // Reads "id", "name", "type", "stop_meas" (false when missing) and keeps "subitems".
    void FromJson(const Json::Value& node);
    // Writes "id", "name", "type" and "stop_meas".
    void ToJson(Json::Value& node) const;
};

// A measuring point as a measurement item of data type 52.
struct UlmexPointItem {
    // A fresh measurement item: "id" as its id and cell id; "name" in UTF-8 (code page
    // 65001, cut to the name field at a whole character); the speed source from
    // "speed_source"; gate flag 0 and gate word 2 set to 1; "speed_coef", "minimum_speed"
    // and "maximum_speed" when present; a type-52 definition whose machine and machine-part
    // ids are the given ones unless the object names its own, with the point's other
    // parameters read from the same object; both severity records fixed by the speed rule
    // over the minimum and maximum speed.
    static void FromJson(const Json::Value& node, int32_t machineId, int32_t machinePartId,
                         ProjectItem& item);
    // "id", "name" (from the item's code page to UTF-8), "type" "point", "speed_source",
    // "speed_coef", "minimum_speed", "maximum_speed", then the type-52 parameters.
    static void ToJson(const ProjectItem& item, Json::Value& node);
};

using UlmexSensorTable = std::map<int32_t, AcSensorSettings>;
using UlmexTachoTable = std::map<int32_t, TachoSensorSettings>;

// The index of a table key (the sensor and tacho tables; the server's speed inputs): its
// leading decimal number as strtol reads it ("2x" is 2); false for a key without one or
// outside int32.
bool ulmex_table_index(const std::string& key, int32_t& index);
// Replaces the table by the members of the object: each entry starts from the default
// record and reads the member's value; keys without an index are skipped, later keys with
// the same index win. Nothing happens when node is not an object.
void ReadSensorTable(const Json::Value& node, UlmexSensorTable& table);
void ReadTachoTable(const Json::Value& node, UlmexTachoTable& table);
// One member per entry, the key the index in decimal.
void WriteSensorTable(const UlmexSensorTable& table, Json::Value& node);

// --- The tree as the online server publishes it --------------------------------------

// A machine, part or point of the published tree, or an element skipped with a report.
struct UlmexPublishedElement {
    enum class Kind { Machine, Part, Point, Skipped };
    Kind kind = Kind::Skipped;
    std::string name;  // UTF-8 as read
    int32_t id = 0;
    // A point with "vel_spec": its velocity band, each limit that is not a number at its
    // default.
    bool hasVelBand = false;
    float velBandMinHz = 10.0f;
    float velBandMaxHz = 1000.0f;
    // Kind::Skipped: the JSON converter's report on the element's "name" or "id".
    std::string problem;
    // A machine's or part's parts, points and skipped elements, in file order.
    std::vector<UlmexPublishedElement> children;
};

// A writable speed input: an "inputs" member with a numeric name (ulmex_table_index) whose
// value has "name" and "opcNode" strings and an integer "id"; "k" and "q" 0 when missing.
struct UlmexPublishedSpeedInput {
    bool skipped = false;  // "k" or "q" could not be read as a number; problem says why
    std::string problem;
    int32_t id = 0;
    std::string opcNode;  // UTF-8 as read
    double k = 0.0;
    double q = 0.0;
};

struct UlmexPublishedTree {
    std::string prefix;  // ulmex_tree_prefix
    // The inputs of "speed_input"/"inputs" in ascending byte order of their member names.
    std::vector<UlmexPublishedSpeedInput> speedInputs;
    // The machines of the root's "subitems" and skipped elements, in file order.
    std::vector<UlmexPublishedElement> machines;
};

// The root's "uniqueueprefix" when it is a string, else empty.
std::string ulmex_tree_prefix(const Json::Value& root);
// Reads the published tree from the root object (its "type" is the caller's check). Elements
// and inputs that lack what they need, elements not an object and elements of a type that
// does not belong at their level are left out without a report; "subitems" that is not an
// array and a point's "subitems" are not read. Never fails; the JSON value must stay
// unchanged while it runs.
void ReadUlmexPublishedTree(const Json::Value& root, UlmexPublishedTree& tree);

}  // namespace r6600
