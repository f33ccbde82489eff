/*
 * Builds the tree's JSON in two passes over grouped data. Write first sorts the project items into
 * a sensor table and a map from machine to part to points, then turns that map into nested
 * objects, with group_item making the grouping items and append_points filling them. The target is
 * assigned only at the very end.
 */
#include "storage/ulmex_tree_writer.h"

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

#include "core/text_utils.h"
#include "params/project_item.h"
#include "storage/ulmex_tree_items.h"

namespace r6600 {
namespace {

using PartGroups = std::map<uint32_t, std::vector<const ProjectItem*>>;

// The name keeps the unsigned id while the "id" member is signed: 4294967295 gives "id" -1 and the
// name "machine4294967295".
Json::Value group_item(uint32_t id, const char* prefix, const char* type) {
    UlmexTreeItemHeader header;
    header.id = static_cast<int32_t>(id);
    header.name = prefix + std::to_string(id);
    header.type = type;
    Json::Value node(Json::objectValue);
    header.ToJson(node);
    return node;
}

void append_points(const std::vector<const ProjectItem*>& points, Json::Value& parent) {
    // Indexing creates a null member when "subitems" is missing, which is then turned into an
    // array.
    Json::Value& subitems = parent["subitems"];
    if (!subitems.isArray())
        subitems = Json::Value(Json::arrayValue);
    for (const ProjectItem* item : points) {
        Json::Value point(Json::objectValue);
        UlmexPointItem::ToJson(*item, point);
        subitems.append(point);
    }
}

}  // namespace

void UlmexTreeWriter::Write(Json::Value& target) const {
    UlmexSensorTable sensors;
    std::map<uint32_t, PartGroups> machines;
    for (const ProjectItem* item : items_) {
        if (item == nullptr)
            continue;
        if (item->body.nodeType == NodePlace) {
            // Numbering restarts at each place: after a place with three sensors, one with two
            // replaces entries 0 and 1 and leaves entry 2.
            int32_t index = 0;
            for (const SensorSetupBlock* block : item->body.sensorBlock.GetChain()) {
                for (const AcSensorSettings& sensor : block->acSensors)
                    sensors.insert_or_assign(index++, sensor);
            }
        } else if (item->body.nodeType == NodeMeasurement) {
            const UlmexPointSettings* point = item->body.cell.typeParam.GetUlmexPointPtr();
            if (item->body.cell.typeParam.type == DataTypeUlmexPoint && point != nullptr)
                machines[point->machineId][point->machinePartId].push_back(item);
        }
    }
    if (machines.empty())
        return;

    UlmexTreeItemHeader rootHeader;
    rootHeader.name = to_utf8(treeName_);
    rootHeader.type = "root";
    Json::Value root(Json::objectValue);
    rootHeader.ToJson(root);
    WriteSensorTable(sensors, root["sensors"]);
    Json::Value& machineItems = root["subitems"] = Json::Value(Json::arrayValue);
    for (const auto& [machineId, parts] : machines) {
        Json::Value machine = group_item(machineId, "machine", "machine");
        // A group is created only together with its first point, so a machine has at least one
        // part and begin() below is valid.
        if (parts.size() > 1) {
            Json::Value& partItems = machine["subitems"] = Json::Value(Json::arrayValue);
            for (const auto& [partId, points] : parts) {
                Json::Value part = group_item(partId, "machinepart", "machine_part");
                append_points(points, part);
                partItems.append(part);
            }
        } else {
            append_points(parts.begin()->second, machine);
        }
        // The append stores a copy, so the machine must have all its parts and points by now.
        machineItems.append(machine);
    }
    target = root;
}

}  // namespace r6600
