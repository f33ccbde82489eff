#pragma once
// The sensor and measurement settings of one group of four input channels: four AC and four
// DC sensor records, the tacho, trigger and run-up settings, one bearing per channel, the
// speed source and the waiting times of multiplexed and triggered measurements. Instruments
// with more channels chain further blocks behind the first: channel k lives in block k / 4 at
// slot k mod 4. A measurement place stores the chain that was active when it was measured.
//
// A plain value that owns its speed source and the rest of its chain: copies are deep,
// assignment is copy-and-swap. One thread at a time.
//
// Chunk of one block (little-endian), as written:
//   int32 size | AC count (4) | four AC sensor chunks | DC count (4) | four DC sensor chunks |
//   tacho count (1) | tacho chunk | trigger settings chunk (55 bytes) | four channel-option
//   chunks (int32 6, option1, option2) | four ChannelBearing chunks | blockValue (double) |
//   settlingProlongation | speed source (nested: int32 4 when absent, else size, type, the
//   record) | saveStreamSpeed, routeTrigMode (bytes) | mpxInterval, mpxWaitTrigTimeout |
//   diameter (ValueWithUnit chunk) | waitTrigTimeout | int32 next flag (0 or 1) | the next
//   block's whole chunk when the flag is 1, so a chain nests one chunk inside the other.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/filetime.h"
#include "core/speed_source_param.h"
#include "core/tacho_sensor_settings.h"
#include "core/value_with_unit.h"
#include "params/bearing_definition.h"
#include "params/standard_ranges.h"

namespace r6600 {

class Stream;

// The longest settling prolongation, in seconds, that a measuring device holds. A device
// counts the settling blocks of a pass in an int32 and times a block in whole 100-ns ticks
// (rounded down). Its shortest block is 24 samples at the highest board rate, 196608 Hz,
// where the decoder gathers three frames of one eight-sample row (as long as one such row
// at 65536 Hz): 1220 ticks. 2^31 - 1 such blocks last 261,993 s, about three days. The
// fade-in over the settling samples counts them in 64 bits and holds far more. The
// settings entry refuses a longer prolongation; the settings file's reader and the device
// limit one to it.
inline constexpr int64_t kShortestBlockTicks =
    24 * static_cast<int64_t>(kFiletimeUnitsPerSecond) / kHighSampleRate;
inline constexpr int32_t kMaxSettlingProlongation =
    static_cast<int32_t>(std::numeric_limits<int32_t>::max() * kShortestBlockTicks /
                         static_cast<int64_t>(kFiletimeUnitsPerSecond));
static_assert(kShortestBlockTicks == 1220 && kMaxSettlingProlongation == 261993);

// A prolongation of `seconds` as a device holds it: at most kMaxSettlingProlongation, and no
// less than the smallest int32.
inline int32_t held_settling_prolongation(int64_t seconds) {
    return static_cast<int32_t>(std::clamp<int64_t>(seconds, std::numeric_limits<int32_t>::min(),
                                                    kMaxSettlingProlongation));
}

// Trigger and run-up settings of a block. Chunk of 55 bytes: int32 55, triggerMode, trigger,
// pretrigger, thresholdLevel, thresholdChannel (byte), runupMode, runupSpeed, runupTime, word,
// factor, useAmplTacho (byte), amplTachoHysteresis, runupMinSpeed, runupMaxSpeed,
// negAveraging (byte); floats and 32-bit integers otherwise.
struct MeasTriggerSettings {
    static constexpr int32_t kSerializedSize = 55;

    int32_t recordSize = 64;  // in memory only
    int32_t triggerMode = 1;
    int32_t trigger = 0;
    uint32_t pretrigger = 0;
    float thresholdLevel = 1.0f;
    uint8_t thresholdChannel = 0;
    int32_t runupMode = 3;
    float runupSpeed = 1.0f;
    float runupTime = 1.0f;
    int32_t word = 0;     // stored, not compared
    float factor = 1.0f;  // stored, not compared
    uint8_t useAmplTacho = 0;
    float amplTachoHysteresis = 1.0f;
    float runupMinSpeed = 0.0f;     // Hz
    float runupMaxSpeed = FLT_MAX;  // Hz
    uint8_t negAveraging = 0;

    bool Write(Stream& stream) const;
    // Starts from the defaults; each field while inside.
    bool Read(Stream& stream);
    // Every field but word and factor; floats with ==.
    bool Equals(const MeasTriggerSettings& other) const;
};

// Two option bytes of one channel. Chunk: int32 6, option1, option2.
struct ChannelOption {
    static constexpr int32_t kSerializedSize = 6;

    int32_t recordSize = 8;  // in memory only
    uint8_t option1 = 0;
    uint8_t option2 = 0;

    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    bool Equals(const ChannelOption& other) const {
        return option1 == other.option1 && option2 == other.option2;
    }
};

class SensorSetupBlock {
  public:
    static constexpr int32_t kSlots = 4;
    // A chain longer than this is neither read nor written: 64 blocks cover 256 channels,
    // the range of a channel byte.
    static constexpr int32_t kMaxChainBlocks = 64;

    // The default block: default sensors, bearings and trigger settings, no speed source,
    // mpx wait trig timeout 10 s, no next block.
    SensorSetupBlock();
    // Copies every field, clones the speed source and copies the whole chain behind it.
    SensorSetupBlock(const SensorSetupBlock& other);
    SensorSetupBlock(SensorSetupBlock&& other) noexcept = default;
    SensorSetupBlock& operator=(SensorSetupBlock other) noexcept {
        Assign(std::move(other));
        return *this;
    }
    // Frees the chain block by block (no recursion).
    ~SensorSetupBlock();

    // Copy-and-swap: the argument taken by value is swapped in; the old chain and speed source
    // go with the temporary.
    void Assign(SensorSetupBlock other) noexcept { Swap(other); }
    void Swap(SensorSetupBlock& other) noexcept;

    int32_t workingWord = 0;  // never written or compared
    int32_t acCount = kSlots;
    std::array<AcSensorSettings, kSlots> acSensors;
    int32_t dcCount = kSlots;
    std::array<DcSensorSettings, kSlots> dcSensors;
    int32_t tachoCount = 1;
    TachoSensorSettings tacho;
    MeasTriggerSettings trigger;
    std::array<ChannelOption, kSlots> channelOptions;
    std::array<ChannelBearing, kSlots> bearings;
    double blockValue = 0.0;
    int32_t settlingProlongation = 0;  // seconds; at most kMaxSettlingProlongation
    std::unique_ptr<SpeedSourceParam> speedSource;  // owned; null = none
    uint8_t saveStreamSpeed = 1;
    uint8_t routeTrigMode = 0;
    int32_t mpxInterval = 0;          // seconds
    int32_t mpxWaitTrigTimeout = 10;  // seconds
    ValueWithUnit diameter;
    int32_t waitTrigTimeout = DefaultWaitTrigTimeout();  // seconds
    std::unique_ptr<SensorSetupBlock> next;  // owned; null = last block

    // The default of waitTrigTimeout for every block made from here on (and for records
    // that end before it): 0 in the analyser; the engine build's start sets 10 before any
    // block exists. Process-wide.
    static int32_t DefaultWaitTrigTimeout();
    static void SetDefaultWaitTrigTimeout(int32_t seconds);

    // The whole chain's chunk size.
    int32_t GetSerializedSize() const;
    // Sets the counts to 4, 4 and 1, then writes the chain. False with 5 (BadArg) for a chain
    // longer than kMaxChainBlocks.
    bool Write(Stream& stream);
    // Replaces the block by the default one, then reads a chain: each field while inside
    // (always four sensor slots, whatever the counts say). The next flag must be 0 or 1 and
    // the chain at most kMaxChainBlocks long, else 20. A failed read frees the next block
    // being read and fails; the block then holds what was read so far and is to be discarded.
    bool Read(Stream& stream);

    // The whole chain field by field (counts, record sizes and the trigger's word and factor
    // left out): floats with ==, the block value with two NaNs equal.
    bool Equals(const SensorSetupBlock& other) const;

    // The AC sensor of channel k in the chain, or null when the chain is too short.
    AcSensorSettings* GetAcSensor(int32_t channel);
    const AcSensorSettings* GetAcSensor(int32_t channel) const;
    // The blocks of the chain in order, this one first.
    std::vector<SensorSetupBlock*> GetChain();
    std::vector<const SensorSetupBlock*> GetChain() const;
    // This block becomes a copy of the first listed block, the others are copied in order
    // into a new chain behind it (each without the blocks chained behind it). An empty list
    // changes nothing; the list may hold blocks of this chain.
    void AssignChain(const std::vector<const SensorSetupBlock*>& blocks);

  private:
    struct AloneTag {};
    // Copies every field but the chain behind the block.
    SensorSetupBlock(const SensorSetupBlock& other, AloneTag);
    SensorSetupBlock CopyAlone() const { return SensorSetupBlock(*this, AloneTag{}); }
    int32_t GetOwnSize() const;
    bool WriteChain(Stream& stream, int32_t level);
    bool ReadChain(Stream& stream, int32_t level);
    bool EqualsAlone(const SensorSetupBlock& other) const;
};

// The program's default block.
const SensorSetupBlock& default_sensor_block();

}  // namespace r6600
