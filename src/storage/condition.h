#pragma once
// The test of a measurement condition of the online unit: a measurement is taken only while
// the latest value of another measurement (the condition's buffer) passes it. A condition is
// a type and one or two inclusive limits:
//   0 no condition (always passes), 1 at or below the low limit (a binary input: off),
//   2 at or above the low limit (a binary input: on), 4 inside [low limit, high limit];
//   3 and every other type never pass.
// A value that holds no value (core/definitions.h) fails every type but 0.
//
// The online administration owns the conditions; the value buffers keep a plain pointer to
// the one attached to them. A plain value, read by any thread that holds the buffer's lock.
//
// Chunk (little-endian), 28 bytes + the name: int32 size | name (int32 byte length, UTF-16)
// | low limit (double) | type (int32) | high limit (double). The unit script nests it in
// each of its condition records.

#include <cfloat>
#include <cstdint>
#include <string>

namespace r6600 {

class Stream;

class Condition {
  public:
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kAtMost = 1;
    static constexpr int32_t kAtLeast = 2;
    static constexpr int32_t kRange = 4;

    std::wstring name;  // for the log
    double lowLimit = 0.0;
    int32_t type = kNone;
    double highLimit = DBL_MAX;  // type 4 only

    // The test of a measured value.
    bool Test(double value) const;
    // The test of a binary input state (any non-zero byte is on).
    bool Test(uint8_t state) const;

    // Same name, type and limits; two NaN limits compare equal.
    bool Equals(const Condition& other) const;

    // 28 + 2 x the name's UTF-16 length.
    int32_t GetSerializedSize() const;
    bool Write(Stream& stream) const;
    // Starts from the default condition; each field only while inside the chunk (a shorter
    // chunk keeps the defaults of what it lacks). An end of the data inside the chunk is 20.
    bool Read(Stream& stream);
};

}  // namespace r6600
