/*
 * Stores the expert's result record and the value block as one payload, and exchanges the block
 * alone with the older layout. Writing puts out both parts in full, while reading accepts a
 * shorter payload: LoadResult fetches the record and leaves the stream where the block begins.
 * Only CopyUlmexBlock takes the lock itself.
 */
#include "storage/data_buffer_ulmex.h"

#include <mutex>
#include <vector>

#include "core/stream.h"
#include "core/stream_mem.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/older_layout_copy.h"

namespace r6600 {

void DataBufferUlmex::CopyUlmexBlock(UlmexValueBlock& out) {
    std::lock_guard guard(lock_);
    out = block;
}

bool DataBufferUlmex::ExportToOld(DataBufferOld& old) {
    return export_serialized(old, UlmexValueBlock::kSize,
                             [this](Stream& stream) { return block.Write(stream); });
}

bool DataBufferUlmex::ImportFromOld(const DataBufferOld& old) {
    UlmexValueBlock read;
    // Parsed into a local first, so that a failed import leaves the buffer's block as it was.
    if (!import_serialized(old, [&read](Stream& stream) { return read.Read(stream); }))
        return false;
    block = read;
    return true;
}

int32_t DataBufferUlmex::WritePayload(Stream& stream) {
    if (!stream.Write(result.bytes.data(), ExpertResult::kSize) || !block.Write(stream))
        return 0;
    return kPayloadSize;
}

bool DataBufferUlmex::ReadPayload(int32_t n) {
    const ResultLoad load = LoadResult(n);
    // The seek failed before anything was cleared, so result and block still belong together.
    if (load == ResultLoad::Unreached)
        return true;
    block.Init();
    if (load != ResultLoad::Loaded)
        return false;
    // The block is read from its own bytes, so that a chunk that claims more than the
    // record holds cannot reach into the next record.
    const DataRecordIndexEntry& entry = *index_.GetEntry(n);
    // A payload of 2323 bytes leaves a tail of 2244; one of 50 gives -29, and the block stays
    // fresh.
    const int32_t tail = entry.header.GetPayloadLength() - ExpertResult::kSize;
    if (tail <= 0)
        return true;
    const int32_t count = tail < UlmexValueBlock::Size() ? tail : UlmexValueBlock::Size();
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    StreamMem stream;
    if (!payload_fits(entry, dataFile_, int64_t{ExpertResult::kSize} + count) ||
        !dataFile_.Read(bytes.data(), count) ||
        !stream.Attach(bytes.data(), static_cast<uint32_t>(count)) || !block.Read(stream)) {
        result.Clear();
        block.Init();
        return false;
    }
    return true;
}

}  // namespace r6600
