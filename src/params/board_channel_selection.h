#pragma once
// The sampling rate and channel selection of one measuring board, as a recording acquires
// them. Input numbers across boards are board x 4 + the channel index. A plain value, stored
// as a 34-byte chunk: size, rate, mode byte, the three counts, four AC flags, four DC flags,
// the tacho flag and the board index.

#include <array>
#include <cstdint>

namespace r6600 {

class Stream;
struct ParamCheckContext;

struct BoardChannelSelection {
    int32_t sampleRate = 65536;  // Hz
    uint8_t mode = 1;            // stored and compared; not interpreted
    int32_t acCount = 4;         // channel counts of a board: always 4, 4 and 1
    int32_t dcCount = 4;
    int32_t tachoCount = 1;
    std::array<uint8_t, 4> acEnabled = {1, 0, 0, 0};
    std::array<uint8_t, 4> dcEnabled = {0, 0, 0, 0};
    uint8_t tachoEnabled = 0;
    int32_t board = 0;  // board index

    // Every field.
    bool Equals(const BoardChannelSelection& other) const {
        return sampleRate == other.sampleRate && mode == other.mode && acCount == other.acCount &&
               dcCount == other.dcCount && tachoCount == other.tachoCount &&
               acEnabled == other.acEnabled && dcEnabled == other.dcEnabled &&
               tachoEnabled == other.tachoEnabled && board == other.board;
    }

    static constexpr int32_t kSerializedSize = 34;
    static constexpr int32_t GetSerializedSize() { return kSerializedSize; }
    // Sets the three counts to 4, 4 and 1 (a board always has them), then writes the 34-byte
    // chunk. False (the stream's lastError says why) when a write or the chunk's end fails.
    bool Write(Stream& stream);
    // Starts from the default selection; each field is read only while inside the chunk.
    bool Read(Stream& stream);
    // The rate must be one of the standard rates 32, 64, ... 65536 or 196608 Hz (id 101,
    // kind 1); correction writes 65536.
    bool ValidateRate(const ParamCheckContext& ctx);
};

}  // namespace r6600
