#pragma once
// A two-byte setting record: a first byte (default 0) and a second byte (default 10).
// Chunk: int32 size 6, then the two bytes. A plain value.

#include <cstdint>

namespace r6600 {

class Stream;

struct FlagPair {
    static constexpr int32_t kSerializedSize = 6;

    uint8_t first = 0;
    uint8_t second = 10;

    bool Equals(const FlagPair& other) const {
        return first == other.first && second == other.second;
    }
    static constexpr int32_t GetSerializedSize() { return kSerializedSize; }
    bool Write(Stream& stream) const;
    // Starts from the defaults and reads each byte only while inside the chunk (a shorter
    // chunk keeps the default of what it lacks). False with the stream's lastError: 20 when
    // the data ends inside the chunk.
    bool Read(Stream& stream);
};

}  // namespace r6600
