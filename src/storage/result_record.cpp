/*
 * Resets an expert record to its empty form and limits how many payload bytes are read into a
 * fixed-size block.
 */
#include "storage/result_record.h"

#include <algorithm>

#include "core/definitions.h"
#include "storage/array_payload.h"
#include "storage/data_record_index.h"
#include "storage/le_bytes.h"

namespace r6600 {

void ExpertResult::Clear() {
    bytes.fill(0);
    store_le<double>(bytes.data() + kOffsetValue, invalid_double());
}

int32_t result_record_bytes(const DataRecordIndexEntry& entry, const Stream& file, int32_t size) {
    // Limited before the file check: a header declaring 200 bytes for a 79-byte block needs only
    // 79 in the file, and a negative length becomes 0.
    const int32_t bytes = std::clamp(entry.header.GetPayloadLength(), 0, size);
    return payload_fits(entry, file, bytes) ? bytes : -1;
}

}  // namespace r6600
