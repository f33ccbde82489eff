/*
 * Keeps the values of a measuring point or a group of them as one byte image holding value
 * records, long-term averages and an overall status at fixed offsets. Getters decode a copy and
 * setters encode it back, so a change to a copy is lost until it is set again. Merge folds a child
 * block into this one, Evaluate derives times, live data and the overall status, and Write and
 * Read carry the block as nested chunks in one fixed order.
 */
#include "storage/ulmex_value_block.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/chunk.h"
#include "core/definitions.h"
#include "storage/le_bytes.h"

namespace r6600 {
namespace {

// Turns an Eof inside a nested record into StructSizeError, because the enclosing chunk had not
// ended yet. Other errors and the result pass through unchanged.
bool nested_read(Stream& stream, bool ok) {
    if (!ok && stream.lastError == Eof)
        stream.lastError = StructSizeError;
    return ok;
}

// Tells whether the outer chunk has data left, so a shorter chunk ends the record loops instead of
// failing in them. A negative position counts as outside.
bool inside(const Stream& stream, const ChunkReader& reader) {
    const int64_t position = stream.Tell();
    return position >= 0 && position < reader.GetEnd();
}

std::size_t value_offset(int index) {
    assert(index >= 0 && index < UlmexValueBlock::kValueCount);
    return UlmexValueBlock::kOffsetValues +
           static_cast<std::size_t>(index) * UlmexValueRecord::kSize;
}

std::size_t average_offset(int index) {
    assert(index >= 0 && index < UlmexValueBlock::kAverageCount);
    return UlmexValueBlock::kOffsetAverages +
           static_cast<std::size_t>(index) * LongTermAverage::kSize;
}

}  // namespace

// --- UlmexValueRecord -------------------------------------------------------------

UlmexValueRecord UlmexValueRecord::FromBytes(const uint8_t* bytes) {
    // The fields are packed without padding: size at 0, value at 4, status at 12, point id at 16
    // and time at 20, 28 bytes in all. ToBytes must use the same offsets.
    UlmexValueRecord record;
    record.size = load_le<int32_t>(bytes);
    record.value = load_le<double>(bytes + 4);
    record.status = load_le<int32_t>(bytes + 12);
    record.pointId = load_le<int32_t>(bytes + 16);
    record.time = load_le<uint64_t>(bytes + 20);
    return record;
}

void UlmexValueRecord::ToBytes(uint8_t* bytes) const {
    store_le<int32_t>(bytes, size);
    store_le<double>(bytes + 4, value);
    store_le<int32_t>(bytes + 12, status);
    store_le<int32_t>(bytes + 16, pointId);
    store_le<uint64_t>(bytes + 20, time);
}

bool UlmexValueRecord::Write(Stream& stream) const {
    ChunkWriter w;
    return w.Begin(stream, kSize) && w.WriteDouble(value) && w.WriteInt32(status) &&
           w.WriteInt32(pointId) && w.WriteUInt64(time) && w.End();
}

bool UlmexValueRecord::Read(Stream& stream) {
    // The size becomes kSize whatever length the stored chunk has, so ToBytes later writes the
    // current size.
    size = kSize;
    ChunkReader r;
    return r.Begin(stream) && r.ReadDouble(value) && r.ReadInt32(status) && r.ReadInt32(pointId) &&
           r.ReadUInt64(time) && r.End();
}

void UlmexValueRecord::Merge(const UlmexValueRecord& source) {
    if (is_valid_value(source.value)) {
        if (is_invalid(value) || value < source.value)
            *this = source;
    } else if (is_invalid(value)) {
        status |= source.status;
    }
}

// The record survives only when both values are exactly equal: 1500 against 1500 stays, 1500
// against 1480 or NaN falls back to a default record.
void UlmexValueRecord::ResetIfDifferent(const UlmexValueRecord& other) {
    if (std::isnan(value) || std::isnan(other.value) || value != other.value)
        *this = UlmexValueRecord();
}

bool UlmexValueRecord::operator==(const UlmexValueRecord& o) const {
    return compare_double(value, o.value) && status == o.status && pointId == o.pointId &&
           time == o.time;
}

// --- UlmexValueBlock --------------------------------------------------------------

void UlmexValueBlock::Init() {
    // Clearing first gives bytes that no setter covers a defined value; the leading four bytes
    // then hold the block size.
    bytes_.fill(0);
    store_le<int32_t>(bytes_.data(), static_cast<int32_t>(kSize));
    for (int i = 0; i < kValueCount; ++i)
        SetValueRecord(i, UlmexValueRecord());
    const LongTermAverage fresh;
    for (int i = 0; i < kAverageCount; ++i)
        SetAverage(i, fresh);
    SetOverallStatus(0);
}

UlmexValueRecord UlmexValueBlock::GetValueRecord(int index) const {
    return UlmexValueRecord::FromBytes(bytes_.data() + value_offset(index));
}

void UlmexValueBlock::SetValueRecord(int index, const UlmexValueRecord& record) {
    record.ToBytes(bytes_.data() + value_offset(index));
}

LongTermAverage UlmexValueBlock::GetAverage(int index) const {
    LongTermAverage average;
    const auto* first = bytes_.data() + average_offset(index);
    std::copy(first, first + LongTermAverage::kSize, average.data());
    return average;
}

void UlmexValueBlock::SetAverage(int index, const LongTermAverage& average) {
    std::copy(average.bytes().begin(), average.bytes().end(),
              bytes_.data() + average_offset(index));
}

int32_t UlmexValueBlock::GetOverallStatus() const {
    return load_le<int32_t>(bytes_.data() + kOffsetOverall);
}

void UlmexValueBlock::SetOverallStatus(int32_t status) {
    store_le<int32_t>(bytes_.data() + kOffsetOverall, status);
}

void UlmexValueBlock::Merge(const UlmexValueBlock& child) {
    // Speed is not a maximum like the values below: a group has one only while its members agree.
    UlmexValueRecord speed = GetValueRecord(UlmexSpeed);
    speed.ResetIfDifferent(child.GetValueRecord(UlmexSpeed));
    SetValueRecord(UlmexSpeed, speed);
    for (int i = UlmexVelocity; i < kValueCount; ++i) {
        UlmexValueRecord record = GetValueRecord(i);
        record.Merge(child.GetValueRecord(i));
        SetValueRecord(i, record);
    }
    for (int i = 0; i < kAverageCount; ++i) {
        LongTermAverage average = GetAverage(i);
        average.Merge(child.GetAverage(i));
        SetAverage(i, average);
    }
    // The higher status wins, so 1 and 3 give 3.
    SetOverallStatus(std::max(GetOverallStatus(), child.GetOverallStatus()));
}

void UlmexValueBlock::Evaluate() {
    // The time is taken from the machine average before the averages are evaluated, and all value
    // records share it.
    const FILETIME time = GetAverage(FaultMachine).GetLiveTime();
    for (int i = 0; i < kValueCount; ++i) {
        UlmexValueRecord record = GetValueRecord(i);
        record.time = time;
        SetValueRecord(i, record);
    }
    // Starts from 0 instead of the stored status, so an earlier, higher result does not stick:
    // live statuses 1, 3 and 2 give 3.
    int32_t overall = 0;
    for (int i = 0; i < kAverageCount; ++i) {
        LongTermAverage average = GetAverage(i);
        average.Evaluate(true);
        overall = std::max(overall, average.GetLiveSemaphoreStatus());
        SetAverage(i, average);
    }
    SetOverallStatus(overall);

    // Unbalance, looseness and misalignment come from one evaluation: the classes that got
    // no data show the time, state bits and limits of the last one that did.
    constexpr int kRelated[] = {FaultUnbal, FaultLoos, FaultMisal};
    // The last used class in list order becomes the donor: with FaultUnbal and FaultMisal both
    // used, it is FaultMisal. With none used, the three averages stay as evaluated.
    int donor = -1;
    for (int index : kRelated) {
        if (GetAverage(index).IsUsed())
            donor = index;
    }
    if (donor < 0)
        return;
    const LongTermAverage source = GetAverage(donor);
    for (int index : kRelated) {
        LongTermAverage average = GetAverage(index);
        if (average.IsUsed())
            continue;
        // Only time and status are replaced in the live record; its other fields stay the class's
        // own. This runs after the loop above, so the donor's status is the evaluated one and the
        // overall status is not affected.
        LiveRecord live = average.GetLive();
        live.time = source.GetLiveTime();
        live.status = source.GetLiveStatus();
        average.SetLive(live);
        average.SetSeverity(source.GetSeverity());
        SetAverage(index, average);
    }
}

// The cleaning works on the copy, so a separate source block keeps its full contents.
void UlmexValueBlock::CopyForOutput(const UlmexValueBlock& source, UlmexValueBlock& output) {
    output.bytes_ = source.bytes_;
    output.CleanForOutput();
}

void UlmexValueBlock::CleanForOutput() {
    for (int i = 0; i < kAverageCount; ++i) {
        LongTermAverage average = GetAverage(i);
        average.CleanForOutput();
        SetAverage(i, average);
    }
}

void UlmexValueBlock::SetPointId(int32_t id) {
    for (int i = 0; i < kValueCount; ++i) {
        UlmexValueRecord record = GetValueRecord(i);
        record.pointId = id;
        SetValueRecord(i, record);
    }
    for (int i = 0; i < kAverageCount; ++i) {
        LongTermAverage average = GetAverage(i);
        average.SetPointId(id);
        SetAverage(i, average);
    }
}

void UlmexValueBlock::SetSeverities(const SeverityLimits& all, const SeverityLimits& bearing) {
    for (int i = 0; i < kAverageCount; ++i) {
        LongTermAverage average = GetAverage(i);
        average.SetSeverity(i == FaultBearing ? bearing : all);
        SetAverage(i, average);
    }
}

// Value records take the bits as their whole status, replacing earlier ones, while the averages
// apply them through MarkLiveStatus. The overall status stays as it is until it is set or
// evaluated.
void UlmexValueBlock::MarkStatus(int32_t bits) {
    for (int i = 0; i < kValueCount; ++i) {
        UlmexValueRecord record = GetValueRecord(i);
        record.status = bits;
        SetValueRecord(i, record);
    }
    for (int i = 0; i < kAverageCount; ++i) {
        LongTermAverage average = GetAverage(i);
        average.MarkLiveStatus(bits);
        SetAverage(i, average);
    }
}

// Each record and average writes its own chunk inside the outer one. The order of values, averages
// and overall status must match Read.
bool UlmexValueBlock::Write(Stream& stream) const {
    ChunkWriter w;
    if (!w.Begin(stream, static_cast<uint32_t>(kSize)))
        return false;
    for (int i = 0; i < kValueCount; ++i) {
        if (!GetValueRecord(i).Write(stream))
            return false;
    }
    for (int i = 0; i < kAverageCount; ++i) {
        if (!GetAverage(i).Write(stream))
            return false;
    }
    return w.WriteInt32(GetOverallStatus()) && w.End();
}

bool UlmexValueBlock::Read(Stream& stream) {
    // Records that a shorter chunk lacks keep these fresh values. The former contents are gone
    // even when the read fails, and a failure midway leaves the entries read so far.
    Init();
    ChunkReader r;
    if (!r.Begin(stream))
        return false;
    for (int i = 0; i < kValueCount && inside(stream, r); ++i) {
        UlmexValueRecord record = GetValueRecord(i);
        if (!nested_read(stream, record.Read(stream)))
            return false;
        SetValueRecord(i, record);
    }
    for (int i = 0; i < kAverageCount && inside(stream, r); ++i) {
        LongTermAverage average;
        if (!nested_read(stream, average.Read(stream)))
            return false;
        SetAverage(i, average);
    }
    int32_t overall = 0;
    if (!r.ReadInt32(overall))
        return false;
    SetOverallStatus(overall);
    return r.End();
}

// Compares decoded fields, not raw bytes, so the size fields of the block and its value records do
// not count and values go through compare_double.
bool UlmexValueBlock::operator==(const UlmexValueBlock& other) const {
    for (int i = 0; i < kValueCount; ++i) {
        if (!(GetValueRecord(i) == other.GetValueRecord(i)))
            return false;
    }
    for (int i = 0; i < kAverageCount; ++i) {
        if (!(GetAverage(i) == other.GetAverage(i)))
            return false;
    }
    return GetOverallStatus() == other.GetOverallStatus();
}

}  // namespace r6600
