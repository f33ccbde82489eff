/*
 * Turns a bearing's geometry, or the factors typed in for it, into fault factors, and stores,
 * reloads and compares bearing records. The name lives in a fixed array whose last unit is kept
 * for the terminator; GetNameLength feeds both the chunk size and the stored byte length, so the
 * two agree. A channel's record wraps the bearing's chunk in its own, and SetNamed, SetGeometry
 * and Clear change option and bearing together. Both Read methods first reset the object, so a
 * failed read leaves defaults mixed with the fields read so far, not the earlier values.
 */
#include "params/bearing_definition.h"

#include <cmath>
#include <span>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/ret.h"
#include "core/stream.h"
#include "params/record_chunks.h"

namespace r6600 {

namespace {

constexpr double kDegreesToRadians = 3.141592653589793 / 180.0;
constexpr int32_t kMaxNameUnits = BearingDefinition::kNameUnits - 1;

// These units are the first half of a UTF-16 pair; a name that ends in one has lost its second
// half.
bool is_high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// A plain read of the name's bytes, which belong to the enclosing chunk's fields: an end of
// data is a record cut short.
bool read_name_bytes(Stream& stream, void* data, int32_t count) {
    // A count of zero or less succeeds without touching the stream.
    if (count <= 0 || stream.Read(data, count))
        return true;
    if (stream.lastError == Eof)
        stream.lastError = StructSizeError;
    return false;
}

}  // namespace

const BearingDefinition& default_bearing_definition() {
    // Built at the first call and shared from then on; callers that need to change it must copy
    // it.
    static const BearingDefinition kDefault;
    return kDefault;
}

int32_t BearingDefinition::GetEffectiveKind() const {
    // The default bearing has n = d = D = 1, so it yields its stored kind; 2 needs all eight
    // values to be zero. A NaN differs from 0.0 and so counts as a value.
    const double values[] = {rollingElements, elementDiameter, pitchDiameter, contactAngle,
                             userFtf,         userBsf,         userBpfo,      userBpfi};
    for (double value : values)
        if (value != 0.0)
            return kind;
    return 2;
}

double BearingDefinition::GetFtfFactor(bool outerRaceRotates) const {
    if (UsesUserFactors())
        return userFtf;
    // With d = 10, D = 50 and angle 0, r is 0.2: the cage factor is 0.6 when the outer race
    // rotates and 0.4 when the inner one does.
    const double r = elementDiameter / pitchDiameter * std::cos(contactAngle * kDegreesToRadians);
    return outerRaceRotates ? (1.0 + r) / 2.0 : (1.0 - r) / 2.0;
}

double BearingDefinition::GetBsfFactor() const {
    if (UsesUserFactors())
        return userBsf;
    const double r = elementDiameter / pitchDiameter * std::cos(contactAngle * kDegreesToRadians);
    // For d = 10, D = 50 and angle 0 this is 50 / 20 x (1 - 0.04) = 2.4.
    return pitchDiameter / (2.0 * elementDiameter) * (1.0 - r * r);
}

double BearingDefinition::GetBpfoFactor() const {
    if (UsesUserFactors())
        return userBpfo;
    const double r = elementDiameter / pitchDiameter * std::cos(contactAngle * kDegreesToRadians);
    // Eight elements with r = 0.2 give 4 x 0.8 = 3.2 here and 4 x 1.2 = 4.8 in GetBpfiFactor; the
    // two geometric factors add up to n.
    return rollingElements / 2.0 * (1.0 - r);
}

double BearingDefinition::GetBpfiFactor() const {
    if (UsesUserFactors())
        return userBpfi;
    const double r = elementDiameter / pitchDiameter * std::cos(contactAngle * kDegreesToRadians);
    return rollingElements / 2.0 * (1.0 + r);
}

std::wstring BearingDefinition::GetName() const {
    return fixed_wstring_text(name);
}

void BearingDefinition::SetName(std::wstring_view text) {
    // The span leaves out the last unit, so the text cannot take the place of the terminator set
    // below.
    set_fixed_wstring(std::span<char16_t>(name.data(), kMaxNameUnits), text);
    name[kMaxNameUnits] = u'\0';
}

int32_t BearingDefinition::GetNameLength() const {
    // Counting over 63 units bounds the result even if the array holds no terminator, which keeps
    // the serialized size at 206 bytes or less.
    return static_cast<int32_t>(
        fixed_wstring_length(std::span<const char16_t>(name.data(), kMaxNameUnits)));
}

bool BearingDefinition::Write(Stream& stream) const {
    const int32_t length = GetNameLength();
    ChunkWriter writer;
    // The size must be known before the fields are written. A name of four units gives a chunk
    // size of 88 and a byte length of 8; the terminator is not stored.
    if (!writer.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) ||
        !writer.WriteInt32(kind) || !writer.WriteInt32(2 * length))
        return false;
    for (int32_t i = 0; i < length; ++i) {
        if (!writer.WriteUInt16(name[static_cast<size_t>(i)]))
            return false;
    }
    return writer.WriteDouble(rollingElements) && writer.WriteDouble(elementDiameter) &&
           writer.WriteDouble(pitchDiameter) && writer.WriteDouble(contactAngle) &&
           writer.WriteDouble(userFtf) && writer.WriteDouble(userBsf) &&
           writer.WriteDouble(userBpfo) && writer.WriteDouble(userBpfi) &&
           writer.WriteInt32(flags) && writer.End();
}

bool BearingDefinition::Read(Stream& stream) {
    *this = default_bearing_definition();
    ChunkReader reader;
    if (!reader.Begin(stream) || !reader.ReadInt32(kind))
        return false;
    int32_t byteLength = 0;
    if (!reader.ReadInt32(byteLength))
        return false;
    if (byteLength >= 2) {
        // A longer name was never written; keep what fits and pass over the rest, so that
        // the fields after it stay in place and the chunk's end check judges the record.
        const bool cut = byteLength >= 2 * BearingDefinition::kNameUnits;
        // A stored length of 200 bytes gives 63 units: 126 bytes are read and the other 74 are
        // skipped below. The limit also keeps the read within the local buffer.
        const int32_t units = cut ? kMaxNameUnits : byteLength / 2;
        uint8_t bytes[2 * kMaxNameUnits];
        if (!read_name_bytes(stream, bytes, 2 * units))
            return false;
        // Joining low and high byte by hand keeps the stored little-endian order on any host:
        // 0x41, 0x00 becomes 0x0041.
        for (int32_t i = 0; i < units; ++i)
            name[static_cast<size_t>(i)] =
                static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        name[static_cast<size_t>(units)] = u'\0';
        if (cut) {
            if (is_high_surrogate(name[kMaxNameUnits - 1]))
                name[kMaxNameUnits - 1] = u'\0';
            if (!stream.SeekCur(int64_t{byteLength} - 2 * units)) {
                if (stream.lastError == Eof)
                    stream.lastError = StructSizeError;
                return false;
            }
        }
    }
    return reader.ReadDouble(rollingElements) && reader.ReadDouble(elementDiameter) &&
           reader.ReadDouble(pitchDiameter) && reader.ReadDouble(contactAngle) &&
           reader.ReadDouble(userFtf) && reader.ReadDouble(userBsf) &&
           reader.ReadDouble(userBpfo) && reader.ReadDouble(userBpfi) && reader.ReadInt32(flags) &&
           reader.End();
}

bool BearingDefinition::Equals(const BearingDefinition& other) const {
    if (kind != other.kind)
        return false;
    // Stops at the shared terminator, so units left behind it by an earlier, longer name do not
    // make equal names differ.
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != other.name[i])
            return false;
        if (name[i] == u'\0')
            break;
    }
    return compare_double(rollingElements, other.rollingElements) &&
           compare_double(elementDiameter, other.elementDiameter) &&
           compare_double(pitchDiameter, other.pitchDiameter) &&
           compare_double(contactAngle, other.contactAngle) &&
           compare_double(userFtf, other.userFtf) && compare_double(userBsf, other.userBsf) &&
           compare_double(userBpfo, other.userBpfo) && compare_double(userBpfi, other.userBpfi) &&
           flags == other.flags;
}

bool ChannelBearing::Equals(const ChannelBearing& other) const {
    // Compares stored values, not their meaning: flags 0 and 2 differ although both stand for a
    // rotating inner race, and the bearings count even under option 2.
    return bearingOption == other.bearingOption && outerRaceRotates == other.outerRaceRotates &&
           bearing.Equals(other.bearing);
}

bool ChannelBearing::IsSameSelection(const ChannelBearing& other) const {
    if (bearingOption != other.bearingOption)
        return false;
    // Two channels with option 1 are the same selection even if their diameters differ; Equals
    // tells them apart.
    return bearingOption != kOptionNamed || bearing.GetName() == other.bearing.GetName();
}

void ChannelBearing::SetNamed(const BearingDefinition* named) {
    if (named == nullptr || named->GetNameLength() == 0) {
        Clear();
        return;
    }
    bearing = *named;
    bearingOption = kOptionNamed;
}

void ChannelBearing::SetGeometry(const BearingDefinition* geometry) {
    if (geometry == nullptr) {
        Clear();
        return;
    }
    // Copying field by field is what keeps the name. Clearing flags matters as much as the
    // geometry, because bit 0 would make the factor functions return the user values.
    bearingOption = kOptionGeometry;
    bearing.rollingElements = geometry->rollingElements;
    bearing.elementDiameter = geometry->elementDiameter;
    bearing.pitchDiameter = geometry->pitchDiameter;
    bearing.contactAngle = geometry->contactAngle;
    bearing.kind = 0;
    bearing.flags = 0;
    bearing.userFtf = 0.0;
    bearing.userBsf = 0.0;
    bearing.userBpfo = 0.0;
    bearing.userBpfi = 0.0;
}

// Leaves outerRaceRotates as it was, so the race setting survives a change of bearing.
void ChannelBearing::Clear() {
    bearingOption = kOptionNone;
    bearing = default_bearing_definition();
}

bool ChannelBearing::Write(Stream& stream) const {
    ChunkWriter writer;
    // The 6 bytes on top of the bearing's size are the wrapper's own size field and the two single
    // bytes.
    return writer.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) &&
           writer.WriteByte(bearingOption) && writer.WriteByte(outerRaceRotates) &&
           bearing.Write(stream) && writer.End();
}

bool ChannelBearing::Read(Stream& stream) {
    *this = ChannelBearing();
    ChunkReader reader;
    if (!reader.Begin(stream) || !reader.ReadByte(bearingOption) ||
        !reader.ReadByte(outerRaceRotates))
        return false;
    bool inside = false;
    if (!chunk_position_inside(reader, inside))
        return false;
    // A chunk that ends after the two bytes keeps the default bearing.
    if (inside && !nested_read_result(stream, bearing.Read(stream)))
        return false;
    return reader.End();
}

}  // namespace r6600
