#include "storage/ulmex_tree_items.h"

#include <json/value.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "core/json_fields.h"
#include "core/speed_source_param.h"
#include "core/text_utils.h"
#include "params/json_values.h"
#include "params/project_item.h"

namespace r6600 {
namespace {

constexpr int32_t kUtf8CodePage = 65001;

bool read_bool(const Json::Value& node, const char* key, bool& field) {
    const Json::Value* value = json_member(node, key);
    if (value == nullptr || !value->isBool())
        return false;
    field = value->asBool();
    return true;
}

// A machine or machine-part id member: the given id unless the object has its own.
void read_id(const Json::Value& node, const char* key, int32_t given, uint32_t& field) {
    field = static_cast<uint32_t>(given);
    read_json_uint32(node, key, field);
}

// The member of an object when it is there and not null; none (also for a value that is not
// an object). The published tree takes an explicit null as a missing member.
const Json::Value* present_member(const Json::Value& node, const char* key) {
    const Json::Value* value = json_member(node, key);
    return value != nullptr && !value->isNull() ? value : nullptr;
}

// "type" is one of the given strings (compared exactly), and "name" and "id" are there.
bool is_published_element(const Json::Value& node, std::initializer_list<const char*> types) {
    const Json::Value* type = present_member(node, "type");
    if (type == nullptr || !type->isString() || present_member(node, "name") == nullptr ||
        present_member(node, "id") == nullptr)
        return false;
    const std::string text = type->asString();
    for (const char* wanted : types) {
        if (text == wanted)
            return true;
    }
    return false;
}

// A limit of "vel_spec" when it is a number; the fallback otherwise.
float band_limit(const Json::Value& band, const char* key, float fallback) {
    const Json::Value* value = present_member(band, key);
    return value != nullptr && value->isNumeric() ? narrow_to_float(value->asDouble()) : fallback;
}

// The element's name and id as the converter reads them (a number as a name becomes its
// text, an id's fraction is cut off), then its own members; a value that cannot be
// converted makes the element a skipped one with the converter's report.
void read_published_element(const Json::Value& node, UlmexPublishedElement::Kind kind,
                            UlmexPublishedElement& element);

// The parts and points of a machine's or part's "subitems".
void read_published_children(const Json::Value& node, UlmexPublishedElement& parent) {
    const Json::Value* subitems = present_member(node, "subitems");
    if (subitems == nullptr || !subitems->isArray())
        return;
    for (const Json::Value& child : *subitems) {
        // The tree writer types a machine's parts "machine_part".
        UlmexPublishedElement::Kind kind;
        if (is_published_element(child, {"part", "machine_part"}))
            kind = UlmexPublishedElement::Kind::Part;
        else if (is_published_element(child, {"point"}))
            kind = UlmexPublishedElement::Kind::Point;
        else
            continue;
        read_published_element(child, kind, parent.children.emplace_back());
    }
}

void read_published_element(const Json::Value& node, UlmexPublishedElement::Kind kind,
                            UlmexPublishedElement& element) {
    try {
        element.name = node["name"].asString();
        element.id = node["id"].asInt();
    } catch (const Json::Exception& e) {
        element = UlmexPublishedElement{};
        element.problem = e.what();
        return;
    }
    element.kind = kind;
    if (kind == UlmexPublishedElement::Kind::Point) {
        if (const Json::Value* band = present_member(node, "vel_spec")) {
            element.hasVelBand = true;
            element.velBandMinHz = band_limit(*band, "fmin", element.velBandMinHz);
            element.velBandMaxHz = band_limit(*band, "fmax", element.velBandMaxHz);
        }
        return;
    }
    read_published_children(node, element);
}

// A speed input, or false when it lacks what it needs.
bool read_published_input(const Json::Value& node, UlmexPublishedSpeedInput& input) {
    const Json::Value* name = present_member(node, "name");
    const Json::Value* opcNode = present_member(node, "opcNode");
    const Json::Value* id = present_member(node, "id");
    if (name == nullptr || !name->isString() || opcNode == nullptr || !opcNode->isString() ||
        id == nullptr || !id->isInt())
        return false;
    input.id = id->asInt();
    input.opcNode = opcNode->asString();
    try {
        const Json::Value* k = present_member(node, "k");
        const Json::Value* q = present_member(node, "q");
        input.k = k != nullptr ? k->asDouble() : 0.0;
        input.q = q != nullptr ? q->asDouble() : 0.0;
    } catch (const Json::Exception& e) {
        input = UlmexPublishedSpeedInput{};
        input.skipped = true;
        input.problem = e.what();
    }
    return true;
}

template <typename Record, typename Table>
void read_table(const Json::Value& node, const Record& defaults, Table& table) {
    if (!node.isObject())
        return;
    table.clear();
    for (auto it = node.begin(); it != node.end(); ++it) {
        int32_t index = 0;
        if (!ulmex_table_index(it.name(), index))
            continue;
        Record record = defaults;
        record.ReadJson(*it);
        table.insert_or_assign(index, record);
    }
}

}  // namespace

// --- Header -----------------------------------------------------------------------

void UlmexTreeItemHeader::FromJson(const Json::Value& node) {
    read_json_int(node, "id", id);
    read_json_string(node, "name", name);
    read_json_string(node, "type", type);
    stop = false;
    read_bool(node, "stop_meas", stop);
    subitems = json_member(node, "subitems");
}

void UlmexTreeItemHeader::ToJson(Json::Value& node) const {
    node["id"] = id;
    node["name"] = name;
    node["type"] = type;
    node["stop_meas"] = stop;
}

// --- Point ------------------------------------------------------------------------

void UlmexPointItem::FromJson(const Json::Value& node, int32_t machineId, int32_t machinePartId,
                              ProjectItem& item) {
    item.MakeDefaultMeasurement();
    int32_t id = 0;
    read_json_int(node, "id", id);
    item.id = id;
    item.cellId = id;
    std::string name;
    read_json_string(node, "name", name);
    item.SetName(name, kUtf8CodePage);

    DataCell& cell = item.body.cell;
    SpeedSourceParam::FromJsonTyped(node, "speed_source", cell.speedSource);
    cell.gateFlag = 0;
    cell.gateWord2 = 1;
    read_json_double(node, "speed_coef", cell.speedCoefficient);
    read_json_double(node, "minimum_speed", cell.minimumSpeed);
    read_json_double(node, "maximum_speed", cell.maximumSpeed);

    DataCellTypeParam& definition = cell.typeParam;
    definition.type = DataTypeUlmexPoint;
    definition.LoadDefaultSettings();
    UlmexPointSettings* point = definition.GetUlmexPointPtr();
    if (point == nullptr)
        return;
    // The point's own parameters start from the defaults; the ids of the enclosing machine
    // and part hold unless the object names its own.
    point->ReadJson(node);
    read_id(node, "machine_id", machineId, point->machineId);
    read_id(node, "machine_part_id", machinePartId, point->machinePartId);
    point->UpdateSeverity(cell.minimumSpeed, cell.maximumSpeed);
}

void UlmexPointItem::ToJson(const ProjectItem& item, Json::Value& node) {
    node["id"] = item.id;
    node["name"] = to_utf8_text(CodePageText{std::string(item.GetName()), item.codePage});
    node["type"] = "point";
    const DataCell& cell = item.body.cell;
    SpeedSourceParam::ToJsonTyped(cell.speedSource.get(), node, "speed_source");
    node["speed_coef"] = json_number(cell.speedCoefficient);
    node["minimum_speed"] = json_number(cell.minimumSpeed);
    node["maximum_speed"] = json_number(cell.maximumSpeed);
    if (const UlmexPointSettings* point = cell.typeParam.GetUlmexPointPtr())
        point->WriteJson(node);
}

// --- Tables -----------------------------------------------------------------------

bool ulmex_table_index(const std::string& key, int32_t& index) {
    const char* start = key.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    index = static_cast<int32_t>(value);
    return true;
}

void ReadSensorTable(const Json::Value& node, UlmexSensorTable& table) {
    read_table(node, default_ac_sensor_settings(), table);
}

void ReadTachoTable(const Json::Value& node, UlmexTachoTable& table) {
    read_table(node, default_tacho_sensor_settings(), table);
}

void WriteSensorTable(const UlmexSensorTable& table, Json::Value& node) {
    node = Json::Value(Json::objectValue);
    for (const auto& [index, sensor] : table) {
        Json::Value entry(Json::objectValue);
        sensor.WriteJson(entry);
        node[std::to_string(index)] = entry;
    }
}

// --- Published tree ---------------------------------------------------------------

std::string ulmex_tree_prefix(const Json::Value& root) {
    const Json::Value* prefix = present_member(root, "uniqueueprefix");
    return prefix != nullptr && prefix->isString() ? prefix->asString() : std::string();
}

void ReadUlmexPublishedTree(const Json::Value& root, UlmexPublishedTree& tree) {
    tree = UlmexPublishedTree{};
    tree.prefix = ulmex_tree_prefix(root);
    const Json::Value* speedInput = present_member(root, "speed_input");
    const Json::Value* inputs =
        speedInput != nullptr ? present_member(*speedInput, "inputs") : nullptr;
    if (inputs != nullptr && inputs->isObject()) {
        // Member names come sorted in byte order.
        for (const std::string& key : inputs->getMemberNames()) {
            // A member name is taken as the sensor tables' keys are.
            int32_t index = 0;
            if (!ulmex_table_index(key, index))
                continue;
            UlmexPublishedSpeedInput input;
            if (read_published_input((*inputs)[key], input))
                tree.speedInputs.push_back(std::move(input));
        }
    }
    const Json::Value* subitems = present_member(root, "subitems");
    if (subitems == nullptr || !subitems->isArray())
        return;
    for (const Json::Value& element : *subitems) {
        if (is_published_element(element, {"machine"}))
            read_published_element(element, UlmexPublishedElement::Kind::Machine,
                                   tree.machines.emplace_back());
    }
}

}  // namespace r6600
