/*
 * Stores and restores the two order bytes as one chunk; each chain stops at the first failing
 * step, so a failed read can leave defaults.
 */
#include "params/orders_param.h"

#include "core/chunk.h"

namespace r6600 {

bool OrdersParam::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, kSerializedSize) && writer.WriteBool(halfOrders) &&
           writer.WriteByte(highestOrder) && writer.End();
}

bool OrdersParam::Read(Stream& stream) {
    *this = OrdersParam();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadBool(halfOrders) && reader.ReadByte(highestOrder) &&
           reader.End();
}

}  // namespace r6600
