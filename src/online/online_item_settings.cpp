#include "online/online_item_settings.h"

#include "params/data_cell.h"
#include "params/project_item.h"

namespace online {

OnlineItemSettings online_item_settings(const r6600::ProjectItem& item) {
    const r6600::DataCell& cell = item.body.cell;
    OnlineItemSettings s;
    s.itemId = static_cast<uint32_t>(item.id);
    s.cellId = static_cast<uint32_t>(item.cellId);
    s.conditionId = cell.cellWordA;
    s.controlButton = static_cast<uint32_t>(cell.controlButton);
    s.hasOwnLogLevel = cell.hasExtraNumber != 0;
    s.ownLogLevel = cell.extraNumber;
    s.threshold = cell.threshold;
    s.thresholdId = cell.thresholdId;
    s.saveRegulator = cell.hasOptionBlock != 0;
    s.regulatorSettings = s.saveRegulator ? &cell.optionBlock : nullptr;
    return s;
}

}  // namespace online
