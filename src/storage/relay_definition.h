#pragma once
// One relay of the online unit: its number (also its address in the relay command
// "REL:%.02X,0;"), the delays before it alarms and dealarms, whether it holds the alarm,
// the mode handed to its alarm bookkeeping, its polarity and name. The definitions are
// stored in the online unit's script; the relay alarms are built from them and from the
// measurements' relay alarm extensions. A plain value; one thread at a time.
//
// Chunk (little-endian), 25 bytes + the name: int32 size | relay number | alarm delay (s) |
// dealarm delay (s) | hold (byte) | mode | polarity | name (int32 byte length, UTF-16).

#include <cstdint>
#include <string>

namespace r6600 {

class Stream;

class RelayDefinition {
  public:
    int32_t relayNumber = 0;
    int32_t alarmDelay = 0;    // seconds; 0 or less: at once
    int32_t dealarmDelay = 0;  // seconds; 0 or less: at once
    uint8_t hold = 0;          // stays in alarm after the condition clears
    int32_t mode = 1;
    int32_t polarity = 1;  // 1: on while in alarm; any other value inverts
    std::wstring name;

    // 25 + 4 + 2 x the name's UTF-16 length.
    int32_t GetSerializedSize() const;
    bool Write(Stream& stream) const;
    // Starts from the defaults; each field only while inside the chunk (a shorter chunk
    // keeps the defaults of what it lacks). An end of the data inside the chunk is 20.
    bool Read(Stream& stream);
    // Every field, the name included.
    bool Equals(const RelayDefinition& other) const;
};

}  // namespace r6600
