/*
 * Holds the measuring modules with their sensor setups and maps global channel numbers onto them.
 * InitCnt builds the modules, and InitChannels then fixes the inputs per module and publishes the
 * totals. The record getters and setters divide a global index by the inputs per module to find
 * the module and take the remainder as the channel. A module playing a recording answers from its
 * player instead of its setup, unless a Raw method is used. Pointers into the modules dangle once
 * InitCnt has built a new set.
 */
#include "instrument/instrument.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "instrument/port_settings.h"
#include "core/log_sink.h"
#include "core/meas_param_limits.h"

namespace {

constexpr uint32_t kSlots = static_cast<uint32_t>(r6600::SensorSetupBlock::kSlots);

// Saturates instead of wrapping: 300 gives 255, whereas a plain cast would give 44.
uint8_t clamp_to_byte(uint64_t value) {
    return static_cast<uint8_t>(std::min<uint64_t>(value, 255));
}

}  // namespace

std::array<r6600::AcSensorSettings, 4> default_mca_sensors() {
    std::array<r6600::AcSensorSettings, 4> sensors;
    for (std::size_t i = 0; i < 3; ++i) {
        sensors[i].icp = false;
        sensors[i].sensitivity = 10.0f;
        sensors[i].unit = r6600::Unit::Sized(23, r6600::PrefixNone);  // A
    }
    sensors[3].icp = true;
    sensors[3].sensitivity = 100.0f;
    sensors[3].unit = r6600::Unit::Sized(8, r6600::PrefixNone);  // g
    return sensors;
}

// --- InstrumentModule ------------------------------------------------------------------------

void InstrumentModule::ClosePlayer() {
    // The player is closed first and then freed. Without a player nothing happens, so each source
    // setter can call this unconditionally.
    if (recordPlayer) {
        recordPlayer->Close();
        recordPlayer.reset();
    }
}

// Like the other source setters, it drops the old player first, so that no player outlives its
// source type. The name of an earlier demo or generator source is left in place.
void InstrumentModule::SetHardwareSource() {
    ClosePlayer();
    wavReader = nullptr;
    sourceType = kSourceHardware;
}

// Takes ownership of the player. With a null player the record getters of this module return null.
void InstrumentModule::SetRecordSource(std::unique_ptr<RecordPlayer> player) {
    ClosePlayer();
    wavReader = nullptr;
    sourceType = kSourceRecord;
    recordPlayer = std::move(player);
}

void InstrumentModule::SetDemoSource(const std::wstring& dataName) {
    ClosePlayer();
    wavReader = nullptr;
    sourceType = kSourceDemo;
    name = dataName;
}

void InstrumentModule::SetGeneratorSource(const std::wstring& generatorName) {
    ClosePlayer();
    wavReader = nullptr;
    sourceType = kSourceGenerator;
    name = generatorName;
}

// The reader is kept as a plain pointer and is not closed or freed here, so it must outlive its
// use as the source.
void InstrumentModule::SetWavSource(WavFileReader* reader) {
    ClosePlayer();
    sourceType = kSourceWav;
    wavReader = reader;
}

void InstrumentModule::SetSoundCardSource() {
    ClosePlayer();
    wavReader = nullptr;
    sourceType = kSourceSoundCard;
}

void InstrumentModule::SetMathSource() {
    ClosePlayer();
    wavReader = nullptr;
    sourceType = kSourceMath;
}

// For other sources than a recording the pointer leads into setup, so writing through it changes
// the module's settings at once. The setup does not stand in for a recording whose player is
// missing.
r6600::AcSensorSettings* InstrumentModule::GetInputRecord(uint32_t channel) {
    if (channel >= kSlots)
        return nullptr;
    if (sourceType == kSourceRecord)
        return recordPlayer ? recordPlayer->GetInputRecord(channel) : nullptr;
    return &setup.acSensors[channel];
}

r6600::DcSensorSettings* InstrumentModule::GetDcRecord(uint32_t channel) {
    if (channel >= kSlots)
        return nullptr;
    if (sourceType == kSourceRecord)
        return recordPlayer ? recordPlayer->GetDcRecord(channel) : nullptr;
    return &setup.dcSensors[channel];
}

r6600::TachoSensorSettings* InstrumentModule::GetTachoRecord() {
    if (sourceType == kSourceRecord)
        return recordPlayer ? recordPlayer->GetTachoRecord() : nullptr;
    return &setup.tacho;
}

// Outside record playback all four slots count as enabled, whatever the number of inputs in use.
// For a recording the player decides, and a missing player means disabled.
bool InstrumentModule::IsInputEnabled(uint32_t channel) const {
    if (channel >= kSlots)
        return false;
    if (sourceType != kSourceRecord)
        return true;
    return recordPlayer && recordPlayer->IsChannelEnabled(channel);
}

// Reads through GetInputRecord, so a recording reports its player's flags; a slot without a record
// stays 0.
std::array<uint8_t, 4> InstrumentModule::GetIcpFlags() {
    std::array<uint8_t, 4> flags{};
    for (uint32_t k = 0; k < kSlots; ++k)
        if (const r6600::AcSensorSettings* record = GetInputRecord(k))
            flags[k] = record->icp ? 1 : 0;
    return flags;
}

// The double is split bit for bit into two words that GetNominalSpeed joins again, so no precision
// is lost. Word 2 tells whether the speed was given. On a little-endian machine 25.0 becomes the
// words 0 and 0x40390000.
std::array<int32_t, 4> speed_info_words(double speedHz, bool given) {
    const auto words = std::bit_cast<std::array<int32_t, 2>>(speedHz);
    return {words[0], words[1], given ? 1 : 0, 0};
}

double InstrumentModule::GetNominalSpeed() const {
    const double speed = std::bit_cast<double>(std::array<int32_t, 2>{speedInfo[0], speedInfo[1]});
    // The words can hold any bit pattern, as SetModulesSpeedInfo also takes them raw, so infinity,
    // NaN and negative speeds are turned into 0 here.
    return std::isfinite(speed) && speed > 0.0 ? speed : 0.0;
}

// Without a snapshot the answer is true, so flags that were never saved count as changed. The
// comparison uses the module's own setup, as SaveIcpSnapshots does, even while a recording is the
// source.
bool InstrumentModule::IcpChanged() const {
    if (!icpSnapshot)
        return true;
    for (uint32_t k = 0; k < kSlots; ++k)
        if ((setup.acSensors[k].icp ? 1 : 0) != (*icpSnapshot)[k])
            return true;
    return false;
}

// --- Counts and modules ----------------------------------------------------------------------

Instrument::Instrument() : mcaSensors(default_mca_sensors()) {
    bearings.reserve(kRecentBearingsCapacity);
    phaseShiftFrequencies.reserve(kPhaseShiftFrequenciesCapacity);
    ReadMachineIdentity();
}

void Instrument::InitCnt(uint32_t newGroupSize, uint32_t newModuleCount) {
    utils::log_format(L"Instrument::InitCnt %d %d", newGroupSize, newModuleCount);
    // A group size of 0 would divide by zero below: every module then forms its own group.
    const uint32_t groups = std::max<uint32_t>(newGroupSize, 1);
    // Unchanged counts keep the modules with their sources and settings; any other counts start
    // over with fresh ones. The comparison uses the corrected group size, so asking for 0 again
    // matches the stored 1.
    if (groups == groupSize && newModuleCount == moduleCount) {
        utils::log_line(L"Instrument::InitCnt same as before");
        return;
    }
    // Built aside first, so that a failed allocation leaves the old modules and counts.
    std::vector<InstrumentModule> fresh(newModuleCount);
    for (uint32_t i = 0; i < newModuleCount; ++i) {
        InstrumentModule& module = fresh[i];
        module.index = static_cast<int32_t>(i);
        // With groups of 4, module 6 gets position 2 in group 1.
        module.positionInGroup = static_cast<int32_t>(i % groups);
        module.groupIndex = static_cast<int32_t>(i / groups);
    }
    modules.swap(fresh);
    fresh.clear();  // the old modules free their players and snapshots here
    // Both counts are stored before InitChannels runs, because it works out the inputs per module
    // and the totals from them.
    groupSize = groups;
    moduleCount = newModuleCount;
    // New modules start from the default setup, whose board settings are the core
    // library's default rows.
    InitChannels(static_cast<int32_t>(kSlots), static_cast<int32_t>(kSlots));
}

// Sets the divisor for the global channel numbers, so the same number can mean a different input
// afterwards. On a single module a count of 1 to 3 is taken over; any other count, or having
// several modules, leaves the full four.
void Instrument::InitChannels(int32_t acCount, int32_t dcCount) {
    utils::log_format(L"InitChannelsCnt::InitCnt %d %d", acCount, dcCount);
    acPerModule = kSlots;
    dcPerModule = kSlots;
    // Fewer inputs exist only on an instrument with a single module.
    if (moduleCount == 1) {
        if (acCount >= 1 && acCount <= 3)
            acPerModule = static_cast<uint32_t>(acCount);
        if (dcCount >= 1 && dcCount <= 3)
            dcPerModule = static_cast<uint32_t>(dcCount);
    }
    WriteChannelTotals();
    // Clamped so that the loop below stays within the slots: an acCount of 2 turns ICP off in
    // slots 2 and 3, a negative one in all four, and 4 or more in none.
    const uint32_t firstMissing = static_cast<uint32_t>(std::clamp<int32_t>(acCount, 0, kSlots));
    for (InstrumentModule& module : modules) {
        module.acCount = acCount;
        module.dcCount = dcCount;
        for (uint32_t k = firstMissing; k < kSlots; ++k)
            module.setup.acSensors[k].icp = false;
    }
}

void InitChannelsCnt::InitCnt(int32_t acCount, int32_t dcCount) {
    instrument().InitChannels(acCount, dcCount);
}

void Instrument::WriteChannelTotals() {
    // The products are formed in 64 bits and then limited to 255. The stores are relaxed and
    // separate, so a reader on another thread may see a mix of old and new totals.
    r6600::MeasParamLimits& limits = r6600::meas_param_limits();
    limits.maxAcChannels.store(clamp_to_byte(uint64_t(acPerModule) * moduleCount),
                               std::memory_order_relaxed);
    limits.maxDcChannels.store(clamp_to_byte(uint64_t(dcPerModule) * GetDcAndTachoModuleCount()),
                               std::memory_order_relaxed);
    limits.moduleCount.store(clamp_to_byte(GetDcAndTachoModuleCount()), std::memory_order_relaxed);
}

// With multiplexing the DC and tacho inputs count on all modules, otherwise on one group only: 8
// modules in groups of 4 give 8 or 4.
uint32_t Instrument::GetDcAndTachoModuleCount() const {
    return multiplexer_settings().dcAndTachoMultiplexed ? moduleCount : groupSize;
}

// Strict lookup, null for an index out of range. The setters use it, so that a bad index is
// dropped rather than written into the first module.
InstrumentModule* Instrument::GetModule(uint32_t n) {
    return n < moduleCount && n < modules.size() ? &modules[n] : nullptr;
}

InstrumentModule* Instrument::GetModuleOfDefinition(const r6600::DataCellTypeParam& definition) {
    // -1 (no board) becomes a large number and is out of range like any other.
    return GetModule(static_cast<uint32_t>(definition.GetBoard()));
}

// Lenient lookup for getters: an unknown index falls back to module 0, and null comes back only
// when there are no modules. Code that must notice a missing module needs GetModule.
InstrumentModule* Instrument::ModuleOrFirst(uint32_t module) {
    if (modules.empty())
        return nullptr;
    InstrumentModule* found = GetModule(module);
    return found != nullptr ? found : &modules[0];
}

const InstrumentModule* Instrument::ModuleOrFirst(uint32_t module) const {
    return const_cast<Instrument*>(this)->ModuleOrFirst(module);
}

r6600::SensorSetupBlock* Instrument::GetModuleSetup(uint32_t n) {
    InstrumentModule* module = ModuleOrFirst(n);
    return module != nullptr ? &module->setup : nullptr;
}

// These are the stored settings; GetRunBoard gives the working copy that UpdateModules fills from
// them.
r6600::MeasTriggerSettings* Instrument::GetBoardSettings(uint32_t n) {
    InstrumentModule* module = ModuleOrFirst(n);
    return module != nullptr ? &module->setup.trigger : nullptr;
}

std::vector<r6600::SensorSetupBlock*> Instrument::GetAllModuleSetups() {
    std::vector<r6600::SensorSetupBlock*> setups;
    for (uint32_t n = 0; n < moduleCount && n < modules.size(); ++n)
        setups.push_back(&modules[n].setup);
    return setups;
}

void Instrument::GetSensorSetup(r6600::SensorSetupBlock& block) {
    const std::vector<r6600::SensorSetupBlock*> setups = GetAllModuleSetups();
    block.AssignChain(std::vector<const r6600::SensorSetupBlock*>(setups.begin(), setups.end()));
}

void Instrument::SetModuleSetup(uint32_t n, const r6600::SensorSetupBlock& block) {
    if (InstrumentModule* module = GetModule(n))
        module->setup = block;
}

int32_t* Instrument::GetStartMode(uint32_t n) {
    InstrumentModule* module = GetModule(n);
    return module != nullptr ? &module->startMode : nullptr;
}

r6600::MeasTriggerSettings* Instrument::GetRunBoard(uint32_t n) {
    InstrumentModule* module = GetModule(n);
    return module != nullptr ? &module->runBoard : nullptr;
}

void Instrument::ResetBoardStatuses() {
    for (InstrumentModule& module : modules)
        if (module.boardStatus)
            module.boardStatus->Reset();
}

// --- Sensor records by global index ----------------------------------------------------------

r6600::AcSensorSettings* Instrument::GetInputRecord(uint32_t a) {
    if (acPerModule == 0)
        return nullptr;
    // With 4 inputs per module, 6 is input 2 of module 1. If there is only module 0, the fallback
    // makes it input 2 of that module.
    InstrumentModule* module = ModuleOrFirst(a / acPerModule);
    return module != nullptr ? module->GetInputRecord(a % acPerModule) : nullptr;
}

// Goes to the module's own setup even while a recording is the source, where GetInputRecord would
// ask the player.
r6600::AcSensorSettings* Instrument::GetInputRecordRaw(uint32_t a) {
    if (acPerModule == 0)
        return nullptr;
    InstrumentModule* module = ModuleOrFirst(a / acPerModule);
    const uint32_t channel = a % acPerModule;
    return module != nullptr && channel < kSlots ? &module->setup.acSensors[channel] : nullptr;
}

r6600::DcSensorSettings* Instrument::GetDcRecord(uint32_t d) {
    if (dcPerModule == 0)
        return nullptr;
    InstrumentModule* module = ModuleOrFirst(d / dcPerModule);
    return module != nullptr ? module->GetDcRecord(d % dcPerModule) : nullptr;
}

r6600::DcSensorSettings* Instrument::GetDcRecordRaw(uint32_t d) {
    if (dcPerModule == 0)
        return nullptr;
    InstrumentModule* module = ModuleOrFirst(d / dcPerModule);
    const uint32_t channel = d % dcPerModule;
    return module != nullptr && channel < kSlots ? &module->setup.dcSensors[channel] : nullptr;
}

// Each module has one tacho, so t is the module number itself.
r6600::TachoSensorSettings* Instrument::GetTachoRecord(uint32_t t) {
    InstrumentModule* module = ModuleOrFirst(t);
    return module != nullptr ? module->GetTachoRecord() : nullptr;
}

r6600::TachoSensorSettings* Instrument::GetTachoRecordRaw(uint32_t t) {
    InstrumentModule* module = ModuleOrFirst(t);
    return module != nullptr ? &module->setup.tacho : nullptr;
}

// Uses the strict lookup, unlike the sensor getters, so that SetChannelRecord, which writes
// through this pointer, cannot land in module 0 for an unknown channel.
r6600::ChannelBearing* Instrument::GetChannelRecord(uint32_t a) {
    if (acPerModule == 0)
        return nullptr;
    InstrumentModule* module = GetModule(a / acPerModule);
    const uint32_t channel = a % acPerModule;
    return module != nullptr && channel < kSlots ? &module->setup.bearings[channel] : nullptr;
}

r6600::ChannelOption* Instrument::GetChannelOptions(uint32_t a) {
    if (acPerModule == 0)
        return nullptr;
    InstrumentModule* module = GetModule(a / acPerModule);
    const uint32_t channel = a % acPerModule;
    return module != nullptr && channel < kSlots ? &module->setup.channelOptions[channel] : nullptr;
}

r6600::ChannelOption* Instrument::GetChannelOptionsOfDefinition(
    const r6600::DataCellTypeParam& definition) {
    const uint8_t* channel = definition.GetFirstChannelPtr();
    return channel != nullptr ? GetChannelOptions(*channel) : nullptr;
}

// When the definition leads to no channel options it returns false and leaves out untouched.
bool Instrument::GetIsoClassOfDefinition(const r6600::DataCellTypeParam& definition,
                                         r6600::IsoMachineClass& out) {
    const r6600::ChannelOption* options = GetChannelOptionsOfDefinition(definition);
    if (options == nullptr)
        return false;
    out.group = options->option1;
    out.foundation = options->option2;
    return true;
}

// Passes over inputs without a record, as on a module that is set to a recording but has no
// player.
r6600::AcSensorSettings* Instrument::GetFirstInputRecord() {
    for (uint32_t a = 0; a < GetAcChannelCount(); ++a)
        if (r6600::AcSensorSettings* record = GetInputRecord(a))
            return record;
    return nullptr;
}

r6600::DcSensorSettings* Instrument::GetFirstDcRecord() {
    for (uint32_t d = 0; d < GetDcChannelCount(); ++d)
        if (r6600::DcSensorSettings* record = GetDcRecord(d))
            return record;
    return nullptr;
}

r6600::TachoSensorSettings* Instrument::GetFirstTachoRecord() {
    for (uint32_t t = 0; t < GetTachoChannelCount(); ++t)
        if (r6600::TachoSensorSettings* record = GetTachoRecord(t))
            return record;
    return nullptr;
}

// Writes where GetInputRecord reads, player or setup, but drops the record for an unknown module
// instead of falling back to the first. A module set to a recording but without a player drops it
// too.
void Instrument::SetInputRecord(uint32_t a, const r6600::AcSensorSettings* record) {
    if (record == nullptr || acPerModule == 0)
        return;
    InstrumentModule* module = GetModule(a / acPerModule);
    const uint32_t channel = a % acPerModule;
    if (module == nullptr || channel >= kSlots)
        return;
    if (module->sourceType != InstrumentModule::kSourceRecord)
        module->setup.acSensors[channel] = *record;
    else if (module->recordPlayer)
        module->recordPlayer->SetInputRecord(channel, *record);
}

void Instrument::SetDcRecord(uint32_t d, const r6600::DcSensorSettings* record) {
    if (record == nullptr || dcPerModule == 0)
        return;
    InstrumentModule* module = GetModule(d / dcPerModule);
    const uint32_t channel = d % dcPerModule;
    if (module == nullptr || channel >= kSlots)
        return;
    if (module->sourceType != InstrumentModule::kSourceRecord)
        module->setup.dcSensors[channel] = *record;
    else if (module->recordPlayer)
        module->recordPlayer->SetDcRecord(channel, *record);
}

// Changes only the module's setup, so while a recording is the source the new record does not show
// through GetInputRecord until another source is chosen.
void Instrument::SetInputRecordRaw(uint32_t a, const r6600::AcSensorSettings* record) {
    if (record == nullptr || acPerModule == 0)
        return;
    InstrumentModule* module = GetModule(a / acPerModule);
    const uint32_t channel = a % acPerModule;
    if (module != nullptr && channel < kSlots)
        module->setup.acSensors[channel] = *record;
}

void Instrument::SetDcRecordRaw(uint32_t d, const r6600::DcSensorSettings* record) {
    if (record == nullptr || dcPerModule == 0)
        return;
    InstrumentModule* module = GetModule(d / dcPerModule);
    const uint32_t channel = d % dcPerModule;
    if (module != nullptr && channel < kSlots)
        module->setup.dcSensors[channel] = *record;
}

void Instrument::SetTachoRecord(uint32_t n, const r6600::TachoSensorSettings* record) {
    InstrumentModule* module = GetModule(n);
    if (record == nullptr || module == nullptr)
        return;
    if (module->sourceType != InstrumentModule::kSourceRecord)
        module->setup.tacho = *record;
    else if (module->recordPlayer)
        module->recordPlayer->SetTachoRecord(*record);
}

void Instrument::SetTachoRecordRaw(uint32_t n, const r6600::TachoSensorSettings* record) {
    InstrumentModule* module = GetModule(n);
    if (record != nullptr && module != nullptr)
        module->setup.tacho = *record;
}

void Instrument::SetChannelRecord(uint32_t a, const r6600::ChannelBearing* record) {
    r6600::ChannelBearing* target = GetChannelRecord(a);
    if (record != nullptr && target != nullptr)
        *target = *record;
}

void Instrument::SetChannelOptions(uint32_t a, const r6600::ChannelOption* options) {
    r6600::ChannelOption* target = GetChannelOptions(a);
    if (options != nullptr && target != nullptr)
        *target = *options;
}

void Instrument::SetAllInputRecords(const r6600::AcSensorSettings* record) {
    for (uint32_t a = 0; a < GetAcChannelCount(); ++a)
        SetInputRecord(a, record);
}

// --- Flags over all inputs -------------------------------------------------------------------

bool Instrument::AnyIcpOn() {
    for (uint32_t a = 0; a < GetAcChannelCount(); ++a) {
        const r6600::AcSensorSettings* record = GetInputRecord(a);
        if (record != nullptr && record->icp)
            return true;
    }
    return false;
}

// Stores the flags that IcpChanged later compares with, taken from each module's setup; an earlier
// snapshot is replaced.
void Instrument::SaveIcpSnapshots() {
    for (InstrumentModule& module : modules) {
        auto snapshot = std::make_unique<std::array<uint8_t, 4>>();
        for (uint32_t k = 0; k < kSlots; ++k)
            (*snapshot)[k] = module.setup.acSensors[k].icp ? 1 : 0;
        module.icpSnapshot = std::move(snapshot);
    }
}

void Instrument::DiscardIcpSnapshots() {
    for (InstrumentModule& module : modules)
        module.icpSnapshot.reset();
}

bool Instrument::IsInputEnabled(uint32_t a) const {
    // There is no fallback here: an input beyond the last module is disabled rather than answered
    // for module 0.
    if (acPerModule == 0 || a / acPerModule >= moduleCount || a / acPerModule >= modules.size())
        return false;
    return modules[a / acPerModule].IsInputEnabled(a % acPerModule);
}

// --- Run-time settings -----------------------------------------------------------------------

void Instrument::SetModulesStartMode(int32_t value) {
    for (InstrumentModule& module : modules)
        module.startMode = value;
}

void Instrument::SetModulesStartModeFromBoard() {
    for (InstrumentModule& module : modules)
        module.startMode = module.setup.trigger.trigger != 0 ? 1 : 0;
}

void Instrument::SetModulesStartModeFromTrigger() {
    // The start mode of each trigger mode 1 to 5; any other starts in mode 2.
    constexpr int32_t kStartModes[] = {5, 4, 3, 7, 1};
    for (InstrumentModule& module : modules) {
        const int32_t trigger = module.setup.trigger.triggerMode;
        // Trigger mode 4 takes entry 3 and so starts in mode 7. The range test keeps 0, 6 and
        // negative values away from the table.
        module.startMode = trigger >= 1 && trigger <= 5 ? kStartModes[trigger - 1] : 2;
    }
}

// Changes only the working copy in runBoard, which the next UpdateModules overwrites with the
// stored trigger settings. The same holds for the run flag and negative averaging.
void Instrument::SetModulesTriggerMode(int32_t value) {
    for (InstrumentModule& module : modules)
        module.runBoard.triggerMode = value;
}

void Instrument::SetModulesRunFlag(int32_t value) {
    for (InstrumentModule& module : modules)
        module.runBoard.trigger = value;
}

void Instrument::SetModulesBumpFlag(int32_t value) {
    for (InstrumentModule& module : modules)
        module.bumpFlag = value;
}

void Instrument::SetModulesNegativeAveraging(bool on) {
    for (InstrumentModule& module : modules)
        module.runBoard.negAveraging = on ? 1 : 0;
}

// Switches only the module that owns the channel to a level trigger: with 4 inputs per module,
// channel 6 is input 2 of module 1. The remainder by 4 agrees with the division by acPerModule,
// because fewer than 4 inputs occur only with a single module, where a larger channel finds no
// module.
void Instrument::SetModuleTrigger(float level, uint8_t channel) {
    if (acPerModule == 0)
        return;
    InstrumentModule* module = GetModule(channel / acPerModule);
    if (module == nullptr)
        return;
    module->runBoard.triggerMode = 3;
    module->runBoard.thresholdChannel = static_cast<uint8_t>(channel % 4);
    module->runBoard.thresholdLevel = level;
}

void Instrument::SetModulesSpeed(double value) {
    for (InstrumentModule& module : modules)
        module.speed = value;
}

void Instrument::SetModulesSpeedInfo(int32_t first, int32_t second, int32_t third, int32_t fourth) {
    for (InstrumentModule& module : modules)
        module.speedInfo = {first, second, third, fourth};
}

void Instrument::SetModulesSpeedInfo(double speedHz, bool given) {
    const std::array<int32_t, 4> words = speed_info_words(speedHz, given);
    SetModulesSpeedInfo(words[0], words[1], words[2], words[3]);
}

void Instrument::SetModulesSetInfo(const r6600::ValueWithUnit& rollerDiameter) {
    for (InstrumentModule& module : modules)
        module.setInfo = rollerDiameter;
}

// Goes back to the value in each module's own setup, marked as not given, so the modules can
// differ afterwards.
void Instrument::ResetSpeedInfo() {
    for (InstrumentModule& module : modules)
        module.speedInfo = speed_info_words(module.setup.blockValue, false);
}

// Each module gets its own clone, so the caller keeps its block and no two modules share one. Null
// removes the speed source everywhere.
void Instrument::SetModulesSpeedBlock(const r6600::SpeedSourceParam* block) {
    for (InstrumentModule& module : modules)
        module.setup.speedSource = block != nullptr ? block->Clone() : nullptr;
}

// Clears the start mode and copies the working trigger settings afresh from the setup. What the
// run-time setters wrote to these before is lost, so they have to be called after this.
void Instrument::UpdateModules() {
    for (InstrumentModule& module : modules) {
        module.startMode = 0;
        module.runBoard = module.setup.trigger;
    }
    // A level trigger on one module's input cannot start the other modules.
    if (modules.size() > 1) {
        for (InstrumentModule& module : modules) {
            if (module.runBoard.triggerMode == 3)
                module.runBoard.triggerMode = 0;
            // The stored setting is changed as well, so the level trigger does not return with the
            // next call.
            if (module.setup.trigger.triggerMode == 3)
                module.setup.trigger.triggerMode = 0;
        }
    }
}

// Clears nameCodePage in the setup's sensor records and the run stamp; the other settings and the
// records of a player stay.
void Instrument::ClearModulesState() {
    for (InstrumentModule& module : modules) {
        for (r6600::AcSensorSettings& record : module.setup.acSensors)
            record.nameCodePage = 0;
        for (r6600::DcSensorSettings& record : module.setup.dcSensors)
            record.nameCodePage = 0;
        module.runStamp = 0;
    }
}

void Instrument::ClearModulesChannelUse() {
    for (InstrumentModule& module : modules) {
        module.acChannelUse.fill(0);
        module.dcChannelUse.fill(0);
    }
}

// Reaches only modules whose source is a recording at the time of the call; one that switches to a
// recording later keeps its old value.
void Instrument::SetRecordStartMode(int32_t mode) {
    for (InstrumentModule& module : modules) {
        if (module.sourceType == InstrumentModule::kSourceRecord)
            module.recordStartMode = mode;
    }
}

// Constructed on the first call, which also reads the machine identity, and kept until the program
// ends.
Instrument& instrument() {
    static Instrument the_instrument;
    return the_instrument;
}
