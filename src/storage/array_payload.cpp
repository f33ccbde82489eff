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

int32_t arrays_payload_size(int32_t n, int32_t fixed,
                            std::initializer_list<const std::vector<double>*> optional) {
    if (n < 0)
        return 0;
    int32_t arrays = fixed;
    for (const std::vector<double>* values : optional) {
        if (values->size() == static_cast<size_t>(n))
            ++arrays;
    }
    return 8 * arrays * n;
}

bool write_optional_arrays(Stream& stream, int32_t n,
                           std::initializer_list<const std::vector<double>*> optional) {
    for (const std::vector<double>* values : optional) {
        if (values->size() == static_cast<size_t>(n) &&
            !write_doubles_le(stream, values->data(), n))
            return false;
    }
    return true;
}

int64_t arrays_in_payload(int64_t payloadBytes, int64_t arrayBytes) {
    if (payloadBytes >= 4 * arrayBytes)
        return 4;
    if (payloadBytes >= 3 * arrayBytes)
        return 3;
    return payloadBytes >= 2 * arrayBytes ? 2 : 1;
}

bool read_optional_arrays(Stream& stream, int32_t n, int64_t present,
                          std::initializer_list<std::vector<double>*> optional, bool ok) {
    int64_t index = 0;
    for (std::vector<double>* values : optional) {
        if (index++ < present) {
            values->assign(static_cast<size_t>(n), 0.0);
            ok = ok && read_doubles_le(stream, values->data(), n);
        } else {
            values->clear();
        }
    }
    return ok;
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

PayloadStart seek_array_payload(const DataRecordIndexEntry* entry, Stream& file,
                                int64_t bytesPerValue, int32_t& length) {
    if (entry == nullptr)
        return PayloadStart::Refused;
    length = checked_data_length(*entry, file, bytesPerValue);
    if (length < 0)
        return PayloadStart::Refused;
    if (!file.Seek(static_cast<uint64_t>(entry->payloadOffset)))
        return PayloadStart::Unreached;
    return PayloadStart::Ready;
}

bool payload_fits(const DataRecordIndexEntry& entry, const Stream& file, int64_t bytes) {
    if (bytes < 0 || entry.payloadOffset <= 0 || bytes > entry.header.GetPayloadLength())
        return false;
    const int64_t size = file.GetSize();
    return size >= 0 && entry.payloadOffset + bytes <= size;
}

}  // namespace r6600
