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
//                      regulator's settings from the unit script:
//       flag1   params from script (the block's settings are used, not "online.cfg"'s)
//       flag2   bit 0 all readings, 1 check changes, 2 always save first after condition,
//               3 interval without interest, 4 button
//       period1 save interval, word2 min interval, period2 summary interval (seconds)
//       list1, list2, list3  rel, abs and min thresholds
//       flag3   with word1: delay after min (seconds)
//       flag4   with word3: log level override
//       flag5   suppress up to 10 Hz
//
// A plain value; any thread that may read the item.

#include <cstdint>
#include <vector>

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

// The save regulator's settings from the unit script, decoded from the option block.
struct RegulatorScriptSettings {
    bool paramsFromScript = false;
    bool allReadings = false;
    bool checkChanges = false;
    bool alwaysSaveFirstAfterCondition = false;
    bool intervalWithoutInterest = false;
    bool button = false;
    uint32_t saveInterval = 0;     // s
    uint32_t minInterval = 0;      // s
    uint32_t summaryInterval = 0;  // s
    std::vector<double> rel;
    std::vector<double> abs;
    std::vector<double> min;
    bool hasDelayAfterMin = false;
    int32_t delayAfterMin = 0;  // s
    bool hasLogLevel = false;
    uint32_t logLevel = 0;
    bool suppressTo10Hz = false;
};

RegulatorScriptSettings regulator_script_settings(const r6600::DataCellOptionBlock& block);

}  // namespace online
