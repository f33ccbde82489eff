#pragma once
// One value set of a measured record kept for trends: its time, speed, up to three values and
// status bits. A data cell holds the current value and, optionally, a kept and a last valid
// value. A plain value.
//
// Chunk, 49 bytes (little-endian): int32 size 49, flags (1 byte), time (FILETIME), speed,
// value1, value2, value3 (doubles), status (int32). An optional value is an empty chunk (the
// int32 4) when absent.

#include <cstdint>
#include <optional>

#include "core/filetime.h"

namespace r6600 {

class ChunkReader;
class Stream;

struct TrendValue {
    static constexpr int32_t kSerializedSize = 49;
    static constexpr uint8_t kFlagCreated = 1;  // set in every value the program creates
    static constexpr uint8_t kFlagFilled = 2;   // set when filled from a record

    int32_t workingWord = 0;  // never written or compared
    uint8_t flags = kFlagCreated;
    FILETIME time = 0;
    double speed = 0.0;
    double value1 = 0.0;
    double value2 = 0.0;
    double value3 = 0.0;
    int32_t status = 0;

    // Both flag bits set.
    bool IsFilled() const { return (flags & 3) == 3; }
    // Fills the value and sets both flag bits. A value the record's type does not have is
    // passed as the no-value marker (the largest double).
    void Init(FILETIME recordTime, double recordSpeed, double v1, double v2, double v3,
              int32_t recordStatus);

    bool Write(Stream& stream) const;
    // Reads a value chunk that is a field of the enclosing chunk: when the stream stands
    // inside the enclosing chunk, the value is reset to the default (flags 1, the rest 0) and
    // each field read while inside the value's own chunk; otherwise nothing is read and the
    // value keeps what it had.
    bool Read(ChunkReader& enclosing);

    // Flags, time, speed, the three values (two NaNs equal) and status.
    bool Equals(const TrendValue& other) const;

    // The optional forms: absent is the empty chunk. Reading always starts from a zero-filled
    // value (flags 0) and reads into it as Read does; the caller decides whether to keep it.
    static bool WriteOptional(Stream& stream, const std::optional<TrendValue>& value);
    static bool ReadOptional(ChunkReader& enclosing, std::optional<TrendValue>& value);
};

// Both absent, or both present and equal.
bool optional_trend_values_equal(const std::optional<TrendValue>& a,
                                 const std::optional<TrendValue>& b);

// The program's default value (flags 1, the rest 0).
const TrendValue& default_trend_value();

}  // namespace r6600
