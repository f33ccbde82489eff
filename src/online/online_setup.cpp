/*
 * Builds the measurement set-up from the unit script and the optional machine tree. Load does the
 * work in a fixed order: the tree is merged into the script first, because the board blocks, the
 * input log and the disabling of measurements all read the merged script. BoardInputEnabled is the
 * one lookup behind both ChannelsEnabled and LogInputStates. The valid flag goes up as the last
 * step of a successful load.
 */
#include "online/online_setup.h"

#include <algorithm>
#include <cmath>

#include "instrument/instrument.h"
#include "core/filesystem.h"
#include "core/text_utils.h"
#include "params/data_cell_type_param.h"
#include "system/app_paths.h"
#include "system/logger.h"
#include "system/program_log.h"
#include "system/settings_store.h"
#include "texts/channel_texts.h"
#include "texts/composite_names.h"
#include "texts/interface_error_texts.h"

namespace online {

namespace {

constexpr int32_t kLevelDefault = -1;
constexpr int32_t kRunupMode = 3;
constexpr float kMinRunupTime = 1.0f;  // seconds

enum InputKind { kAc, kDc, kTacho };

Logger& log() {
    return ProgramLog();
}

std::vector<const r6600::SensorSetupBlock*> module_blocks() {
    std::vector<const r6600::SensorSetupBlock*> blocks;
    for (r6600::SensorSetupBlock* block : instrument().GetAllModuleSetups())
        blocks.push_back(block);
    return blocks;
}

}  // namespace

OnlineSetup::~OnlineSetup() {
    valid = false;
}

const r6600::UlmexTreeItem* OnlineSetup::GetUlmexTree() const {
    return tree ? &tree->root : nullptr;
}

void OnlineSetup::Reset() {
    valid = false;
    script.Clear();
    // This drops one reference; a caller still holding the map from GetItemNames keeps it alive.
    itemNames.reset();
}

bool OnlineSetup::Load(std::vector<std::wstring>* errors, bool apply) {
    valid = false;
    script.Clear();
    itemNames.reset();

    const std::wstring dataDir = app_paths().data_dir;
    // Starts as the code for an absent script, so a directory with neither file ends in the error
    // branch below with that text.
    r6600::Ret result = r6600::FileDescriptor;
    bool failed = false;
    if (r6600::is_file(dataDir + L"/script.r51")) {
        result = script.Load(dataDir);
        failed = result != r6600::NoError && result != r6600::FileDescriptor;
    }
    // An absent script leaves the decision to the tree; with any other script error the tree is
    // not even looked for.
    if (!failed) {
        const std::wstring treePath = dataDir + L"/script.ulmex";
        if (r6600::is_file(treePath)) {
            log().Log(kLevelDefault, L"Ulmex: reading %s.", treePath);
            tree = std::make_unique<r6600::UlmexTree>();
            std::string error;
            const r6600::Ret read = tree->ReadFile(treePath, error);
            // A tree that cannot be read leaves result alone. With a loaded script the load goes
            // on without the tree; with no script, result still says absent and the load fails.
            if (read != r6600::NoError) {
                tree.reset();
                log().Log(kLevelDefault, L"Ulmex: err while reading script - %s",
                          error.empty() ? fs_error_text(read) : r6600::from_utf8(error));
            } else {
                result = r6600::NoError;
                treeName = tree->name;
                // The map is filled locally and then published as a pointer to const. emplace
                // keeps the first entry if an id occurs twice, which changes nothing because every
                // id gets the same tree name.
                auto names = std::make_shared<ItemNames>();
                for (const auto& item : tree->items)
                    names->emplace(static_cast<uint32_t>(item->id), tree->name);
                itemNames = std::move(names);
                log().Log(kLevelDefault, L"Ulmex: succesfully read (%d meases)",
                          static_cast<int32_t>(tree->items.size()));
                script.AddUlmexTree(*tree, module_blocks());
            }
        } else {
            log().Log(kLevelDefault, L"Ulmex: %s not found.", treePath);
        }
    }
    if (result != r6600::NoError) {
        const std::wstring text = fs_error_text(result);
        if (errors != nullptr)
            errors->push_back(text);
        log().Log(kLevelDefault, L"Cannot load script %s/%s (%s).", dataDir, L"script.r51", text);
        Reset();
        return false;
    }

    Instrument& inst = instrument();
    boardBlocks.clear();
    // Index i means the same board in the script, in boardBlocks and in the instrument. With 4
    // script boards and 2 modules, 2 blocks are made, so ApplySensorSetups addresses modules 0 and
    // 1.
    for (uint32_t i = 0; i < script.boards.size() && i < inst.moduleCount; ++i) {
        r6600::SensorSetupBlock block = script.boards[i].sensorSetup;
        // The copy is cut off from the block its script original links to; each board is handed
        // over singly.
        block.next.reset();
        if (const r6600::SensorSetupBlock* current = inst.GetModuleSetup(i)) {
            // Channel options and bearings are kept from the instrument's present settings, the
            // rest comes from the script. A module without settings keeps the script's values for
            // these too.
            block.channelOptions = current->channelOptions;
            block.bearings = current->bearings;
        }
        // Every board gets the same run-up mode. Its time is only ever raised: 0.25 s becomes 1 s,
        // 2.5 s stays.
        block.trigger.runupMode = kRunupMode;
        // A NaN time fails the comparison and becomes the minimum too.
        if (!(block.trigger.runupTime >= kMinRunupTime))
            block.trigger.runupTime = kMinRunupTime;
        boardBlocks.push_back(std::move(block));
    }
    log().Log(kLevelDefault, L"Script loaded succesfully (%d meases).",
              static_cast<int32_t>(script.measurements.size()));

    // Without apply, neither the instrument's module settings nor the settings store is written.
    // The input log comes last because it reads its records from the instrument that has just
    // received the blocks.
    if (apply) {
        ApplySensorSetups();
        settings_store().LoadFile(dataDir + L"/scriptEx.cfg", false);
        LogInputStates();
    }

    auto invalidate = [this](r6600::ProjectItem& item) {
        r6600::DataCell& cell = item.body.cell;
        if (ChannelsEnabled(cell.typeParam))
            return;
        log().Log(kLevelDefault, L"meas %s invalidated, channels are not enabled",
                  node_name_text(&item));
        // The item stays in the script with its valid mark cleared, so list positions and the
        // count logged above do not change.
        cell.valid = 0;
    };
    for (r6600::ConditionRecord& condition : script.conditions)
        invalidate(condition.item);
    for (r6600::MeasurementRecord& record : script.measurements)
        invalidate(record.item);

    valid = true;
    return true;
}

void OnlineSetup::ApplySensorSetups() {
    for (size_t i = 0; i < boardBlocks.size(); ++i)
        instrument().SetModuleSetup(static_cast<uint32_t>(i), boardBlocks[i]);
}

bool OnlineSetup::BoardInputEnabled(size_t board, size_t slot, int kind) const {
    if (board >= script.boards.size())
        return true;
    const r6600::BoardRecord& b = script.boards[board];
    switch (kind) {
        case kAc:
            // A slot beyond the end of the list counts as disabled, unlike a board the script
            // lacks. Only the value 1 enables an input.
            return slot < b.acEnabled.size() && b.acEnabled[slot] == 1;
        case kDc:
            return slot < b.dcEnabled.size() && b.dcEnabled[slot] == 1;
        default:
            return b.tachoEnabled == 1;
    }
}

bool OnlineSetup::ChannelsEnabled(const r6600::DataCellTypeParam& param) const {
    const uint8_t* channels[] = {param.FirstChannel(), param.SecondChannel()};
    int kind;
    // The order decides for a type that answers yes to several questions: AC comes before DC, DC
    // before speed. A type that is none of them needs no input and passes.
    if (param.UsesAcInputs())
        kind = kAc;
    else if (param.IsDcType())
        kind = kDc;
    else if (param.IsSpeed())
        kind = kTacho;
    else
        return true;
    for (const uint8_t* channel : channels) {
        if (channel == nullptr)
            continue;
        // A speed channel is itself the board number. Other channels are split: with 4 inputs per
        // board, channel 6 would be slot 2 of board 1. One disabled channel is enough to refuse
        // the measurement.
        const bool enabled =
            kind == kTacho
                ? BoardInputEnabled(*channel, 0, kTacho)
                : BoardInputEnabled(*channel / r6600::BoardRecord::kInputs,
                                    *channel % r6600::BoardRecord::kInputs, kind);
        if (!enabled)
            return false;
    }
    return true;
}

void OnlineSetup::LogInputStates() const {
    Instrument& inst = instrument();
    // At least 1, so that an instrument reporting no inputs per module cannot cause a division by
    // zero.
    const uint32_t acPer = std::max<uint32_t>(1, inst.acPerModule);
    for (uint32_t a = 0; a < inst.GetAcChannelCount(); ++a) {
        const r6600::AcSensorSettings* record = inst.GetInputRecord(a);
        log().Log(kLevelDefault, L"%s: %s , enbaled: %d", format_channel_label(static_cast<int32_t>(a)),
                  record ? r6600::from_utf8(std::string(record->GetName())) : std::wstring(),
                  BoardInputEnabled(a / acPer, a % acPer, kAc) ? 1 : 0);
    }
    const uint32_t dcPer = std::max<uint32_t>(1, inst.dcPerModule);
    for (uint32_t d = 0; d < inst.GetDcChannelCount(); ++d) {
        const r6600::DcSensorSettings* record = inst.GetDcRecord(d);
        log().Log(kLevelDefault, L"%s: %s , enbaled: %d",
                  format_dc_channel_label(static_cast<int32_t>(d)),
                  record ? r6600::from_utf8(std::string(record->GetName())) : std::wstring(),
                  BoardInputEnabled(d / dcPer, d % dcPer, kDc) ? 1 : 0);
    }
    // Tacho input t belongs to board t, so no slot is needed. Inputs of boards outside the script
    // are logged as enabled, as BoardInputEnabled answers for them.
    for (uint32_t t = 0; t < inst.GetTachoChannelCount(); ++t)
        log().Log(kLevelDefault, L"%s: %s , enbaled: %d",
                  tacho_input_label(static_cast<uint16_t>(t)), std::wstring(),
                  BoardInputEnabled(t, 0, kTacho) ? 1 : 0);
}

}  // namespace online
