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

    int32_t GetAcCount() const {
        return (acEnabled[0] != 0) + (acEnabled[1] != 0) + (acEnabled[2] != 0) +
               (acEnabled[3] != 0);
    }
    int32_t GetDcCount() const {
        return (dcEnabled[0] != 0) + (dcEnabled[1] != 0) + (dcEnabled[2] != 0) +
               (dcEnabled[3] != 0);
    }
    int32_t HasTacho() const { return tachoEnabled != 0 ? 1 : 0; }
    bool HasAnyChannel() const { return GetAcCount() + GetDcCount() + HasTacho() > 0; }
    // Bytes of one preview entry: a float for the tacho, one per DC and two per AC channel.
    int32_t GetPreviewBytes() const { return 4 * (HasTacho() + GetDcCount() + 2 * GetAcCount()); }
    // The data and preview bytes a second of recording takes, in integer arithmetic:
    // rate / 8 + (preview bytes + 131) x f + rate x AC x 3, f = 24 above 65536 Hz, 8 at
    // 65536 Hz and 4 below.
    int64_t EstimateBytesPerSecond() const {
        const int64_t rate = sampleRate;
        const int64_t f = rate > 65536 ? 24 : (rate == 65536 ? 8 : 4);
        return rate / 8 + (GetPreviewBytes() + 131) * f + rate * GetAcCount() * 3;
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
