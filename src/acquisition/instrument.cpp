/*
 * Builds the module array and resolves global channel indexes to records inside the modules' setup
 * blocks. InitCnt sets the counts that the lookups divide by and publishes the channel totals to
 * the shared measurement limits. The Raw lookups go through ModuleOrFirst and so fall back to
 * module 0, while the bearing and option lookups go through GetModule and answer null for a module
 * that does not exist. instrument() hands out one shared object, built on its first call.
 */
#include "acquisition/instrument.h"

#include <algorithm>

#include "acquisition/port_settings.h"
#include "core/meas_param_limits.h"

namespace {

constexpr uint32_t kSlots = static_cast<uint32_t>(r6600::SensorSetupBlock::kSlots);

// Caps the value, since a plain cast would wrap: 4 inputs on 70 modules give 280, stored as 255
// and not as 24.
uint8_t clamp_to_byte(uint64_t value) {
    return static_cast<uint8_t>(std::min<uint64_t>(value, 255));
}

}  // namespace

std::array<r6600::AcSensorSettings, 4> default_mca_sensors() {
    std::array<r6600::AcSensorSettings, 4> sensors;
    for (std::size_t i = 0; i < 3; ++i) {
        sensors[i].icp = false;
        // In mV per unit, so 50 mV from a clamp reads as 5 A.
        sensors[i].sensitivity = 10.0f;
        sensors[i].unit = r6600::Unit::Sized(23, r6600::PrefixNone);  // A
    }
    sensors[3].icp = true;
    sensors[3].sensitivity = 100.0f;
    sensors[3].unit = r6600::Unit::Sized(8, r6600::PrefixNone);  // g
    return sensors;
}

Instrument::Instrument() : mcaSensors(default_mca_sensors()) {
    // Reserving only sets memory aside: both lists start empty and can still grow past it.
    bearings.reserve(kRecentBearingsCapacity);
    phaseShiftFrequencies.reserve(kPhaseShiftFrequenciesCapacity);
}

// Equal counts return early and keep the modules with their settings. Otherwise the clear before
// the resize destroys every module, so its settings are lost and record pointers handed out
// earlier dangle.
void Instrument::InitCnt(uint32_t newGroupSize, uint32_t newModuleCount) {
    if (newGroupSize == groupSize && newModuleCount == moduleCount)
        return;
    modules.clear();
    groupSize = newGroupSize;
    moduleCount = newModuleCount;
    acPerModule = kSlots;
    dcPerModule = kSlots;
    modules.resize(moduleCount);
    for (uint32_t i = 0; i < moduleCount; ++i) {
        InstrumentModule& module = modules[i];
        // With a group size of 2, module 5 gets position 1 in group 2.
        module.index = static_cast<int32_t>(i);
        // A group size of 0 would divide by zero: every module then stands alone in group 0.
        module.positionInGroup = static_cast<int32_t>(groupSize != 0 ? i % groupSize : i);
        module.groupIndex = static_cast<int32_t>(groupSize != 0 ? i / groupSize : 0);
    }
    r6600::MeasParamLimits& limits = r6600::meas_param_limits();
    // One factor is widened to 64 bits before the multiplication, so a large count cannot wrap to
    // a small product ahead of the clamp.
    limits.maxAcChannels.store(clamp_to_byte(uint64_t(acPerModule) * moduleCount),
                               std::memory_order_relaxed);
    limits.maxDcChannels.store(clamp_to_byte(uint64_t(dcPerModule) * GetDcAndTachoModuleCount()),
                               std::memory_order_relaxed);
    limits.moduleCount.store(clamp_to_byte(GetDcAndTachoModuleCount()), std::memory_order_relaxed);
}

uint32_t Instrument::GetDcAndTachoModuleCount() const {
    return multiplexer_settings().dcAndTachoMultiplexed ? moduleCount : groupSize;
}

InstrumentModule* Instrument::GetModule(uint32_t n) {
    // moduleCount is a public field apart from the vector, so both bounds are checked.
    return n < moduleCount && n < modules.size() ? &modules[n] : nullptr;
}

InstrumentModule* Instrument::ModuleOrFirst(uint32_t module) {
    if (modules.empty())
        return nullptr;
    InstrumentModule* found = GetModule(module);
    return found != nullptr ? found : &modules[0];
}

r6600::SensorSetupBlock* Instrument::GetModuleSetup(uint32_t n) {
    InstrumentModule* module = ModuleOrFirst(n);
    return module != nullptr ? &module->setup : nullptr;
}

// With 4 inputs per module, index 6 is channel 2 of module 1; if only module 0 exists, its channel
// 2 is returned instead. The channel check matters once acPerModule, a public field, exceeds the
// slots of a setup block.
r6600::AcSensorSettings* Instrument::GetInputRecordRaw(uint32_t a) {
    if (acPerModule == 0)
        return nullptr;
    InstrumentModule* module = ModuleOrFirst(a / acPerModule);
    const uint32_t channel = a % acPerModule;
    return module != nullptr && channel < kSlots ? &module->setup.acSensors[channel] : nullptr;
}

r6600::DcSensorSettings* Instrument::GetDcRecordRaw(uint32_t d) {
    if (dcPerModule == 0)
        return nullptr;
    InstrumentModule* module = ModuleOrFirst(d / dcPerModule);
    const uint32_t channel = d % dcPerModule;
    return module != nullptr && channel < kSlots ? &module->setup.dcSensors[channel] : nullptr;
}

r6600::TachoSensorSettings* Instrument::GetTachoRecordRaw(uint32_t t) {
    InstrumentModule* module = ModuleOrFirst(t);
    return module != nullptr ? &module->setup.tacho : nullptr;
}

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

bool Instrument::HasRecordModule() const {
    // TODO: answer from the modules once record sources can be attached to them.
    return false;
}

std::wstring Instrument::GetSourceName() const {
    // TODO: the replayed record's file name once record sources exist.
    return std::wstring();
}

Instrument& instrument() {
    static Instrument the_instrument;
    return the_instrument;
}
