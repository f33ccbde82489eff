/*
 * Stores a measurement item and its condition as one chunk, the item first in both directions.
 */
#include "online/condition_record.h"

#include "core/chunk.h"
#include "core/stream.h"
#include "params/record_chunks.h"
#include "platform/code_page.h"

namespace r6600 {

ConditionRecord::ConditionRecord() {
    item.MakeDefaultMeasurement();
    item.codePage = platform::ansi_code_page();
}

int32_t ConditionRecord::GetSerializedSize() const {
    // The 4 is the chunk's own size field.
    return 4 + item.GetSerializedSize() + condition.GetSerializedSize();
}

bool ConditionRecord::Write(Stream& stream) {
    ChunkWriter w;
    // The chain stops at the first failed step.
    return w.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) && item.Write(stream) &&
           condition.Write(stream) && w.End();
}

bool ConditionRecord::Read(Stream& stream) {
    *this = ConditionRecord();
    ChunkReader r;
    const bool ok = r.Begin(stream) && read_if_inside(r, stream, item) &&
                    read_if_inside(r, stream, condition) && r.End();
    return nested_read_result(stream, ok);
}

}  // namespace r6600
