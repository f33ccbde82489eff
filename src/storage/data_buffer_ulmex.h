#pragma once
// The buffer of a measuring point of the online machine tree (data type 52): the expert's
// 79-byte result record and the point's 2244-byte value block (storage/ulmex_value_block.h:
// four current values and six long-term averages), which the online-tree processor writes
// under the buffer's lock and the point's value node copies under the same lock.
//
// Payload: the result record, then the value block as its 2244-byte chunk; 2323 bytes.
// Locking as DataBuffer.

#include <cstdint>

#include "storage/data_buffer_tevra_val.h"
#include "storage/ulmex_value_block.h"
#include "storage/ulmex_value_node.h"

namespace r6600 {

class DataBufferUlmex : public DataBufferTevraVal, public UlmexValueSource {
  public:
    static constexpr int32_t kPayloadSize = ExpertResult::kSize + UlmexValueBlock::Size();

    // The result record in its empty form, a fresh value block.
    UlmexValueBlock block;

    int32_t GetItemId() const override { return DataBuffer::GetItemId(); }
    // Takes the buffer's lock for the copy.
    void CopyUlmexBlock(UlmexValueBlock& out) override;

    int32_t GetPayloadSize(int32_t) const override { return kPayloadSize; }
    // The value block alone, as the byte form of the older layout; false for another layout.
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    int32_t WritePayload(Stream& stream) override;
    // The result record, then the value block when the payload holds one (a fresh block
    // otherwise). False, with an empty result and a fresh block, for a payload outside the
    // file or one that cannot be read; true without change when its position cannot be
    // reached.
    bool ReadPayload(int32_t n) override;
};

}  // namespace r6600
