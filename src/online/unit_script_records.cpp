/*
 * Turns the unit script's records into size-framed chunks, reads them back and compares them. A
 * writer declares the total size before the first field goes out, so a new field has to enter the
 * size, the writer, the reader in the same position, and the comparison. The && chains fix that
 * order and stop at the first failing step. Nested records go straight to the same stream between
 * the enclosing chunk's Begin and End.
 */
#include "online/unit_script_records.h"

#include <algorithm>
#include <cstring>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/stream.h"
#include "params/data_cell_graph_settings.h"
#include "params/record_chunks.h"

namespace r6600 {

namespace {

// N comes from the array type and is not stored in the chunk, so the reader must use an array of
// the same length.
template <size_t N>
bool write_chunk_bytes(ChunkWriter& writer, const std::array<uint8_t, N>& bytes) {
    return writer.WriteBytes(bytes.data(), static_cast<int32_t>(N));
}

}  // namespace

// ---- UnitInfoRecord ----

bool UnitInfoRecord::Write(Stream& stream) {
    textLength = kTextBytes;
    ChunkWriter w;
    // The 223 bytes include the size word: 4 size + 4 + 4 + 1 + 4 + 1 + 1 + 4 length + 200 text.
    return w.Begin(stream, kSerializedSize) && w.WriteInt32(recordId) && w.WriteInt32(value1) &&
           w.WriteByte(flag1) && w.WriteInt32(value2) && w.WriteByte(flag2) && w.WriteByte(flag3) &&
           w.WriteInt32(textLength) && write_chunk_bytes(w, text) && w.End();
}

// The reset comes before Begin, so even a read that fails at once loses the record's former
// values.
bool UnitInfoRecord::Read(Stream& stream) {
    *this = UnitInfoRecord();
    ChunkReader r;
    const bool ok = r.Begin(stream) && r.ReadInt32(recordId) && r.ReadInt32(value1) &&
                    r.ReadByte(flag1) && r.ReadInt32(value2) && r.ReadByte(flag2) &&
                    r.ReadByte(flag3) && r.ReadInt32(textLength) && read_chunk_bytes(r, text) &&
                    r.End();
    return nested_read_result(stream, ok);
}

bool UnitInfoRecord::Equals(const UnitInfoRecord& o) const {
    // Equal lengths are settled here, which lets the text comparison below use one count for both
    // records.
    if (recordId != o.recordId || value1 != o.value1 || flag1 != o.flag1 || value2 != o.value2 ||
        flag2 != o.flag2 || flag3 != o.flag3 || textLength != o.textLength)
        return false;
    // The stored length may say anything; only the field's own bytes are compared.
    const auto n = static_cast<size_t>(std::clamp(textLength, 0, kTextBytes));
    // With a length of 50, bytes 50 to 199 may differ and the records still compare equal; 300
    // compares 200 bytes and -5 compares none.
    return std::memcmp(text.data(), o.text.data(), n) == 0;
}

// ---- LoopRecord ----

int32_t LoopRecord::GetSerializedSize() const {
    // 61 = 4 size + 1 enabled + 2 x 4 integers + 6 x 8 doubles. A four-unit name adds 4 + 8 bytes,
    // giving 73.
    return 61 + static_cast<int32_t>(wstring_chunk_size(name));
}

bool LoopRecord::Write(Stream& stream) const {
    ChunkWriter w;
    return w.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) && w.WriteByte(enabled) &&
           w.WriteInt32(loopIndex) && w.WriteInt32(measurementId) && w.WriteDouble(rangeLow) &&
           w.WriteDouble(rangeHigh) && w.WriteDouble(currentBelow) && w.WriteDouble(currentAbove) &&
           w.WriteDouble(currentError1) && w.WriteDouble(currentError2) && w.WriteWString(name) &&
           w.End();
}

bool LoopRecord::Read(Stream& stream) {
    *this = LoopRecord();
    ChunkReader r;
    const bool ok = r.Begin(stream) && r.ReadByte(enabled) && r.ReadInt32(loopIndex) &&
                    r.ReadInt32(measurementId) && r.ReadDouble(rangeLow) &&
                    r.ReadDouble(rangeHigh) && r.ReadDouble(currentBelow) &&
                    r.ReadDouble(currentAbove) && r.ReadDouble(currentError1) &&
                    r.ReadDouble(currentError2) && r.ReadWString(name) && r.End();
    return nested_read_result(stream, ok);
}

// A plain == on the doubles would make a record holding a NaN differ from its own copy, and a
// script read back after saving would then count as changed.
bool LoopRecord::Equals(const LoopRecord& o) const {
    return enabled == o.enabled && loopIndex == o.loopIndex && measurementId == o.measurementId &&
           compare_double(rangeLow, o.rangeLow) && compare_double(rangeHigh, o.rangeHigh) &&
           compare_double(currentBelow, o.currentBelow) &&
           compare_double(currentAbove, o.currentAbove) &&
           compare_double(currentError1, o.currentError1) &&
           compare_double(currentError2, o.currentError2) && name == o.name;
}

// ---- BoardRecord ----

int32_t BoardRecord::GetSerializedSize() const {
    // 45 = 4 size + 4 AC + 4 DC + 1 tacho + 32 reserved.
    return 45 + sensorSetup.GetSerializedSize();
}

bool BoardRecord::Write(Stream& stream) {
    ChunkWriter w;
    return w.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) &&
           sensorSetup.Write(stream) && write_chunk_bytes(w, acEnabled) &&
           write_chunk_bytes(w, dcEnabled) && w.WriteByte(tachoEnabled) &&
           write_chunk_bytes(w, reserved) && w.End();
}

bool BoardRecord::Read(Stream& stream) {
    *this = BoardRecord();
    ChunkReader r;
    // The sensor block has its own framing and reads from the stream itself; a board chunk that
    // ends before it keeps the default block.
    const bool ok = r.Begin(stream) && read_if_inside(r, stream, sensorSetup) &&
                    read_chunk_bytes(r, acEnabled) && read_chunk_bytes(r, dcEnabled) &&
                    r.ReadByte(tachoEnabled) && read_chunk_bytes(r, reserved) && r.End();
    return nested_read_result(stream, ok);
}

// Enable bytes are compared as stored, so 0 and 2 differ here although both mean disabled.
bool BoardRecord::Equals(const BoardRecord& o) const {
    return sensorSetup.Equals(o.sensorSetup) && acEnabled == o.acEnabled &&
           dcEnabled == o.dcEnabled && tachoEnabled == o.tachoEnabled && reserved == o.reserved;
}

// ---- MeasurementRecord ----

int32_t MeasurementRecord::GetSerializedSize() const {
    // The 4 is this chunk's own size word; the item's size already covers the item's framing.
    return 4 + item.GetSerializedSize();
}

bool MeasurementRecord::Write(Stream& stream) {
    ChunkWriter w;
    return w.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) && item.Write(stream) &&
           w.End();
}

bool MeasurementRecord::Read(Stream& stream) {
    *this = MeasurementRecord();
    ChunkReader r;
    const bool ok = r.Begin(stream) && read_if_inside(r, stream, item) && r.End();
    return nested_read_result(stream, ok);
}

}  // namespace r6600
