/*
 * Turns a measurement into a stored record and back, with the index entry as the memory between
 * calls. A zero dataOffset means the record is new: its parts are met in stream order and their
 * offsets noted. Otherwise the header, sensors and values are sought at the noted offsets. The
 * parts run header, definition, sensors, values, and read_record and write_record must keep the
 * same order. The helpers raise on the first stream failure; when writing fails, the entry is
 * marked damaged and both functions refuse it from then on.
 */
#include "animation/zep_record_io.h"

#include <bit>
#include <limits>
#include <vector>

#include "animation/zep_exception.h"
#include "core/chunk.h"

namespace zep {

using r6600::DataRecordHeader;
using r6600::Stream;

namespace {

// Size of the whole chunk: write_sensor_chunk announces it, and read_record adds it per set flag
// when it counts the bytes a record needs.
constexpr int32_t kSensorChunkSize = 54;
// A definition chunk larger than this is not a definition: the record is taken as damaged
// rather than as one the file ends inside.
constexpr uint32_t kMaxDefinitionChunk = 1 << 16;

int64_t position(Stream& stream) {
    const int64_t at = stream.Tell();
    if (at < 0)
        ZEP_RAISE(r6600::Read);
    return at;
}

void seek(Stream& stream, int64_t at) {
    if (!stream.Seek(static_cast<uint64_t>(at)))
        raise_stream(stream, __LINE__);
}

// Raises end of file when count bytes from the position run past the end of the data.
void require_bytes(Stream& stream, int64_t end_of_data, int64_t count) {
    // The difference is negative when the position is already past the end, so the test holds
    // there too.
    if (count > end_of_data - position(stream))
        ZEP_RAISE(r6600::Eof);
}

// The int32 size at the position, the stream left where it was.
uint32_t peek_chunk_size(Stream& stream, int64_t end_of_data) {
    require_bytes(stream, end_of_data, 4);
    const int64_t at = position(stream);
    uint8_t bytes[4];
    if (!stream.Read(bytes, 4))
        raise_stream(stream, __LINE__);
    // Going back lets the definition's own Read find its size field again.
    seek(stream, at);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// A known entry goes to where the part is stored; a new one keeps where the part starts.
void at_part(Stream& stream, bool known, int64_t& offset) {
    if (known)
        seek(stream, offset);
    else
        offset = position(stream);
}

// Index 0 or 1 only: the second flag is reached as the byte after the first.
uint8_t sensor_flag(const DataRecordHeader& header, unsigned index) {
    return header.data()[DataRecordHeader::kOffsetHasSensor1 + index];
}

int64_t block_bytes(const IRecord& record) {
    return static_cast<int64_t>(record.PointCount()) * 8;
}

void read_values(Stream& stream, IRecord& record) {
    const int64_t bytes = block_bytes(record);
    // A block may take at most 2147483647 bytes, which is 268435455 points. The sum is done in 64
    // bits, so it can't wrap before the test.
    if (bytes > std::numeric_limits<int32_t>::max())
        ZEP_RAISE(r6600::CompatibilityError);
    for (uint32_t b = 0; b < record.BlockCount(); ++b) {
        double* values = record.BlockForWrite(b);
        if (values == nullptr)
            ZEP_RAISE(r6600::CompatibilityError);
        for (uint32_t i = 0; i < record.PointCount(); ++i) {
            uint8_t raw[8];
            if (!stream.Read(raw, 8))
                raise_stream(stream, __LINE__);
            // The bytes lie in the file lowest first, so the value is built from raw[7] down to
            // raw[0]; the result doesn't depend on the byte order of the machine.
            uint64_t bits = 0;
            for (int k = 7; k >= 0; --k)
                bits = bits << 8 | raw[k];
            values[i] = std::bit_cast<double>(bits);
        }
    }
}

void write_values(Stream& stream, const IRecord& record) {
    // One block's bytes, filled again for each block. The narrowing to int32 below relies on
    // write_record having limited the payload of all blocks together.
    std::vector<uint8_t> raw(static_cast<size_t>(record.PointCount()) * 8);
    for (uint32_t b = 0; b < record.BlockCount(); ++b) {
        const double* values = record.Block(b);
        if (values == nullptr)
            ZEP_RAISE(r6600::CompatibilityError);
        for (uint32_t i = 0; i < record.PointCount(); ++i) {
            const auto bits = std::bit_cast<uint64_t>(values[i]);
            for (int k = 0; k < 8; ++k)
                raw[i * 8 + k] = static_cast<uint8_t>(bits >> (8 * k));
        }
        // A record without points has an empty buffer, and Write is then not called at all.
        if (!raw.empty() && !stream.Write(raw.data(), static_cast<int32_t>(raw.size())))
            raise_stream(stream, __LINE__);
    }
}

}  // namespace

void raise_stream(const Stream& stream, int line) {
    throw Exception(stream.lastError != r6600::NoError ? static_cast<int32_t>(stream.lastError)
                                                       : static_cast<int32_t>(r6600::Read),
                    line);
}

// The && chain stops at the first field that fails, so End is reached only after all fields are
// written. The field order is the stored layout; changing it makes existing data files unreadable.
bool write_sensor_chunk(Stream& stream, const r6600::AcSensorSettings& sensor) {
    r6600::ChunkWriter writer;
    return writer.Begin(stream, kSensorChunkSize) && writer.WriteInt32(sensor.reserved) &&
           writer.WriteByte(sensor.icp ? 1 : 0) && writer.WriteFloat(sensor.sensitivity) &&
           writer.WriteFloat(sensor.positionAngle) && sensor.unit.Write(stream) &&
           writer.WriteByte(sensor.gapChannel) && writer.End();
}

void read_record(Stream& stream, int64_t end_of_data, int32_t& key, IRecord& record,
                 RecordIndexEntry& entry) {
    if (entry.damaged != 0)
        ZEP_RAISE(r6600::CorruptedData);
    // The data offset can serve as the mark of a stored record because a 131-byte header precedes
    // the values: even the record at offset 0 has a nonzero one.
    const bool known = entry.dataOffset != 0;
    if (known) {
        // The key is compared twice for a known entry: here with the header kept in the index, and
        // below with the header just read from the file.
        if (entry.header.GetDirectionKey() != key)
            ZEP_RAISE(r6600::CompatibilityError);
        seek(stream, entry.recordOffset);
    } else {
        entry.recordOffset = position(stream);
    }

    require_bytes(stream, end_of_data, DataRecordHeader::kSize);
    DataRecordHeader header;
    if (!stream.Read(header.data(), DataRecordHeader::kSize))
        raise_stream(stream, __LINE__);
    header.WidenAveragesFromByte();

    if (!known)
        key = header.GetDirectionKey();
    else if (header.GetDirectionKey() != key)
        ZEP_RAISE(r6600::CompatibilityError);

    // Each sensor the record object expects must be in the file. The reverse is allowed: a second
    // sensor chunk is read past and dropped when the object has room for one.
    for (unsigned s = 0; s < record.SensorCount() && s < 2; ++s)
        if (sensor_flag(header, s) == 0)
            ZEP_RAISE(r6600::CompatibilityError);
    // The shape must match exactly. For example, 400 points in a RecordOrda need a payload of 400
    // * 2 * 8 = 6400 bytes, and in a RecordFresp 400 * 3 * 8 = 9600.
    const int64_t points = header.GetDataLength();
    if (record.SensorCount() > 2 || points != record.PointCount() ||
        header.GetPayloadLength() != points * record.BlockCount() * 8)
        ZEP_RAISE(r6600::CompatibilityError);

    // The whole record must lie inside the data before any of it is taken: a file that ends
    // inside its last record is told apart from a record that does not fit.
    if (!known) {
        // Counts what must follow the header. With a definition chunk of 200 bytes, one sensor and
        // a payload of 6400, that is 200 + 54 + 6400 = 6654; if only 6000 bytes are left, end of
        // file is raised. The chunk size is only peeked at, so the stream still stands at the
        // definition afterwards.
        const int64_t start = position(stream);
        int64_t rest = 0;
        if (header.HasTypeParam()) {
            const uint32_t size = peek_chunk_size(stream, end_of_data);
            if (size < 4 || size > kMaxDefinitionChunk)
                ZEP_RAISE(r6600::CompatibilityError);
            rest += size;
        }
        for (unsigned s = 0; s < 2; ++s)
            if (sensor_flag(header, s) != 0)
                rest += kSensorChunkSize;
        rest += header.GetPayloadLength();
        if (rest > end_of_data - start)
            ZEP_RAISE(r6600::Eof);
    }

    entry.header = header;
    record.Header() = header;

    if (header.HasTypeParam()) {
        // Read into a copy, so the record keeps its own definition when the stored one can't be
        // read or has another type or data length.
        r6600::DataCellTypeParam definition = record.Definition();
        if (!definition.Read(stream))
            raise_stream(stream, __LINE__);
        if (definition.type != record.Definition().type ||
            definition.GetDataLength() != record.Definition().GetDataLength())
            ZEP_RAISE(r6600::CompatibilityError);
        record.Definition() = definition;
    }

    for (unsigned s = 0; s < 2; ++s) {
        // The offset is noted even when the sensor's flag is clear; it then equals the start of
        // the next part, and a later seek to it does no harm.
        at_part(stream, known, s == 0 ? entry.sensor0Offset : entry.sensor1Offset);
        if (sensor_flag(header, s) != 0) {
            r6600::AcSensorSettings sensor;
            if (!sensor.Read(stream))
                raise_stream(stream, __LINE__);
            if (s < record.SensorCount())
                record.SetSensor(s, sensor);
        }
    }

    at_part(stream, known, entry.dataOffset);
    read_values(stream, record);
    // Comes last, when header, definition, sensors and values are all in place for the record to
    // work with.
    record.RecordLoaded(header.IsAgainstRotation());
}

int64_t write_record(Stream& stream, int64_t append_at, int32_t key, IRecord& record,
                     RecordIndexEntry& entry) {
    if (entry.damaged != 0)
        ZEP_RAISE(r6600::CorruptedData);
    const bool known = entry.dataOffset != 0;
    if (known && entry.header.GetDirectionKey() != key)
        ZEP_RAISE(r6600::CompatibilityError);

    // Stays false while the record is only being checked: a refusal there marks the entry damaged
    // but doesn't touch the stream.
    bool appending = false;
    try {
        // The key, the payload length and the flags are set in a copy; the caller's record keeps
        // its header as it was.
        DataRecordHeader header = record.Header();
        header.SetDirectionKey(key);
        const int64_t points = record.PointCount();
        if (header.GetDataLength() != points || record.Definition().GetDataLength() != points ||
            record.SensorCount() > 2)
            ZEP_RAISE(r6600::CompatibilityError);
        // The limit covers all blocks together because the header stores the payload length as an
        // int32.
        const int64_t payload = points * record.BlockCount() * 8;
        if (payload > std::numeric_limits<int32_t>::max())
            ZEP_RAISE(r6600::CompatibilityError);
        header.SetPayloadLength(static_cast<int32_t>(payload));

        // Which parts a known record has was settled when it was first stored, so its three flags
        // are taken over instead of set anew. A record with another sensor count is refused: with
        // one sensor, the sensor flags must be set and clear, in that order.
        if (known) {
            uint8_t* bytes = header.data();
            for (size_t b = DataRecordHeader::kOffsetHasTypeParam;
                 b <= DataRecordHeader::kOffsetHasSensor2; ++b)
                bytes[b] = entry.header.data()[b];
            for (unsigned s = 0; s < 2; ++s)
                if ((sensor_flag(header, s) != 0) != (s < record.SensorCount()))
                    ZEP_RAISE(r6600::CompatibilityError);
        } else {
            header.SetChunkFlags(true, record.SensorCount() > 0, record.SensorCount() > 1);
        }
        // Done just before the header is kept and written; read_record applies the opposite step
        // right after reading.
        header.SaturateAveragesByte();
        entry.header = header;

        if (known) {
            seek(stream, entry.recordOffset);
        } else {
            appending = true;
            if (!stream.SetSize(append_at))
                raise_stream(stream, __LINE__);
            seek(stream, append_at);
            entry.recordOffset = append_at;
        }
        if (!stream.Write(header.data(), DataRecordHeader::kSize))
            raise_stream(stream, __LINE__);
        if (!known) {
            // The writer refreshes the legacy members of what it writes: write a copy.
            r6600::DataCellTypeParam definition = record.Definition();
            if (!definition.Write(stream))
                raise_stream(stream, __LINE__);
        }
        for (unsigned s = 0; s < 2; ++s) {
            // For a known entry this seek also jumps over the definition chunk, which stays as
            // first written. For a new one the stream already stands at the right place.
            at_part(stream, known, s == 0 ? entry.sensor0Offset : entry.sensor1Offset);
            if (sensor_flag(header, s) != 0 && !write_sensor_chunk(stream, record.Sensor(s)))
                raise_stream(stream, __LINE__);
        }
        at_part(stream, known, entry.dataOffset);
        write_values(stream, record);
        // For a known entry this is the end of that record, which need not be the end of the file.
        return position(stream);
    } catch (...) {
        entry.damaged = 1;
        // Nothing may follow a partial record: the next append starts at its offset.
        if (appending) {
            stream.SetSize(entry.recordOffset);
            entry.sensor0Offset = entry.sensor1Offset = entry.dataOffset = 0;
        }
        throw;
    }
}

}  // namespace zep
