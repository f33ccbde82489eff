#pragma once
// The condition record of one fault class of one measuring point of the online machine tree:
// four averaging blocks (the average of a period each), the live value, the fast-change
// indicator (block 1 against block 2) and the severity limits that grade every value. Six of
// them sit in every UlmexValueBlock. The averaging groups fill the blocks, the online-tree
// point processor writes the live values and the severities; parent nodes merge them.
//
// The record is kept as its 354 stored bytes (little-endian, packed), so that a block of six
// copies with one memory copy and a merge replaces the whole image:
//   0 int32 size 354 | 4 used flag | 5, 62, 119, 176 the four AveragingBlocks (57 each) |
//   233 LiveRecord (45) | 278 FastChangeRecord (32) | 310 int32 point id |
//   314 SeverityLimits (40)
// The image equals the chunk form whenever every size field holds its record's size. A fresh
// record has fresh parts (storage/long_term_average_records.h), point id 0 and its
// severity part all zero, size field included, until the severities are set.
//
// A plain value used by one thread at a time; the buffer that holds it serialises access.

#include <json/forwards.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "core/filetime.h"
#include "params/severity_limits.h"
#include "storage/long_term_average_records.h"

namespace r6600 {

class Stream;

class LongTermAverage {
  public:
    static constexpr std::size_t kSize = 354;
    static constexpr int kBlockCount = 4;

    static constexpr std::size_t kOffsetUsed = 4;
    static constexpr std::size_t kOffsetBlocks = 5;  // + 57 x index
    static constexpr std::size_t kOffsetLive = 233;
    static constexpr std::size_t kOffsetFastChange = 278;
    static constexpr std::size_t kOffsetPointId = 310;
    static constexpr std::size_t kOffsetSeverity = 314;

    // A fresh record.
    LongTermAverage() { Init(); }
    // Every byte zero, then the fresh parts (the severity part stays zero).
    void Init();

    bool operator==(const LongTermAverage& other) const;

    // --- The image ------------------------------------------------------------------
    const std::array<uint8_t, kSize>& bytes() const { return bytes_; }
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }

    // --- Parts ------------------------------------------------------------------------
    bool IsUsed() const { return bytes_[kOffsetUsed] != 0; }
    void SetUsed(bool used) { bytes_[kOffsetUsed] = used ? 1 : 0; }
    // index 0 to 3 (block 1 to 4).
    AveragingBlock GetBlock(int index) const;
    void SetBlock(int index, const AveragingBlock& block);
    LiveRecord GetLive() const;
    void SetLive(const LiveRecord& live);
    FastChangeRecord GetFastChange() const;
    void SetFastChange(const FastChangeRecord& fast);
    int32_t GetPointId() const;
    void SetPointId(int32_t id);
    SeverityLimits GetSeverity() const;
    void SetSeverity(const SeverityLimits& limits);
    // Single live fields, read and written in place.
    FILETIME GetLiveTime() const;
    void SetLiveTime(FILETIME time);
    int32_t GetLiveStatus() const;
    double GetLiveValue() const;
    int32_t GetLiveSemaphoreStatus() const;

    // --- Chunk form -----------------------------------------------------------------
    static constexpr int32_t GetSerializedSize() { return static_cast<int32_t>(kSize); }
    // One 354-byte chunk with the parts as nested chunks; sizes from the format. False at
    // the first failed write (the stream's lastError says why).
    bool Write(Stream& stream) const;
    // Starts from a fresh record; each part is read only when it starts inside the chunk,
    // so an older, shorter chunk leaves the missing parts fresh (the severity part all
    // zero). A severity part that is present starts from {40, 0, 1.0, 2.0, 3.0, 1.0}. False
    // with the stream's lastError: 20 for a chunk size mismatch or data that ends inside.
    bool Read(Stream& stream);

    // --- JSON form ------------------------------------------------------------------
    // "used", "avg1" to "avg4", "live", "fast_change", "point_id", "severity"; a member
    // that is missing or of the wrong kind leaves its part. Never fails.
    void FromJson(const Json::Value& node);
    // Every member; the live status bits and the sizes are not written.
    void ToJson(Json::Value& node) const;
    void FromJson(const Json::Value& parent, const char* key);
    void ToJson(Json::Value& parent, const char* key) const;

    // --- Evaluation -----------------------------------------------------------------
    // Converts in place (not idempotent): warning and danger to percent of ref100, each
    // block with values and, with live on, the live values likewise; grades every block and
    // the live value; computes and grades the fast-change ratio. With live off the live
    // value, minimum and maximum become 0.0, the live state 0 and the ratio 0.
    void Evaluate(bool live);
    // v / u capped at 1000 for block 1's average v and block 2's average u, when block 2
    // has values, u holds a value, and v holds a value above 0 and above the warning
    // (percent); otherwise 0.
    double FastChangeRatio(double warningPercent) const;
    // Parent-node merge: a used source with a larger live value (or any live value when
    // this one is not used or has none) replaces the whole record; a used source without
    // a live value only adds its live status bits when this one has none either.
    void Merge(const LongTermAverage& source);
    // The form that leaves the engine: see AveragingBlock and LiveRecord::CleanForOutput.
    void CleanForOutput();
    // Assigns the live status bits (0x1000000 or 0x800000).
    void MarkLiveStatus(int32_t bits);

    // "used: ", "avg 1: " to "avg 4: ", "live: " and "fast change: " lines, each ending in
    // "\n"; doubles in fixed notation with one decimal.
    void Dump(std::ostream& out) const;

  private:
    std::array<uint8_t, kSize> bytes_{};
};

}  // namespace r6600
