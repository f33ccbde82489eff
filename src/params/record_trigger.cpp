#include "params/record_trigger.h"

#include "core/chunk.h"

namespace r6600 {

bool RecordTrigger::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, kSerializedSize) && writer.WriteFloat(length) &&
           writer.WriteEnum(startKind) && writer.WriteFloat(level) && writer.WriteByte(channel) &&
           writer.WriteFloat(pretrigger) && writer.WriteInt32(extra1) &&
           writer.WriteInt32(extra2) && writer.End();
}

bool RecordTrigger::Read(Stream& stream) {
    *this = RecordTrigger();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadFloat(length) && reader.ReadEnum(startKind) &&
           reader.ReadFloat(level) && reader.ReadByte(channel) && reader.ReadFloat(pretrigger) &&
           reader.ReadInt32(extra1) && reader.ReadInt32(extra2) && reader.End();
}

}  // namespace r6600
