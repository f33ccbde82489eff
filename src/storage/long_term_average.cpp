/*
 * Decodes parts of one packed byte image into plain values, works on them and encodes them back.
 * The getters return copies, so a change to a part reaches the image only through the matching
 * setter; evaluation, cleaning and JSON reading are all such get, change, set rounds. The chunk
 * form walks the parts in image order on one shared stream. Evaluate has to see raw values, and
 * CleanForOutput has to come after both Evaluate and Merge, because it replaces the "no value"
 * marks that they test for.
 */
#include "storage/long_term_average.h"

#include <json/value.h>

#include <algorithm>
#include <cassert>
#include <ostream>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/json_fields.h"
#include "params/json_values.h"
#include "storage/le_bytes.h"

namespace r6600 {
namespace {

// Position i names GetBlock(i), so the zero-based index 0 is "avg1". Reading and writing share
// this table, which keeps both directions on the same names.
constexpr const char* kBlockKeys[LongTermAverage::kBlockCount] = {"avg1", "avg2", "avg3", "avg4"};

// The result of a nested chunk's read: the data ending inside it is a record cut short (20),
// like a field cut off inside the enclosing chunk.
bool nested_read(Stream& stream, bool ok) {
    // Only an end of data is renamed; any other error of the nested read keeps its own code for
    // the caller.
    if (!ok && stream.lastError == Eof)
        stream.lastError = StructSizeError;
    return ok;
}

bool inside(const Stream& stream, const ChunkReader& reader) {
    // A position equal to the end is already outside: a chunk that stops right after the fourth
    // block leaves the live record unread. A negative position also counts as outside, so no part
    // is read from it.
    const int64_t position = stream.Tell();
    return position >= 0 && position < reader.GetEnd();
}

std::size_t block_offset(int index) {
    // Index 2 gives 5 + 2 * 57 = 119. The assert disappears in builds with NDEBUG, so callers must
    // keep the index in 0 to 3 themselves.
    assert(index >= 0 && index < LongTermAverage::kBlockCount);
    return LongTermAverage::kOffsetBlocks + static_cast<std::size_t>(index) * AveragingBlock::kSize;
}

}  // namespace

void LongTermAverage::Init() {
    // The fill has to come first: it clears the used flag, the point id and the severity part,
    // which nothing below sets again. The other parts need their setters because their fresh state
    // is not zero, for example an average of DBL_MAX.
    bytes_.fill(0);
    store_le<int32_t>(bytes_.data(), static_cast<int32_t>(kSize));
    for (int i = 0; i < kBlockCount; ++i)
        SetBlock(i, AveragingBlock());
    SetLive(LiveRecord());
    SetFastChange(FastChangeRecord());
}

// Compares decoded parts rather than raw bytes, so differing size fields do not matter. The
// severity limits and the live status bits are not compared either, so equal records may still
// have different images.
bool LongTermAverage::operator==(const LongTermAverage& other) const {
    if (IsUsed() != other.IsUsed())
        return false;
    for (int i = 0; i < kBlockCount; ++i) {
        if (!(GetBlock(i) == other.GetBlock(i)))
            return false;
    }
    return GetLive() == other.GetLive() && GetFastChange() == other.GetFastChange() &&
           GetPointId() == other.GetPointId();
}

AveragingBlock LongTermAverage::GetBlock(int index) const {
    return AveragingBlock::FromBytes(bytes_.data() + block_offset(index));
}

void LongTermAverage::SetBlock(int index, const AveragingBlock& block) {
    block.ToBytes(bytes_.data() + block_offset(index));
}

LiveRecord LongTermAverage::GetLive() const {
    return LiveRecord::FromBytes(bytes_.data() + kOffsetLive);
}

void LongTermAverage::SetLive(const LiveRecord& live) {
    live.ToBytes(bytes_.data() + kOffsetLive);
}

FastChangeRecord LongTermAverage::GetFastChange() const {
    return FastChangeRecord::FromBytes(bytes_.data() + kOffsetFastChange);
}

void LongTermAverage::SetFastChange(const FastChangeRecord& fast) {
    fast.ToBytes(bytes_.data() + kOffsetFastChange);
}

int32_t LongTermAverage::GetPointId() const {
    return load_le<int32_t>(bytes_.data() + kOffsetPointId);
}

void LongTermAverage::SetPointId(int32_t id) {
    store_le<int32_t>(bytes_.data() + kOffsetPointId, id);
}

SeverityLimits LongTermAverage::GetSeverity() const {
    return severity_from_bytes(bytes_.data() + kOffsetSeverity);
}

void LongTermAverage::SetSeverity(const SeverityLimits& limits) {
    severity_to_bytes(limits, bytes_.data() + kOffsetSeverity);
}

FILETIME LongTermAverage::GetLiveTime() const {
    // The added 4, and the 12, 16 and 40 in the getters below, are field offsets of
    // LiveRecord::FromBytes. They must move together with that layout; reading them here avoids
    // decoding the whole live record.
    return load_le<uint64_t>(bytes_.data() + kOffsetLive + 4);
}

void LongTermAverage::SetLiveTime(FILETIME time) {
    store_le<uint64_t>(bytes_.data() + kOffsetLive + 4, time);
}

int32_t LongTermAverage::GetLiveStatus() const {
    return load_le<int32_t>(bytes_.data() + kOffsetLive + 12);
}

double LongTermAverage::GetLiveValue() const {
    return load_le<double>(bytes_.data() + kOffsetLive + 16);
}

int32_t LongTermAverage::GetLiveSemaphoreStatus() const {
    return load_le<int32_t>(bytes_.data() + kOffsetLive + 40);
}

// --- Chunk form -------------------------------------------------------------------

bool LongTermAverage::Write(Stream& stream) const {
    ChunkWriter w;
    // The outer chunk stays open while the parts write their own chunks to the same stream, so the
    // order here is the format: 4 + 1 + 4 * 57 + 45 + 32 + 4 + 40 = 354 bytes.
    if (!w.Begin(stream, static_cast<uint32_t>(kSize)) || !w.WriteByte(bytes_[kOffsetUsed]))
        return false;
    for (int i = 0; i < kBlockCount; ++i) {
        if (!GetBlock(i).Write(stream))
            return false;
    }
    return GetLive().Write(stream) && GetFastChange().Write(stream) && w.WriteInt32(GetPointId()) &&
           GetSeverity().Write(stream) && w.End();
}

bool LongTermAverage::Read(Stream& stream) {
    // Parts that the chunk does not reach keep the values set here. A failed read also starts from
    // here, so it leaves a mix of fresh and newly read parts, not the former content.
    Init();
    ChunkReader r;
    if (!r.Begin(stream) || !r.ReadByte(bytes_[kOffsetUsed]))
        return false;
    // The bound is tested before each block, so a chunk that ends after two blocks leaves blocks 3
    // and 4 fresh without an error.
    for (int i = 0; i < kBlockCount && inside(stream, r); ++i) {
        AveragingBlock block;
        if (!nested_read(stream, block.Read(stream)))
            return false;
        SetBlock(i, block);
    }
    if (inside(stream, r)) {
        LiveRecord live;
        if (!nested_read(stream, live.Read(stream)))
            return false;
        SetLive(live);
    }
    if (inside(stream, r)) {
        FastChangeRecord fast;
        if (!nested_read(stream, fast.Read(stream)))
            return false;
        SetFastChange(fast);
    }
    // Read through the outer reader, as it is a plain field and not a nested chunk; it has to
    // follow the fast-change part in the stream.
    int32_t pointId = 0;
    if (!r.ReadInt32(pointId))
        return false;
    SetPointId(pointId);
    if (inside(stream, r)) {
        SeverityLimits severity;
        if (!nested_read(stream, severity.Read(stream)))
            return false;
        SetSeverity(severity);
    }
    return r.End();
}

// --- JSON form --------------------------------------------------------------------

void LongTermAverage::FromJson(const Json::Value& node) {
    if (const Json::Value* used = json_member(node, "used"); used != nullptr && used->isBool())
        SetUsed(used->asBool());
    for (int i = 0; i < kBlockCount; ++i) {
        const Json::Value* value = json_member(node, kBlockKeys[i]);
        if (value != nullptr && value->isObject()) {
            // Starts from the current block, not a fresh one, so members missing in the JSON
            // object keep their present values.
            AveragingBlock block = GetBlock(i);
            block.FromJson(*value);
            SetBlock(i, block);
        }
    }
    if (const Json::Value* value = json_member(node, "live"); value && value->isObject()) {
        LiveRecord live = GetLive();
        live.FromJson(*value);
        SetLive(live);
    }
    if (const Json::Value* value = json_member(node, "fast_change"); value && value->isObject()) {
        FastChangeRecord fast = GetFastChange();
        fast.FromJson(*value);
        SetFastChange(fast);
    }
    int32_t pointId = GetPointId();
    if (read_json_int(node, "point_id", pointId))
        SetPointId(pointId);
    if (const Json::Value* value = json_member(node, "severity"); value && value->isObject()) {
        SeverityLimits severity = GetSeverity();
        severity.FromJson(*value);
        // A fresh severity part has size 0, and FromJson starts from that stored value. Without
        // this line the image could hold limits under a size of 0.
        severity.size = SeverityLimits::kSerializedSize;  // the part now holds limits
        SetSeverity(severity);
    }
}

void LongTermAverage::ToJson(Json::Value& node) const {
    node["used"] = IsUsed();
    for (int i = 0; i < kBlockCount; ++i) {
        Json::Value block(Json::objectValue);
        GetBlock(i).ToJson(block);
        node[kBlockKeys[i]] = block;
    }
    Json::Value live(Json::objectValue);
    GetLive().ToJson(live);
    node["live"] = live;
    Json::Value fast(Json::objectValue);
    GetFastChange().ToJson(fast);
    node["fast_change"] = fast;
    node["point_id"] = GetPointId();
    Json::Value severity(Json::objectValue);
    GetSeverity().ToJson(severity);
    node["severity"] = severity;
}

void LongTermAverage::FromJson(const Json::Value& parent, const char* key) {
    const Json::Value* value = json_member(parent, key);
    if (value != nullptr && value->isObject())
        FromJson(*value);
}

void LongTermAverage::ToJson(Json::Value& parent, const char* key) const {
    Json::Value node(Json::objectValue);
    ToJson(node);
    parent[key] = node;
}

// --- Evaluation -------------------------------------------------------------------

void LongTermAverage::Evaluate(bool live) {
    // The limits are converted first and stored, because the blocks and the live value are graded
    // on the percent scale and are themselves scaled by ref100 of this same object.
    SeverityLimits limits = GetSeverity();
    limits.ToPercent();
    SetSeverity(limits);
    for (int i = 0; i < kBlockCount; ++i) {
        AveragingBlock block = GetBlock(i);
        block.Evaluate(limits);
        SetBlock(i, block);
    }
    LiveRecord liveRecord = GetLive();
    FastChangeRecord fast = GetFastChange();
    if (live) {
        liveRecord.Evaluate(limits);
        // Must run after the block loop: it reads the stored blocks 1 and 2, and compares block
        // 1's average with a warning in percent.
        fast.ratio = FastChangeRatio(limits.warning);
    } else {
        // Time, status bits and valid flag are left alone here; only the values and their state
        // are reset.
        liveRecord.live = 0.0;
        liveRecord.minimum = 0.0;
        liveRecord.maximum = 0.0;
        liveRecord.semaphoreStatus = 0;
        fast.ratio = 0.0;
    }
    // Runs in both cases. With live off the ratio 0.0 lies below the default warning ratio of 2.0,
    // which gives state 0.
    fast.Evaluate();
    SetLive(liveRecord);
    SetFastChange(fast);
}

double LongTermAverage::FastChangeRatio(double warningPercent) const {
    const AveragingBlock first = GetBlock(0);
    const AveragingBlock second = GetBlock(1);
    const double u = second.average;
    const double v = first.average;
    // The negated comparisons also catch a NaN in v, for which every comparison is false, and
    // return 0. With a warning of 50, v = 40 gives 0 whatever u is, so a steep rise at a low level
    // raises no alarm.
    if (second.numSamples == 0 || is_invalid(u) || is_invalid(v) || !(v > 0.0) ||
        !(v > warningPercent))
        return 0.0;
    // With v = 60 and u = 20 the ratio is 3.0, state 2 under the default limits. A u of 0.0
    // divides to infinity, which the cap turns into 1000.
    return std::min(v / u, 1000.0);
}

void LongTermAverage::Merge(const LongTermAverage& source) {
    if (!source.IsUsed())
        return;
    // An unused record skips all comparisons and takes over the source, even one without a live
    // value.
    if (IsUsed()) {
        const double sourceLive = source.GetLiveValue();
        const double ownLive = GetLiveValue();
        // A source without a live value never replaces a used record. Its status bits are added
        // only if neither side has a value: 0x2000 and 0x800000 become 0x802000, and
        // CleanForOutput then still sees the hiding bit.
        if (is_invalid(sourceLive)) {
            if (is_invalid(ownLive)) {
                LiveRecord live = GetLive();
                live.status |= source.GetLiveStatus();
                SetLive(live);
            }
            return;
        }
        // On a tie the present record stays, so among equal sources the one merged first wins.
        if (is_valid_value(ownLive) && ownLive >= sourceLive)
            return;
    }
    // The blocks, limits and point id come along with the live value, so the record always
    // describes one source and never mixes two.
    bytes_ = source.bytes_;
}

void LongTermAverage::CleanForOutput() {
    // The fast-change record has no cleaning step, and the states of the blocks and of the live
    // value stay as graded.
    for (int i = 0; i < kBlockCount; ++i) {
        AveragingBlock block = GetBlock(i);
        block.CleanForOutput();
        SetBlock(i, block);
    }
    LiveRecord live = GetLive();
    live.CleanForOutput();
    SetLive(live);
}

void LongTermAverage::MarkLiveStatus(int32_t bits) {
    // Earlier bits are lost, including the fresh 0x2000. The values themselves stay until
    // CleanForOutput sees the bits and zeroes them.
    LiveRecord live = GetLive();
    live.MarkStatus(bits);
    SetLive(live);
}

void LongTermAverage::Dump(std::ostream& out) const {
    out << "used: " << (IsUsed() ? 1 : 0) << "\n";
    // The blocks come before the other parts for a reason: their Dump sets the one-decimal
    // precision on the stream, and the live and fast-change lines rely on it.
    for (int i = 0; i < kBlockCount; ++i) {
        out << "avg " << (i + 1) << ": ";
        GetBlock(i).Dump(out);
        out << "\n";
    }
    out << "live: ";
    GetLive().Dump(out);
    out << "\n";
    out << "fast change: ";
    GetFastChange().Dump(out);
    out << "\n";
}

}  // namespace r6600
