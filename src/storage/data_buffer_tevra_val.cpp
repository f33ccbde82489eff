/*
 * Loads the result record at the start of an entry's payload; the returned state tells the caller
 * how far it got and whether the record was touched.
 */
#include "storage/data_buffer_tevra_val.h"

namespace r6600 {

DataBufferTevraVal::ResultLoad DataBufferTevraVal::LoadResult(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr)
        return ResultLoad::Refused;
    const int32_t bytes = result_record_bytes(*entry, dataFile_, ExpertResult::kSize);
    if (bytes < 0)
        return ResultLoad::Refused;
    if (!dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset)))
        return ResultLoad::Unreached;
    // Cleared before reading because a short payload, say 40 bytes, overwrites only the front of
    // the record.
    result.Clear();
    if (bytes > 0 && !dataFile_.Read(result.bytes.data(), bytes)) {
        result.Clear();
        return ResultLoad::Failed;
    }
    return ResultLoad::Loaded;
}

}  // namespace r6600
