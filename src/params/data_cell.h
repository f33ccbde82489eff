#pragma once
// The data cell of a measurement item: what is measured (the definition) and how it is shown
// (graph settings), the values kept for trends, the speed source and speed window that gate
// the measurement, and a threshold. Data buffers, the engine and the online administration
// copy cells; the project file stores them inside the item chunk. A plain value that owns its
// parts (lists, optional values, the speed source): copies are deep, assignment is
// copy-and-swap. One thread at a time.
//
// Chunk (little-endian), as written:
//   int32 size | valid, stateFlags (bytes) | DataCellTypeParam chunk | DataCellGraphSettings
//   chunk | cellWordA, cellWordB | currentValue (TrendValue chunk) | nested chunk: int32 size
//   (5 or 9), hasExtraNumber, extraNumber only with the flag | controlButton |
//   hasOptionBlock, then the DataCellOptionBlock chunk only with the flag | keptValue,
//   lastValidValue (optional TrendValue chunks) | speed source (nested: int32 size 4 when
//   absent, else size, int32 type, the record) | threshold | thresholdId | gateFlag |
//   gateWord1 to 3 | speedCoefficient, minimumSpeed, maximumSpeed (doubles).
// Readers start from the default cell and read each field only while inside the chunk, so
// older, shorter chunks keep the defaults of what they lack.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/speed_source_param.h"
#include "params/data_cell_graph_settings.h"
#include "params/data_cell_type_param.h"
#include "params/trend_value.h"

namespace r6600 {

class Stream;

// Further per-cell settings, stored only when the cell's flag says so.
// Chunk: int32 size 41 + 8 x (total list length), flag1, flag2, period1, list1 to list3 (each
// an int32 count and the doubles), flag3, word1, word2, flag4, word3, period2, flag5.
struct DataCellOptionBlock {
    int32_t workingWord = 0;  // never written or compared
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
    int32_t period1 = 21600;
    std::vector<double> list1;
    std::vector<double> list2;
    std::vector<double> list3;
    uint8_t flag3 = 0;
    int32_t word1 = 0;
    int32_t word2 = 0;
    uint8_t flag4 = 0;
    uint32_t word3 = 0;
    int32_t period2 = 86400;
    uint8_t flag5 = 0;

    int32_t GetSerializedSize() const;
    // False with 28 (InvalidArgument) for lists too long for a chunk.
    bool Write(Stream& stream) const;
    // Starts from the defaults; each field while inside. A list count that is negative or
    // needs more bytes than the chunk has left is refused with 20.
    bool Read(Stream& stream);
    // Every stored field; list elements with two NaNs equal.
    bool Equals(const DataCellOptionBlock& other) const;
};

class DataCell {
  public:
    // The default cell: valid, an overall value with default graph settings, no optional
    // parts, threshold -inf, gate flag 1, speed window 0 to +inf with coefficient 1.
    DataCell() = default;
    DataCell(const DataCell& other);
    DataCell(DataCell&& other) noexcept = default;
    DataCell& operator=(DataCell other) noexcept {
        Assign(std::move(other));
        return *this;
    }
    ~DataCell() = default;

    // Copy-and-swap: takes the argument by value and swaps it in; the old parts go with the
    // temporary.
    void Assign(DataCell other) noexcept { Swap(other); }
    void Swap(DataCell& other) noexcept;

    int32_t workingWord = 0;  // never written or compared
    uint8_t valid = 1;
    uint8_t stateFlags = 0;  // bits 0 and 1 are the project tree's
    DataCellTypeParam typeParam;
    DataCellGraphSettings graphSettings;
    int32_t cellWordA = 0;
    int32_t cellWordB = 0;
    TrendValue currentValue;
    int32_t workingWord2 = 0;  // never written or compared
    uint8_t hasExtraNumber = 0;
    int32_t extraNumber = 0;
    int32_t controlButton = 0;
    uint8_t hasOptionBlock = 0;
    DataCellOptionBlock optionBlock;
    std::optional<TrendValue> keptValue;
    std::optional<TrendValue> lastValidValue;
    std::unique_ptr<SpeedSourceParam> speedSource;  // owned; null = none
    double threshold = -INFINITY;
    int32_t thresholdId = 0;
    uint8_t gateFlag = 1;
    int32_t gateWord1 = 0;
    int32_t gateWord2 = 0;
    int32_t gateWord3 = 0;
    double speedCoefficient = 1.0;
    double minimumSpeed = 0.0;
    double maximumSpeed = INFINITY;
    // Measurements of one module with the same non-zero key never take readings at the same
    // time (the device hands them one token per key). Held for a run only: no stored form
    // carries it, so it is never written, read or compared.
    int32_t exclusionKey = 0;

    int32_t GetSerializedSize() const;
    // Writes the chunk. The definition refreshes its legacy members as it is written, so the
    // cell changes; write a copy of a cell that must stay as it is.
    bool Write(Stream& stream);
    // Starts from the default cell. Kept and last valid values whose flags are not both set
    // are dropped. False with the stream's lastError (20 for a read past a chunk's end or the
    // data's); the cell then holds what was read so far and is to be discarded.
    bool Read(Stream& stream);

    // Every stored field in chunk order (the extra number also when its flag is clear; the
    // option block only when its flag is set); doubles with two NaNs equal.
    bool Equals(const DataCell& other) const;

    // Speed below coefficient x minimum or above coefficient x maximum.
    bool IsSpeedOutside(double speed) const;
    // The kept value when present and filled, else the last valid value when present, else the
    // default value.
    const TrendValue& GetTrendValue() const;
    // When the value is filled and its value1 holds a value, a copy of it becomes the kept
    // (last valid) value; otherwise the kept (last valid) value is freed.
    void StoreKeptValue(const TrendValue& value);
    void StoreLastValidValue(const TrendValue& value);
    void FreeKeptValue() { keptValue.reset(); }
    void FreeLastValidValue() { lastValidValue.reset(); }
    // The current value back to flags 1 and status 0 (its other fields stay).
    void ResetCurrentValue();
    // Clears the state flags, resets the current value and frees both optional values.
    void ResetState();
};

// The program's default cell.
const DataCell& default_data_cell();

}  // namespace r6600
