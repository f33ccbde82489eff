#pragma once
// Reads the online machine tree from the root object of "script.ulmex" (ReadUlmexTreeDocument
// parses the file for the online set-up and the server, which report its errors; the tree
// reader never fails).
//
// What it fills belongs to the object that receives the tree (the online set-up); the
// reader is bound to those members for one or more reads:
// - the tree name (the root's "name");
// - one measurement item of data type 52 per point (UlmexPointItem::FromJson), carrying the
//   ids of the machine and machine part it sits under (a point directly under a machine
//   gets the machine's id as its part id) and switched off (first flag byte of its cell 0)
//   when it or an item above it has "stop_meas";
// - the sensor and tacho tables, replaced by the root's "sensors" and "tachos";
// - the in-engine item tree, rebuilt under the root item from the first "root" item on.
// Items before any "root" item add no tree item, but their points, ids and tables count.
// A "root" item inside the tree being built is read as a plain grouping item, so the tree
// is never rebuilt while it is being walked. "subitems" of points, and items more than
// kMaxDepth levels deep, are not read.
//
// One thread at a time; the JSON value must stay unchanged while Read runs.

#include <json/forwards.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ret.h"
#include "params/project_item.h"
#include "storage/ulmex_tree_items.h"

namespace r6600 {

// Reads and parses the tree file as UTF-8 (names as the file spells them; NaN and the
// infinities accepted). 0; 26 when it cannot be opened, 25 when it cannot be read, 27 when
// it is not JSON or nests deeper than the parser's limit (the parser's report in error);
// document is unchanged on a failure.
Ret ReadUlmexTreeDocument(std::wstring_view path, Json::Value& document, std::string& error);

class UlmexTreeReader {
  public:
    static constexpr int kMaxDepth = 256;

    using ItemList = std::vector<std::unique_ptr<ProjectItem>>;

    // Binds the reader to the receiving object's members; they must outlive the reader.
    UlmexTreeReader(std::wstring& treeName, ItemList& points, UlmexSensorTable& sensors,
                    UlmexTachoTable& tachos, UlmexTreeItem& root)
        : treeName_(treeName), points_(points), sensors_(sensors), tachos_(tachos), root_(root) {}

    // Reads the whole tree from its top object with no stop inherited. Points are appended
    // to the list.
    void Read(const Json::Value& node);

  private:
    void ReadItem(const Json::Value& node, bool inheritedStop, int depth);

    std::wstring& treeName_;
    ItemList& points_;
    UlmexSensorTable& sensors_;
    UlmexTachoTable& tachos_;
    UlmexTreeItem& root_;
    UlmexTreeItem* current_ = nullptr;  // the tree item being filled; null outside the tree
    int32_t machineId_ = 0;
    int32_t machinePartId_ = 0;
};

}  // namespace r6600
