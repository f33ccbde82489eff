/*
 * Stores one channel byte as a size-prefixed chunk and loads it again; Read resets to channel 0
 * first, so a chunk without the byte yields 0.
 */
#include "params/balancing_plane.h"

#include "core/chunk.h"

namespace r6600 {

bool BalancingPlane::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, kSerializedSize) && writer.WriteByte(channel) && writer.End();
}

bool BalancingPlane::Read(Stream& stream) {
    *this = BalancingPlane();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadByte(channel) && reader.End();
}

}  // namespace r6600
