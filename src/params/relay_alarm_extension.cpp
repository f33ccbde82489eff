/*
 * Stores, loads and compares the relay entries and limit values of a measurement item. The
 * extension handles the outer chunk and the entry count itself, then passes the same stream to the
 * entries and last to the limits, which open nested chunks of their own. Sizes are declared before
 * the content, so the size constants, the writers and the readers must change together. Read
 * resets its object first and fills it in place, so a failed read leaves it partly filled.
 */
#include "params/relay_alarm_extension.h"

#include <algorithm>
#include <cfloat>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/ret.h"
#include "core/stream.h"
#include "params/record_chunks.h"

namespace r6600 {

namespace {

// Chunk size, entry count and limits chunk: 4 + 4 + 36 = 44 bytes, the whole size of an extension
// without entries.
constexpr int32_t kFixedExtensionSize = 4 + 4 + RelayAlarmLimits::kSerializedSize;
// The largest count whose total still fits the int32 chunk size: (2147483647 - 44) / 13 =
// 165191046.
constexpr size_t kMaxEntries =
    static_cast<size_t>((INT32_MAX - kFixedExtensionSize) / RelayAlarmEntry::kSerializedSize);

}  // namespace

bool RelayAlarmEntry::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, kSerializedSize) && writer.WriteInt32(relayNumber) &&
           writer.WriteByte(entryFlag) && writer.WriteBytes(enable.data(), 4) && writer.End();
}

bool RelayAlarmEntry::Read(Stream& stream) {
    *this = RelayAlarmEntry();
    ChunkReader reader;
    if (!reader.Begin(stream) || !reader.ReadInt32(relayNumber) || !reader.ReadByte(entryFlag))
        return false;
    for (uint8_t& byte : enable) {
        if (!reader.ReadByte(byte))
            return false;
    }
    return reader.End();
}

bool RelayAlarmEntry::Equals(const RelayAlarmEntry& other) const {
    return relayNumber == other.relayNumber && entryFlag == other.entryFlag &&
           enable == other.enable;
}

bool RelayAlarmLimits::Write(Stream& stream) const {
    ChunkWriter writer;
    if (!writer.Begin(stream, kSerializedSize))
        return false;
    for (double limit : limits) {
        if (!writer.WriteDouble(limit))
            return false;
    }
    return writer.End();
}

bool RelayAlarmLimits::Read(Stream& stream) {
    *this = RelayAlarmLimits();
    ChunkReader reader;
    if (!reader.Begin(stream))
        return false;
    for (double& limit : limits) {
        if (!reader.ReadDouble(limit))
            return false;
    }
    return reader.End();
}

bool RelayAlarmLimits::Equals(const RelayAlarmLimits& other) const {
    for (size_t i = 0; i < limits.size(); ++i) {
        if (!compare_double(limits[i], other.limits[i]))
            return false;
    }
    return true;
}

bool RelayAlarmLimits::IsEmpty() const {
    // A NaN fails this comparison and so counts as no limit, while the 0.0 of default-constructed
    // limits counts as a real one.
    for (double limit : limits) {
        if (limit < DBL_MAX)
            return false;
    }
    return true;
}

int32_t RelayAlarmExtension::GetSerializedSize() const {
    return kFixedExtensionSize +
           RelayAlarmEntry::kSerializedSize * static_cast<int32_t>(entries.size());
}

bool RelayAlarmExtension::Write(Stream& stream) const {
    // Must come before GetSerializedSize, whose int32 arithmetic would overflow beyond this count.
    if (entries.size() > kMaxEntries) {
        stream.lastError = InvalidArgument;
        return false;
    }
    ChunkWriter writer;
    if (!writer.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) ||
        !writer.WriteInt32(static_cast<int32_t>(entries.size())))
        return false;
    // Each entry puts a complete 13-byte chunk inside the outer one: two entries make the declared
    // size 44 + 26 = 70.
    for (const RelayAlarmEntry& entry : entries) {
        if (!entry.Write(stream))
            return false;
    }
    return limits.Write(stream) && writer.End();
}

bool RelayAlarmExtension::Read(Stream& stream) {
    *this = RelayAlarmExtension();
    ChunkReader reader;
    int32_t count = 0;
    if (!reader.Begin(stream) || !reader.ReadInt32(count))
        return false;
    // Taken after the count, so that the bytes left cover just the entries and the limits.
    const int64_t position = stream.Tell();
    if (position < 0) {
        stream.lastError = Ret::Read;
        return false;
    }
    // The chunk's end is a size read from outside and may lie far beyond the data: entries
    // inside the chunk must also fit in the data before room is made for them.
    const int64_t left = std::min(reader.GetEnd(), stream.GetSize()) - position;
    // The product is formed in 64 bits because a large count times 13 overflows an int32. With 100
    // bytes left, a count of 300 needs 3900 and is refused, while 200 needs 2600 but passes
    // because it is within the 256 default entries.
    if (count < 0 ||
        (int64_t{count} * RelayAlarmEntry::kSerializedSize > left && count > kMaxDefaultEntries)) {
        stream.lastError = StructSizeError;
        return false;
    }
    entries.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        RelayAlarmEntry entry;
        bool inside = false;
        if (!chunk_position_inside(reader, inside))
            return false;
        // An entry that starts beyond the chunk's end is not read and keeps its defaults, but is
        // still added, so the list ends up with exactly count entries.
        if (inside && !nested_read_result(stream, entry.Read(stream)))
            return false;
        entries.push_back(entry);
    }
    bool inside = false;
    if (!chunk_position_inside(reader, inside))
        return false;
    if (inside && !nested_read_result(stream, limits.Read(stream)))
        return false;
    return reader.End();
}

bool RelayAlarmExtension::Equals(const RelayAlarmExtension& other) const {
    if (entries.size() != other.entries.size() || !limits.Equals(other.limits))
        return false;
    // Entries are compared by position, so the same relays in another order are not equal.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].Equals(other.entries[i]))
            return false;
    }
    return true;
}

}  // namespace r6600
