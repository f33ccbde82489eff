/*
 * Stores, loads and compares a relay definition as one size-prefixed chunk. Write and Read pass
 * through the fields in the same order, so a new field has to go into both at the same place, and
 * into GetSerializedSize and Equals.
 */
#include "storage/relay_definition.h"

#include "core/chunk.h"
#include "core/stream.h"

namespace r6600 {

int32_t RelayDefinition::GetSerializedSize() const {
    // Six int32 (the chunk size included) and the hold byte make 25. A name of two UTF-16 units
    // adds 4 + 4, giving 33.
    return 25 + static_cast<int32_t>(wstring_chunk_size(name));
}

bool RelayDefinition::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) &&
           writer.WriteInt32(relayNumber) && writer.WriteInt32(alarmDelay) &&
           writer.WriteInt32(dealarmDelay) && writer.WriteByte(hold) && writer.WriteInt32(mode) &&
           writer.WriteInt32(polarity) && writer.WriteWString(name) && writer.End();
}

bool RelayDefinition::Read(Stream& stream) {
    *this = RelayDefinition();
    ChunkReader reader;
    if (!reader.Begin(stream))
        return false;
    const bool ok = reader.ReadInt32(relayNumber) && reader.ReadInt32(alarmDelay) &&
                    reader.ReadInt32(dealarmDelay) && reader.ReadByte(hold) &&
                    reader.ReadInt32(mode) && reader.ReadInt32(polarity) &&
                    reader.ReadWString(name) && reader.End();
    // Only Eof is translated; any other error code stays as it was set. The fields read before the
    // failure keep their new values.
    if (!ok && stream.lastError == Eof)
        stream.lastError = StructSizeError;  // the chunk promised more than the data holds
    return ok;
}

bool RelayDefinition::Equals(const RelayDefinition& other) const {
    return relayNumber == other.relayNumber && alarmDelay == other.alarmDelay &&
           dealarmDelay == other.dealarmDelay && hold == other.hold && mode == other.mode &&
           polarity == other.polarity && name == other.name;
}

}  // namespace r6600
