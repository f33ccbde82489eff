#pragma once
// The result records that some buffers store as opaque blocks: the 79-byte record of the
// fault-source expert and of the online-tree points, and the reading of any such block from
// a data record whose header may declare more or fewer payload bytes than the block has.
// The processors that fill the records interpret their fields; the buffers only store and
// copy them. Plain values and pure functions.

#include <array>
#include <cstdint>

namespace r6600 {

struct DataRecordIndexEntry;
class Stream;

// 79 bytes: bytes 0 to 69, a little-endian double at 70, one byte at 78.
struct ExpertResult {
    static constexpr int32_t kSize = 79;
    static constexpr int32_t kOffsetValue = 70;
    static constexpr int32_t kOffsetFlag = 78;

    std::array<uint8_t, kSize> bytes{};

    // The empty form: 70 zero bytes, the invalid value (the largest double) at 70, 0 at 78.
    ExpertResult() { Clear(); }
    void Clear();
};

// The payload bytes of the entry to read into a block of size bytes: the header's payload
// bytes limited to 0 .. size. -1 when the record has no payload position or those bytes do
// not lie within the file.
int32_t result_record_bytes(const DataRecordIndexEntry& entry, const Stream& file, int32_t size);

}  // namespace r6600
