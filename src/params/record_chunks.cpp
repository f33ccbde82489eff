/*
 * Keeps reads of nested records and counted lists within both the enclosing chunk and the data.
 * Position tests decide whether an optional field is present, nested reads have their end-of-data
 * error translated, and counts are checked before memory is reserved.
 */
#include "params/record_chunks.h"

#include <algorithm>
#include <limits>

#include "core/chunk.h"
#include "core/ret.h"
#include "core/stream.h"

namespace r6600 {

bool chunk_position_inside(ChunkReader& reader, bool& inside) {
    inside = false;
    Stream* stream = reader.GetStream();
    if (stream == nullptr)
        return false;
    const int64_t position = stream->Tell();
    if (position < 0) {
        stream->lastError = Ret::Read;
        return false;
    }
    // A position exactly at the end counts as outside, since no field is left there.
    inside = position < reader.GetEnd();
    return true;
}

bool begin_nested_chunk(ChunkReader& nested, Stream& stream) {
    return nested_read_result(stream, nested.Begin(stream));
}

bool nested_read_result(Stream& stream, bool ok) {
    // Only the end-of-data error is translated; any other error reaches the caller unchanged.
    if (!ok && stream.lastError == Eof)
        stream.lastError = StructSizeError;
    return ok;
}

bool count_fits_before(Stream& stream, int64_t end, int32_t count, int64_t elementBytes) {
    const int64_t position = stream.Tell();
    if (position < 0) {
        stream.lastError = Ret::Read;
        return false;
    }
    // With the chunk's end at 1000, 100 bytes of data and the position at 60, 40 bytes are left: 5
    // doubles fit, 6 are refused.
    const int64_t left = std::min(end, stream.GetSize()) - position;
    // The product is formed in 64 bits, because a large count times 8 would overflow an int32.
    if (count < 0 || int64_t{count} * elementBytes > left) {
        stream.lastError = StructSizeError;
        return false;
    }
    return true;
}

bool read_double_list(ChunkReader& reader, std::vector<double>& list) {
    list.clear();
    bool inside = false;
    if (!chunk_position_inside(reader, inside))
        return false;
    if (!inside)
        return true;
    // Must start at 0, the value an absent count leaves behind.
    int32_t count = 0;
    if (!reader.ReadInt32(count))
        return false;
    // The chunk's end is a size read from outside and may lie far beyond the data, so the
    // count is checked against both before anything is allocated.
    if (!count_fits_before(*reader.GetStream(), reader.GetEnd(), count, 8))
        return false;
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        double value = 0.0;
        if (!reader.ReadDouble(value))
            return false;
        list.push_back(value);
    }
    return true;
}

bool write_double_list(ChunkWriter& writer, const std::vector<double>& list) {
    // The limit is 268435455 elements, which keeps the byte size of the doubles within an int32.
    // It is tested before the count is written.
    if (list.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 8)) {
        if (writer.GetStream() != nullptr)
            writer.GetStream()->lastError = InvalidArgument;
        return false;
    }
    if (!writer.WriteInt32(static_cast<int32_t>(list.size())))
        return false;
    for (double value : list) {
        if (!writer.WriteDouble(value))
            return false;
    }
    return true;
}

}  // namespace r6600
