#pragma once
// The measuring channel of one correction plane of a balancing job, stored beside the setup
// as a 5-byte chunk: int32 size 5, the channel byte. A plain value.

#include <cstdint>

namespace r6600 {

class Stream;

struct BalancingPlane {
    static constexpr int32_t kSerializedSize = 5;

    uint8_t channel = 0;

    bool Write(Stream& stream) const;
    // Starts from channel 0; the byte only while inside the chunk.
    bool Read(Stream& stream);
};

}  // namespace r6600
