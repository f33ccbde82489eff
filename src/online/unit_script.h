#pragma once
// The unit script: the online unit's whole configuration in one binary file, "script.r51" in
// the program's data directory. It holds the measuring boards with their sensor blocks, the
// measurements, the conditions that gate them, the current-loop and relay outputs of the
// online I/O board, the measurement interval, the project name and the data-logger flag. The
// analyser writes it, the online server receives it from configuration clients, compares it
// and publishes its measurements, and the measurement engine loads it at every start.
//
// The file may come from any network peer: every count and length is checked against what
// remains before anything is allocated, and the counts against the unit's limits (at most 128
// relays and 128 loops, which the I/O board takes; at most 64 boards, one sensor block each
// in a chain whose channels a byte numbers).
//
// File (little-endian; chunk framing of core/chunk.h):
//   int32 version (1) | header chunk | board chunks | measurement chunks
//   header chunk: int32 size (54 + 223 + the three lists + 4 + 2n) | board count |
//     measurement count | measurement interval | reserved word (4 bytes) | reserved block
//     (32 bytes) | UnitInfoRecord chunk | relay count, relay chunks | loop count, loop chunks |
//     condition count, condition chunks | reserved flag (byte) | project name (int32 byte
//     length, UTF-16) | data-logger flag (byte)
// An empty script is 297 bytes. Anything after the last measurement chunk is ignored.
//
// The project name is kept as read: it comes from outside, so whatever builds a path from it
// cleans it as a file name first (params/file_name_cleaning.h).
//
// A plain value that owns its records; copies are deep. One thread at a time.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ret.h"
#include "online/condition_record.h"
#include "online/unit_script_records.h"
#include "params/sensor_setup_block.h"

namespace r6600 {

class Stream;
struct UlmexTree;

class UnitScript {
  public:
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kMaxRelays = 128;
    static constexpr int32_t kMaxLoops = 128;
    static constexpr int32_t kMaxBoards = SensorSetupBlock::kMaxChainBlocks;
    static constexpr std::array<uint8_t, 4> kDefaultReservedWord{1, 0, 0, 0};

    // The header part: what the header chunk carries.
    int32_t boardCount = 0;        // the board list's size after a write or a read
    int32_t measurementCount = 0;  // the measurement list's size after a write or a read
    int32_t measInterval = 0;      // seconds; the engine's timer period is at least 1
    std::array<uint8_t, 4> reservedWord = kDefaultReservedWord;
    std::array<uint8_t, 32> reservedBlock{};
    UnitInfoRecord unitInfo;
    std::vector<RelayRecord> relays;  // in the order the I/O board receives them
    std::vector<LoopRecord> loops;
    std::vector<ConditionRecord> conditions;
    uint8_t reservedFlag = 0;
    std::wstring projectName;
    uint8_t dataLogger = 0;  // 1: the online queue keeps every packet in files

    std::vector<BoardRecord> boards;  // board 0 first
    std::vector<MeasurementRecord> measurements;

    // Both counts 0, no boards and no measurements; the rest of the header stays.
    void Clear();
    // Clear, then both counts and that many default boards and measurements (a negative
    // count as 0).
    void SetCounts(int32_t boards, int32_t measurements);
    // Replace one board, the sensor block of one board, or the item of one measurement; an
    // index outside the list does nothing.
    void SetBoard(uint32_t index, const BoardRecord& board);
    void SetBoardSensorSetup(uint32_t index, const SensorSetupBlock& block);
    void SetMeasurement(uint32_t index, const ProjectItem& item);

    void SetReservedFlag(uint8_t flag) { reservedFlag = flag; }
    int32_t GetMeasInterval() const { return measInterval; }
    void SetMeasInterval(int32_t seconds) { measInterval = seconds; }
    // The reserved word's four bytes as one little-endian int32 (1 by default).
    int32_t GetReservedWord() const;
    void SetReservedWord(int32_t word);

    // A chain of the boards' sensor blocks in board order (each without anything chained
    // behind it); the default block when there is no board.
    SensorSetupBlock GetSensorSetup() const;

    // The number of measurements, and the measurement at an index (null below 0 or at or
    // beyond the count).
    int GetScriptMeasCount() const;
    const MeasurementRecord* GetScriptMeas(int index) const;

    // Merges a machine tree into the script: the tree's name when the project name is empty;
    // boards appended (each a copy of the module's block of the same index, or the default
    // block, all enable bytes zero) until the highest input of the tree (an item's first
    // channel, an input-sensor number, four times a tacho number; each as a byte) has its
    // board; every tree input or tacho whose board exists and whose enable byte is 0 enabled
    // with the tree's sensor record (inputs the script enabled keep theirs); every tree item
    // appended as a measurement. Both counts follow the lists.
    void AddUlmexTree(const UlmexTree& tree,
                      const std::vector<const SensorSetupBlock*>& moduleBlocks);

    // Writes the whole file content. Sets both counts from the lists first. 0, or the
    // stream's code of the first failing write (24 write error, 20 a chunk whose content
    // does not match its size).
    Ret Write(Stream& stream);
    // Reads a whole file: 0; 26 it cannot be opened; 2 no whole version word; 3 a version
    // other than 1 (nothing else read); 20 a chunk, count or text that the file cannot hold
    // or a count beyond the unit's limits; the code of a nested record's failure. After a
    // failure there are no boards and no measurements (both counts 0) and the header keeps
    // what was read: the script is to be treated as not loaded.
    Ret ReadFile(std::wstring_view path);
    // ReadFile of "<folder>/script.r51" ("script.r51" for an empty folder).
    Ret Load(std::wstring_view folder);
    // Writes "<path>.tmp", reads it back and compares it with this script, then puts it in
    // place of the file (core's safe save). 0; 26 the temporary file cannot be created (a
    // missing folder); the write's code; 19 the file read back differs; the replacement's
    // code. On failure the temporary file is removed and the old file is kept.
    Ret SaveVerified(std::wstring_view path);

    // The counts and the interval, the reserved word and block, the unit information, the
    // relay, loop and condition lists, the reserved flag, the project name, the data-logger
    // flag, every board and every measurement.
    bool Equals(const UnitScript& other) const;

  private:
    // The header chunk, starting from the default header.
    bool ReadHeader(Stream& stream);
    // count board or measurement chunks after the header.
    template <typename Record>
    bool ReadRecords(Stream& stream, int32_t count, int32_t maxCount, std::vector<Record>& list);
};

}  // namespace r6600
