#include "params/board_channel_selection.h"

#include "core/chunk.h"

namespace r6600 {

bool BoardChannelSelection::Write(Stream& stream) {
    acCount = 4;
    dcCount = 4;
    tachoCount = 1;
    ChunkWriter writer;
    if (!writer.Begin(stream, kSerializedSize) || !writer.WriteInt32(sampleRate) ||
        !writer.WriteByte(mode) || !writer.WriteInt32(acCount) || !writer.WriteInt32(dcCount) ||
        !writer.WriteInt32(tachoCount))
        return false;
    for (uint8_t flag : acEnabled)
        if (!writer.WriteByte(flag))
            return false;
    for (uint8_t flag : dcEnabled)
        if (!writer.WriteByte(flag))
            return false;
    return writer.WriteByte(tachoEnabled) && writer.WriteInt32(board) && writer.End();
}

bool BoardChannelSelection::Read(Stream& stream) {
    *this = BoardChannelSelection();
    ChunkReader reader;
    if (!reader.Begin(stream) || !reader.ReadInt32(sampleRate) || !reader.ReadByte(mode) ||
        !reader.ReadInt32(acCount) || !reader.ReadInt32(dcCount) || !reader.ReadInt32(tachoCount))
        return false;
    for (uint8_t& flag : acEnabled)
        if (!reader.ReadByte(flag))
            return false;
    for (uint8_t& flag : dcEnabled)
        if (!reader.ReadByte(flag))
            return false;
    return reader.ReadByte(tachoEnabled) && reader.ReadInt32(board) && reader.End();
}

}  // namespace r6600
