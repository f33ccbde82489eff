#pragma once
// What a data processor asks of the device that drives it: the time and counter of the
// current data, the DC values of the module, the speed of the module at a block position
// and the overload flags of the current cycle. The engine's module device implements it;
// tests use a small device of their own. Called on the device's measurement-loop thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/filetime.h"

class DataProcessor;
namespace r6600 {
class DataBuffer;
class DataCell;
class SpeedSourceParam;
}  // namespace r6600

// The per-channel flags of one acquisition cycle (module-local channels 0 to 3).
struct ProcessorCycleFlags {
    std::array<uint8_t, 4> acIcpFault{};
    std::array<uint8_t, 4> acOverload{};
    std::array<uint8_t, 4> dcOverload{};
};

class ProcessorDevice {
  public:
    virtual ~ProcessorDevice() = default;

    // Local time of the current data (FILETIME) and the counter of the current block.
    virtual r6600::FILETIME GetDataTime() const = 0;
    virtual int32_t GetDataCounter() const = 0;
    // The current DC value of module-local DC channel 0 to 3 (0 for another channel).
    virtual double GetDcValue(int32_t channel) const = 0;
    // The base-rate sample position inside the current block.
    virtual int32_t GetBlockPosition() const = 0;
    // The module's speed in Hz at that position (0 without one).
    virtual double GetModuleSpeed(int32_t position) const = 0;
    virtual const ProcessorCycleFlags& GetCycleFlags() const = 0;

    // For processors that evaluate other measurements' records (set-up thread, before the
    // loop runs): the buffer of the device's hidden measurement of an equal cell (its
    // definition, speed source, speed window, treshold and the rest), made with its own
    // processor when there is none yet; null (with the result code and texts) when it cannot
    // be made. A device without hidden measurements answers null.
    virtual r6600::DataBuffer* GetSourceBuffer(const r6600::DataCell& /*definition*/,
                                               int32_t& /*resultCode*/,
                                               std::vector<std::wstring>& /*errors*/,
                                               std::vector<std::wstring>& /*warnings*/) {
        return nullptr;
    }
    // The device's processor that fills the buffer; null for none.
    virtual DataProcessor* FindProcessorForBuffer(const r6600::DataBuffer* /*buffer*/) const {
        return nullptr;
    }
    // The speed-source record of the device's module (set-up thread); null when the module
    // names none or the device has no module.
    virtual const r6600::SpeedSourceParam* GetModuleSpeedSourceParam() const { return nullptr; }
};
