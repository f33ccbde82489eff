#include "storage/data_buffer_qvmx_new.h"

#include <cmath>

#include "core/data_record_header.h"
#include "core/stream.h"
#include "storage/array_payload.h"

namespace r6600 {

bool DataBufferQvmxNew::ReadPayload(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr)
        return false;
    const bool timeLayout = entry->header.Get<uint8_t>(DataRecordHeader::kOffsetQvmxLowSpeed) == 1;
    const int32_t length = checked_data_length(*entry, dataFile_, timeLayout ? 9 : 17);
    if (length < 0)
        return false;
    if (!dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset)))
        return true;
    if (timeLayout) {
        ReadTimeLayout(dataFile_, length);
        return true;
    }
    SetLength(length);
    envelope1.assign(static_cast<size_t>(length), 0.0);
    envelope2.assign(static_cast<size_t>(length), 0.0);
    if (!read_doubles_le(dataFile_, envelope1.data(), length) ||
        !read_doubles_le(dataFile_, envelope2.data(), length) ||
        !dataFile_.Read(flags.data(), length))
        return true;
    if (length == 0)
        return true;
    // The first sample comes from the envelope that starts with the larger magnitude; the
    // source changes at every sample.
    const bool firstStartsLarger = std::fabs(envelope1[0]) > std::fabs(envelope2[0]);
    for (int32_t k = 0; k < length; ++k) {
        const bool odd = (k % 2) != 0;
        samples[static_cast<size_t>(k)] = firstStartsLarger != odd
                                              ? envelope1[static_cast<size_t>(k)]
                                              : envelope2[static_cast<size_t>(k)];
    }
    return true;
}

}  // namespace r6600
