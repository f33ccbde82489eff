#include "storage/ulmex_tree_items.h"

#include <json/value.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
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

}  // namespace r6600
