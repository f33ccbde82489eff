#include "storage/flag_pair.h"

#include "core/chunk.h"

namespace r6600 {

bool FlagPair::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, kSerializedSize) && writer.WriteByte(first) &&
           writer.WriteByte(second) && writer.End();
}

bool FlagPair::Read(Stream& stream) {
    *this = FlagPair();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadByte(first) && reader.ReadByte(second) &&
           reader.End();
}

}  // namespace r6600
