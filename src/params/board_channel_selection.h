#pragma once
// The sampling rate and channel selection of one measuring board, as a recording acquires
// them. Input numbers across boards are board x 4 + the channel index. A plain value.

#include <array>
#include <cstdint>

namespace r6600 {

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
};

}  // namespace r6600
