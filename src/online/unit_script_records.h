#pragma once
// The records of the online unit's script ("script.r51", online/unit_script.h): the unit
// information block, the relay and current-loop outputs of the online I/O board, the measuring
// boards with their sensor blocks and the measurements. The condition records are in
// online/condition_record.h.
//
// Each record is a plain value with its chunk form: a serialized size (the chunk's declared
// size), a writer and a reader over a Stream that return success and leave the Ret in the
// stream, and a comparison. A reader starts from the record's default and reads each field
// only while it starts inside the chunk (a shorter chunk keeps the defaults of what it lacks),
// a nested record only while the position is inside the enclosing chunk; an end of the data
// inside a chunk is 20. One thread at a time.
//
// Chunks (little-endian; n = UTF-16 units of the name, B = the sensor block chain's chunk,
// P = the item's chunk):
//   unit information (223): int32 size | record id | value 1 | flag 1 (byte) | value 2 |
//       flag 2, flag 3 (bytes) | text length (int32, written as 200) | 200 text bytes
//   relay (29 + 2n): see storage/relay_definition.h
//   loop (65 + 2n): int32 size | enabled (byte) | loop index | measurement id | range low,
//       range high, current below, current above, current on error 1 and 2 (doubles) | name
//   board (45 + B): int32 size | SensorSetupBlock chunk | AC enabled (4 bytes) | DC enabled
//       (4 bytes) | tacho enabled (byte) | 32 reserved bytes
//   measurement (4 + P): int32 size | ProjectItem chunk

#include <array>
#include <cstdint>
#include <string>

#include "params/project_item.h"
#include "params/sensor_setup_block.h"
#include "storage/relay_definition.h"

namespace r6600 {

class Stream;

// A block of the unit's information that nothing interprets: it is read, compared and written
// back unchanged.
class UnitInfoRecord {
  public:
    static constexpr int32_t kTextBytes = 200;
    static constexpr int32_t kSerializedSize = 223;

    int32_t recordId = -1;
    int32_t value1 = 0;
    uint8_t flag1 = 0;
    int32_t value2 = 0;
    uint8_t flag2 = 0;
    uint8_t flag3 = 0;
    // As stored; the text itself is always the 200 bytes, whatever this says.
    int32_t textLength = kTextBytes;
    std::array<uint8_t, kTextBytes> text{};

    int32_t GetSerializedSize() const { return kSerializedSize; }
    // Stores 200 as the text length, here and in the chunk, so a record read with another
    // length compares equal to what it writes.
    bool Write(Stream& stream);
    // Always takes the 200 text bytes (each while inside) and keeps the stored length.
    bool Read(Stream& stream);
    // The fields and the length, then min(length, 200) text bytes (a negative length as 0).
    bool Equals(const UnitInfoRecord& other) const;
};

// One relay output of the online I/O board: the relay definition of the storage layer is the
// script's relay record.
using RelayRecord = RelayDefinition;

// One current-loop output (4-20 mA) of the online I/O board.
class LoopRecord {
  public:
    uint8_t enabled = 0;          // 0: dropped when the board binds its loops
    int32_t loopIndex = 0;        // output number on the board
    int32_t measurementId = 0;    // item id of the measurement whose value is put out
    double rangeLow = 0.0;        // measured value that gives 4 mA
    double rangeHigh = 32.0;      // measured value that gives 20 mA
    double currentBelow = 4.0;    // mA while the value is below the range
    double currentAbove = 20.0;   // mA while the value is above the range
    double currentError1 = 3.5;   // mA on a measurement error of the first kind (bits 2, 3, 5)
    double currentError2 = 24.0;  // mA on a measurement error of the second kind (bits 0, 1, 4)
    std::wstring name;

    // 61 + 4 + 2 x the name's UTF-16 length.
    int32_t GetSerializedSize() const;
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    // Every field; two NaN doubles compare equal.
    bool Equals(const LoopRecord& other) const;
};

// One measuring board of the unit: the sensor settings of its four inputs and which of its
// inputs are in use (1 enabled, any other value disabled).
class BoardRecord {
  public:
    static constexpr int32_t kInputs = 4;
    static constexpr int32_t kReservedBytes = 32;

    // One block of its own (written with whatever chain it holds).
    SensorSetupBlock sensorSetup;
    std::array<uint8_t, kInputs> acEnabled{};
    std::array<uint8_t, kInputs> dcEnabled{};
    uint8_t tachoEnabled = 0;
    std::array<uint8_t, kReservedBytes> reserved{};

    // 45 + the sensor block chain's size.
    int32_t GetSerializedSize() const;
    // Not const: the sensor block sets its counts as it is written.
    bool Write(Stream& stream);
    bool Read(Stream& stream);
    // The sensor block, the enable bytes and the reserved block.
    bool Equals(const BoardRecord& other) const;
};

// One measurement of the unit: a measurement item with its data cell and online settings.
class MeasurementRecord {
  public:
    ProjectItem item;  // the default item until one is set or read

    // 4 + the item's size.
    int32_t GetSerializedSize() const;
    // Not const: the item's cell refreshes its legacy members as it is written.
    bool Write(Stream& stream);
    bool Read(Stream& stream);
    bool Equals(const MeasurementRecord& other) const { return item.Equals(other.item); }
};

}  // namespace r6600
