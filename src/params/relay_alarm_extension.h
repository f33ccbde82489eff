#pragma once
// The relay alarm extension of a measurement item: which relays of the online unit the
// measurement drives and at which limits. It is the optional tail of the item's chunk in the
// project "script" (a presence byte, then this chunk). Plain values, one thread at a time.
//
// Chunks (little-endian):
//   RelayAlarmEntry   13 bytes: int32 13, int32 relay number, entry flag, four enable bytes
//   RelayAlarmLimits  36 bytes: int32 36, the four limits as doubles
//   RelayAlarmExtension 44 + 13 x n bytes: int32 size, int32 n, n entry chunks, the limits
// Readers start from the defaults and read every field and entry only while inside the chunk.

#include <array>
#include <cstdint>
#include <vector>

namespace r6600 {

class Stream;

// One relay driven by a measurement; limit i takes part only when enable[i] is not 0.
struct RelayAlarmEntry {
    static constexpr int32_t kSerializedSize = 13;

    int32_t relayNumber = 0;
    uint8_t entryFlag = 0;
    std::array<uint8_t, 4> enable{};

    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    // Relay number and the five bytes.
    bool Equals(const RelayAlarmEntry& other) const;
};

// Limit 1 lower, 2 upper, 3 lower, 4 upper; a limit at or above the largest double is none.
struct RelayAlarmLimits {
    static constexpr int32_t kSerializedSize = 36;

    std::array<double, 4> limits{};

    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    // The four limits, two NaNs equal.
    bool Equals(const RelayAlarmLimits& other) const;
    // All four are no limit: the measurement drives no relay alarm.
    bool IsEmpty() const;
};

class RelayAlarmExtension {
  public:
    // Entries beyond the end of a short chunk are added with default values, but only this
    // many: relays are addressed by one byte.
    static constexpr int32_t kMaxDefaultEntries = 256;

    std::vector<RelayAlarmEntry> entries;
    RelayAlarmLimits limits;

    void AddEntry(const RelayAlarmEntry& entry) { entries.push_back(entry); }

    int32_t GetSerializedSize() const;
    // False with 28 (InvalidArgument) for more entries than a chunk can count.
    bool Write(Stream& stream) const;
    // Starts from no entries and default limits, reads n and the entries (an entry beyond
    // the chunk's end is added with default values), then the limits when they start inside.
    // A negative n, or one whose entries need more bytes than the chunk (or the data) has
    // left and exceed kMaxDefaultEntries, is refused with 20 before anything is allocated; an
    // end of data inside the chunk is 20.
    bool Read(Stream& stream);
    // Same entry count, each entry equal, and equal limits.
    bool Equals(const RelayAlarmExtension& other) const;
};

}  // namespace r6600
