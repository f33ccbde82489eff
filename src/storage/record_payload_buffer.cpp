#include "storage/record_payload_buffer.h"

#include "core/stream.h"
#include "storage/data_record_index.h"

namespace r6600 {

bool RecordPayloadBuffer::Load(const DataRecordIndexEntry* entry, Stream& stream) {
    current_ = entry;
    if (entry == nullptr)
        return false;
    const int32_t size = entry->header.GetPayloadLength();
    const int64_t fileSize = stream.GetSize();
    // A length from the file is checked against what the file holds before allocating.
    if (size < 0 || entry->payloadOffset < 0 || fileSize < 0 ||
        int64_t{size} > fileSize - entry->payloadOffset) {
        stream.lastError = CorruptedData;
        return false;
    }
    if (static_cast<size_t>(size) > data_.size()) {
        // Earlier contents are not kept: the old block goes before the new one comes.
        data_ = std::vector<uint8_t>();
        data_.resize(static_cast<size_t>(size));
    }
    size_ = size;
    if (!stream.Seek(static_cast<uint64_t>(entry->payloadOffset)))
        return false;
    return size == 0 || stream.Read(data_.data(), size);
}

}  // namespace r6600
