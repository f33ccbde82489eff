/*
 * Walks the JSON tree depth first and fills the bound tree name, point list, sensor and tacho
 * tables and item tree in one pass. Read clears the walk state and hands the top object to
 * ReadItem, which calls itself for each subitem. The inherited stop travels down as an argument,
 * while the current tree item and the machine and part ids travel in members.
 */
#include "storage/ulmex_tree_reader.h"

#include <json/value.h>

#include "core/json_file.h"
#include "core/text_utils.h"
#include "params/json_values.h"

namespace r6600 {

Ret ReadUlmexTreeDocument(std::wstring_view path, Json::Value& document, std::string& error) {
    return read_json_file(error, path, document, true);
}

void UlmexTreeReader::Read(const Json::Value& node) {
    current_ = nullptr;
    machineId_ = 0;
    machinePartId_ = 0;
    ReadItem(node, false, 0);
    current_ = nullptr;
}

void UlmexTreeReader::ReadItem(const Json::Value& node, bool inheritedStop, int depth) {
    UlmexTreeItemHeader header;
    header.FromJson(node);
    const bool stop = header.stop || inheritedStop;

    // Rebuilding the root while its children are being read would pull the items out from
    // under the walk: only a "root" outside the tree starts it.
    if (header.type == "root" && current_ == nullptr)
        current_ = &root_;
    if (current_ != nullptr) {
        current_->id = header.id;
        current_->name = header.name;
        current_->point = header.type == "point";
        current_->stop = stop;
        current_->children.clear();
    }

    if (header.type == "point") {
        auto item = std::make_unique<ProjectItem>();
        UlmexPointItem::FromJson(node, machineId_, machinePartId_, *item);
        if (stop)
            item->body.cell.valid = 0;
        points_.push_back(std::move(item));
        return;
    }
    if (header.type == "root") {
        treeName_ = from_utf8(header.name);
        if (const Json::Value* sensors = json_member(node, "sensors"))
            ReadSensorTable(*sensors, sensors_);
        if (const Json::Value* tachos = json_member(node, "tachos"))
            ReadTachoTable(*tachos, tachos_);
    } else if (header.type == "machine") {
        // Sets both ids, so a point directly under machine 7 gets machine 7 and part 7, and no
        // part id of the previous machine carries over.
        machineId_ = header.id;
        machinePartId_ = header.id;
    } else if (header.type == "machine_part") {
        machinePartId_ = header.id;
    }

    if (header.subitems == nullptr || !header.subitems->isArray() || depth >= kMaxDepth)
        return;
    for (const Json::Value& child : *header.subitems) {
        // Growing the child list may move earlier siblings, but their walk is finished by then.
        // The parent itself cannot move here, because the list that holds it does not grow until
        // this loop ends.
        UlmexTreeItem* const parent = current_;
        if (parent != nullptr) {
            parent->children.emplace_back();
            current_ = &parent->children.back();
        }
        ReadItem(child, stop, depth + 1);
        current_ = parent;
    }
}

}  // namespace r6600
