#pragma once
// How long a recording runs and how it starts. A plain value, stored as a 29-byte chunk:
// size, length, start kind, level, channel byte, pretrigger and the two further fields.

#include <cstdint>

namespace r6600 {

class Stream;
struct ParamCheckContext;

// Start kinds.
enum RecordStartKind : int32_t {
    RecordStartFreerun = 0,
    RecordStartExternal = 1,
    RecordStartAmplitude = 2,  // on the level of an input channel of the board
};

struct RecordTrigger {
    float length = 0.0f;  // minutes; 0 = until stopped
    RecordStartKind startKind = RecordStartFreerun;
    float level = 1.0f;       // amplitude trigger level
    uint8_t channel = 0;      // amplitude trigger channel within the board, 0 to 3
    float pretrigger = 0.0f;  // minutes
    // Stored, copied and compared; the recording's parameter list hands them to the length
    // and the pretrigger as the time unit they are shown in (0 minutes, 1 seconds).
    int32_t extra1 = 0;  // time unit of length
    int32_t extra2 = 0;  // time unit of pretrigger

    // Every field; floats compare with ==, so a NaN never equals.
    bool Equals(const RecordTrigger& other) const {
        return length == other.length && startKind == other.startKind && level == other.level &&
               channel == other.channel && pretrigger == other.pretrigger &&
               extra1 == other.extra1 && extra2 == other.extra2;
    }

    // The length in 100-ns units: minutes x 600,000,000 in double, truncated.
    int64_t GetLengthTicks() const { return static_cast<int64_t>(length * 600000000.0); }

    static constexpr int32_t kSerializedSize = 29;
    static constexpr int32_t GetSerializedSize() { return kSerializedSize; }
    // The 29-byte chunk. False (the stream's lastError says why) when a write or the chunk's
    // end fails.
    bool Write(Stream& stream) const;
    // Starts from the default trigger; each field is read only while inside the chunk.
    bool Read(Stream& stream);
    // length >= 0 (id 107, kind 9); start kind 0, 1 or 2 (id 108, kind 1, correction 0);
    // pretrigger >= 0 (id 111, kind 9) and at most pretriggerLimit (id 111, kind 4); for a
    // level start the level not 0 (id 109, kind 10) and the channel below 4 (id 110, kind 1,
    // which ends the check). Correcting, a failing field takes the default trigger's value
    // where that passes. True when every check passed or was corrected.
    bool Validate(const ParamCheckContext& ctx, float pretriggerLimit);
};

}  // namespace r6600
