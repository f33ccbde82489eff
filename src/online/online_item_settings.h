#pragma once
// The online settings of a measurement item, as the online engine reads them from the item
// copy of a data buffer. The item record gives them no fields of their own; they live in
// these members of the item and its data cell:
//
//   item id            ProjectItem::id
//   cell id            ProjectItem::cellId (0: none; the regulator settings are then
//                      looked up by the item id)
//   condition id       DataCell::cellWordA (0: no condition)
//   control buttons    DataCell::controlButton (a mask; 0: no control button)
//   own log level      DataCell::hasExtraNumber (flag) and DataCell::extraNumber (level)
//   threshold          DataCell::threshold and DataCell::thresholdId
//   save regulator     DataCell::hasOptionBlock (flag); DataCell::optionBlock holds the
//                      regulator's settings from the unit script
//
// A plain value; any thread that may read the item.

#include <cstdint>

namespace r6600 {
class ProjectItem;
struct DataCellOptionBlock;
}  // namespace r6600

namespace online {

struct OnlineItemSettings {
    uint32_t itemId = 0;
    uint32_t cellId = 0;
    int32_t conditionId = 0;
    uint32_t controlButton = 0;
    bool hasOwnLogLevel = false;
    int32_t ownLogLevel = 0;
    double threshold = 0.0;
    int32_t thresholdId = 0;
    bool saveRegulator = false;
    // The regulator's settings from the unit script; null without the save-regulator flag.
    // Points into the item.
    const r6600::DataCellOptionBlock* regulatorSettings = nullptr;

    // The id the regulator settings are looked up by: the cell id, else the item id.
    int32_t SettingsId() const { return static_cast<int32_t>(cellId != 0 ? cellId : itemId); }
};

OnlineItemSettings online_item_settings(const r6600::ProjectItem& item);

}  // namespace online
