/*
 * Saves and restores the project's info record as one chunk; Write and Read take the fields in the
 * same order, which is the stored layout.
 */
#include "params/project_info.h"

#include "core/chunk.h"

namespace r6600 {

const ProjectInfo& default_project_info() {
    static const ProjectInfo kDefault;
    return kDefault;
}

// The stamp stays in savedAt even when the stream then fails.
bool ProjectInfo::Write(Stream& stream) {
    local_time_now(savedAt);
    ChunkWriter writer;
    return writer.Begin(stream, kSerializedSize) && writer.WriteByte(flags) &&
           writer.WriteInt32(value) && writer.WriteUInt64(savedAt) && writer.End();
}

bool ProjectInfo::Read(Stream& stream) {
    *this = default_project_info();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadByte(flags) && reader.ReadInt32(value) &&
           reader.ReadUInt64(savedAt) && reader.End();
}

}  // namespace r6600
