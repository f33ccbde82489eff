/*
 * Decodes a measurement's online settings from its item and data cell into plain structures; the
 * block found by online_item_settings can be passed on to regulator_script_settings when it is not
 * null.
 */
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
    // Borrowed from the item's own cell, so the result must not be used after the item is gone or
    // replaced.
    s.regulatorSettings = s.saveRegulator ? &cell.optionBlock : nullptr;
    return s;
}

RegulatorScriptSettings regulator_script_settings(const r6600::DataCellOptionBlock& block) {
    RegulatorScriptSettings s;
    s.paramsFromScript = block.flag1 != 0;
    // For example, flag2 = 0x05 sets allReadings and alwaysSaveFirstAfterCondition and leaves the
    // other three false.
    s.allReadings = (block.flag2 & 0x01) != 0;
    s.checkChanges = (block.flag2 & 0x02) != 0;
    s.alwaysSaveFirstAfterCondition = (block.flag2 & 0x04) != 0;
    s.intervalWithoutInterest = (block.flag2 & 0x08) != 0;
    s.button = (block.flag2 & 0x10) != 0;
    s.saveInterval = static_cast<uint32_t>(block.period1);
    s.minInterval = static_cast<uint32_t>(block.word2);
    s.summaryInterval = static_cast<uint32_t>(block.period2);
    // The threshold lists are copied, so these settings stay valid without the block.
    s.rel = block.list1;
    s.abs = block.list2;
    s.min = block.list3;
    s.hasDelayAfterMin = block.flag3 != 0;
    s.delayAfterMin = block.word1;
    s.hasLogLevel = block.flag4 != 0;
    s.logLevel = block.word3;
    s.suppressTo10Hz = block.flag5 != 0;
    return s;
}

}  // namespace online
