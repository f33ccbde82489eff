/*
 * Fills, compares and stores one trend value, alone or as an optional field of a larger chunk.
 * Writing emits a nested chunk, empty when the optional is absent. Reading first asks whether the
 * enclosing chunk still has data, then resets the value and reads the fields in the order they
 * were written.
 */
#include "params/trend_value.h"

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/stream.h"
#include "params/record_chunks.h"

namespace r6600 {

const TrendValue& default_trend_value() {
    static const TrendValue kDefault;
    return kDefault;
}

void TrendValue::Init(FILETIME recordTime, double recordSpeed, double v1, double v2, double v3,
                      int32_t recordStatus) {
    flags = kFlagCreated | kFlagFilled;
    time = recordTime;
    speed = recordSpeed;
    value1 = v1;
    value2 = v2;
    value3 = v3;
    status = recordStatus;
}

bool TrendValue::Write(Stream& stream) const {
    ChunkWriter writer;
    // 4 bytes of size, 1 of flags, 8 of time, 32 for four doubles and 4 of status make 49.
    return writer.Begin(stream, kSerializedSize) && writer.WriteByte(flags) &&
           writer.WriteUInt64(time) && writer.WriteDouble(speed) && writer.WriteDouble(value1) &&
           writer.WriteDouble(value2) && writer.WriteDouble(value3) && writer.WriteInt32(status) &&
           writer.End();
}

bool TrendValue::Read(ChunkReader& enclosing) {
    bool inside = false;
    // A failed position query is an error, while a position past the enclosing chunk is a success
    // that changes nothing.
    if (!chunk_position_inside(enclosing, inside))
        return false;
    if (!inside)
        return true;
    // The assignment below replaces the whole struct, so the working word is saved and put back.
    const int32_t keptWord = workingWord;
    *this = default_trend_value();
    workingWord = keptWord;
    Stream& stream = *enclosing.GetStream();
    ChunkReader reader;
    return begin_nested_chunk(reader, stream) && reader.ReadByte(flags) &&
           reader.ReadUInt64(time) && reader.ReadDouble(speed) && reader.ReadDouble(value1) &&
           reader.ReadDouble(value2) && reader.ReadDouble(value3) && reader.ReadInt32(status) &&
           reader.End();
}

bool TrendValue::Equals(const TrendValue& other) const {
    return flags == other.flags && time == other.time && compare_double(speed, other.speed) &&
           compare_double(value1, other.value1) && compare_double(value2, other.value2) &&
           compare_double(value3, other.value3) && status == other.status;
}

bool TrendValue::WriteOptional(Stream& stream, const std::optional<TrendValue>& value) {
    if (value)
        return value->Write(stream);
    ChunkWriter writer;
    return writer.Begin(stream, 4) && writer.End();
}

bool TrendValue::ReadOptional(ChunkReader& enclosing, std::optional<TrendValue>& value) {
    value.emplace();
    // If the enclosing chunk has already ended, Read leaves these flags at 0 and IsFilled() is
    // false. The optional holds a value after every call, so has_value() does not tell whether one
    // was stored.
    value->flags = 0;
    return value->Read(enclosing);
}

bool optional_trend_values_equal(const std::optional<TrendValue>& a,
                                 const std::optional<TrendValue>& b) {
    if (a.has_value() != b.has_value())
        return false;
    // Both sides agree on presence here, so testing a alone makes both dereferences valid.
    return !a || a->Equals(*b);
}

}  // namespace r6600
