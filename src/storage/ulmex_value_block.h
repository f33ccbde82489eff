#pragma once
// The value block of one node of the online machine tree: four current values (speed,
// velocity, acceleration, processed acceleration), six long-term averages (one per fault
// class) and the overall semaphore state. The online-tree point processor writes a point's
// block into its buffer; parent nodes merge their children's blocks; the node stream for the
// online server carries the blocks as they are in memory.
//
// Kept as its 2244 stored bytes (little-endian, packed), so that it is copied with one
// memory copy under the buffer lock and written to the node stream as it is:
//   0 int32 size 2244 | 4 + 28 x i value record i (UlmexValueRecord) |
//   116 + 354 x k LongTermAverage of fault class k | 2240 int32 overall state
// The chunk form (Write / Read: a 2244-byte chunk with four 28-byte chunks, six 354-byte
// chunks and the int32) gives the same bytes once every size field holds its size.
//
// A plain value used by one thread at a time; the buffer that holds a point's block
// serialises access to it.

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "core/filetime.h"
#include "storage/long_term_average.h"

namespace r6600 {

class Stream;

// The current value of one quantity; 28 bytes {size 28, value, status bits, point id, time}.
struct UlmexValueRecord {
    static constexpr int32_t kSize = 28;

    int32_t size = kSize;
    double value = DBL_MAX;  // "no value"
    int32_t status = 0x2000;
    int32_t pointId = 0;
    FILETIME time = 0;

    static UlmexValueRecord FromBytes(const uint8_t* bytes);
    void ToBytes(uint8_t* bytes) const;

    static constexpr int32_t GetSerializedSize() { return kSize; }
    bool Write(Stream& stream) const;
    // Fields beyond a shorter chunk keep their current values.
    bool Read(Stream& stream);

    // A source with a value replaces this record when this one has none or a smaller one;
    // a source without a value adds its status bits when this one has none either.
    void Merge(const UlmexValueRecord& source);
    // Becomes a fresh record when the two values differ (or either is NaN).
    void ResetIfDifferent(const UlmexValueRecord& other);

    // Value (two NaNs equal), status, point id and time; not the size.
    bool operator==(const UlmexValueRecord& other) const;
};

// Indices of the value records and of the long-term averages.
enum UlmexValueIndex : int { UlmexSpeed = 0, UlmexVelocity, UlmexAcceleration, UlmexAccProcessed };
enum UlmexFaultClass : int {
    FaultMachine = 0,
    FaultBearing,
    FaultUnbal,
    FaultLoos,
    FaultMisal,
    FaultOther,
};

class UlmexValueBlock {
  public:
    static constexpr std::size_t kSize = 2244;
    static constexpr int kValueCount = 4;
    static constexpr int kAverageCount = 6;
    static constexpr std::size_t kOffsetValues = 4;      // + 28 x index
    static constexpr std::size_t kOffsetAverages = 116;  // + 354 x index
    static constexpr std::size_t kOffsetOverall = 2240;

    // A fresh block.
    UlmexValueBlock() { Init(); }
    // Every byte zero, then the size, four fresh value records, six fresh averages and
    // overall state 0.
    void Init();

    static constexpr int32_t Size() { return static_cast<int32_t>(kSize); }
    const std::array<uint8_t, kSize>& bytes() const { return bytes_; }
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }

    // index 0 to 3 (UlmexValueIndex).
    UlmexValueRecord GetValueRecord(int index) const;
    void SetValueRecord(int index, const UlmexValueRecord& record);
    // index 0 to 5 (UlmexFaultClass); copies of the 354-byte images.
    LongTermAverage GetAverage(int index) const;
    void SetAverage(int index, const LongTermAverage& average);
    int32_t GetOverallStatus() const;
    void SetOverallStatus(int32_t status);

    // This block := the merge of this (parent) block and a child's: speeds that differ give
    // a fresh speed record; the other values by UlmexValueRecord::Merge, the averages by
    // LongTermAverage::Merge, the larger overall state.
    void Merge(const UlmexValueBlock& child);
    // After a processor wrote a new block: value times from the machine average's live
    // time; each average evaluated with live values; the overall state is the largest live
    // state; and the last used one of unbal, loos and misal lends its live time, live status
    // and severities to those of the three that are not used.
    void Evaluate();
    // The output form: a copy of the source with its six averages cleaned.
    static void CopyForOutput(const UlmexValueBlock& source, UlmexValueBlock& output);
    void CleanForOutput();
    // The point id of the four value records and of the six averages.
    void SetPointId(int32_t id);
    // The first record into machine, unbal, loos, misal and other; the second into bearing.
    void SetSeverities(const SeverityLimits& all, const SeverityLimits& bearing);
    // Assigns the status bits of the four value records and the live status of the six
    // averages.
    void MarkStatus(int32_t bits);

    // The chunk form; sizes from the format. False at the first failed write.
    bool Write(Stream& stream) const;
    // Starts from a fresh block, then reads the chunk by the chunk rules (parts beyond a
    // shorter chunk stay fresh). False with the stream's lastError (20 for data that ends
    // inside the block).
    bool Read(Stream& stream);

    // Value records, averages (LongTermAverage equality) and overall state.
    bool operator==(const UlmexValueBlock& other) const;
    bool operator!=(const UlmexValueBlock& other) const { return !(*this == other); }

  private:
    std::array<uint8_t, kSize> bytes_{};
};

}  // namespace r6600
