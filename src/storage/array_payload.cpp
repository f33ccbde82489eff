#include "storage/array_payload.h"

#include <array>

#include "core/stream.h"
#include "storage/data_record_index.h"
#include "storage/le_bytes.h"

namespace r6600 {

namespace {

constexpr int32_t kChunkValues = 512;

}  // namespace

bool write_doubles_le(Stream& stream, const double* values, int32_t n) {
    std::array<uint8_t, kChunkValues * 8> bytes;
    for (int32_t done = 0; done < n;) {
        const int32_t count = n - done < kChunkValues ? n - done : kChunkValues;
        for (int32_t i = 0; i < count; ++i)
            store_le<double>(bytes.data() + 8 * i, values[done + i]);
        if (!stream.Write(bytes.data(), count * 8))
            return false;
        done += count;
    }
    return true;
}

bool read_doubles_le(Stream& stream, double* values, int32_t n) {
    std::array<uint8_t, kChunkValues * 8> bytes;
    for (int32_t done = 0; done < n;) {
        const int32_t count = n - done < kChunkValues ? n - done : kChunkValues;
        if (!stream.Read(bytes.data(), count * 8))
            return false;
        for (int32_t i = 0; i < count; ++i)
            values[done + i] = load_le<double>(bytes.data() + 8 * i);
        done += count;
    }
    return true;
}

int32_t checked_data_length(const DataRecordIndexEntry& entry, const Stream& file,
                            int64_t bytesPerValue) {
    const int32_t n = entry.header.GetDataLength();
    if (n < 0 || entry.payloadOffset <= 0)
        return -1;
    const int64_t bytes = static_cast<int64_t>(n) * bytesPerValue;
    if (bytes > entry.header.GetPayloadLength())
        return -1;
    const int64_t size = file.GetSize();
    if (size < 0 || entry.payloadOffset + bytes > size)
        return -1;
    return n;
}

bool payload_fits(const DataRecordIndexEntry& entry, const Stream& file, int64_t bytes) {
    if (bytes < 0 || entry.payloadOffset <= 0 || bytes > entry.header.GetPayloadLength())
        return false;
    const int64_t size = file.GetSize();
    return size >= 0 && entry.payloadOffset + bytes <= size;
}

}  // namespace r6600
