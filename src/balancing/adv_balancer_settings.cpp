/*
 * Holds the settings of an advanced balancing job: brings its lists to the right lengths, compares
 * two records, answers how trial weights are handled, exchanges defaults with the classic setup
 * and stores the record as one chunk. Write announces the length from GetSerializedSize before any
 * field, so the two must agree to the byte. Read takes the fields in the order Write puts them and
 * builds a separate record, which replaces this one only when all of it was accepted. Neither
 * calls Normalize, so list lengths are stored and loaded as they are.
 */
#include "balancing/adv_balancer_settings.h"

#include <algorithm>
#include <limits>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/stream.h"
#include "params/balancing_setup.h"

namespace r6600 {

namespace {

// Read accepts 1 to 8 for planes and for points alike.
constexpr int32_t kMaxPlanesOrPoints = 8;
// The fixed part of the chunk: size, planes, points, three list counts, detection,
// measMode, averages, resolution, sampling (int32) and phaseConvention (byte).
constexpr int64_t kFixedChunkBytes = 45;

// Existing entries stay and only added ones get the fill value; a shorter count drops the tail.
// The max keeps a negative count from turning into a huge size_t.
template <typename T>
void resize_to(std::vector<T>& list, int32_t count, T fill) {
    list.resize(static_cast<size_t>(std::max(count, 0)), fill);
}

// Bytes from the stream's position to the chunk's end (or the data's end when earlier);
// -1 when a position cannot be taken.
int64_t bytes_left_in(const ChunkReader& reader) {
    Stream* stream = reader.GetStream();
    const int64_t position = stream->Tell();
    const int64_t size = stream->GetSize();
    if (position < 0 || size < 0)
        return -1;
    // Can be negative when the position is already past the end; read_list refuses that just like
    // -1.
    return std::min(reader.GetEnd(), size) - position;
}

// A list stored as an int32 count and its entries of entryBytes each. A count beyond the
// chunk keeps the list (its default); one that is negative or announces more entries than
// the chunk holds is refused with 20 before anything is allocated.
template <typename T, typename ReadEntry>
bool read_list(ChunkReader& reader, std::vector<T>& list, int64_t entryBytes,
               ReadEntry read_entry) {
    const int64_t position = reader.GetStream()->Tell();
    if (position >= reader.GetEnd())
        return true;  // an older, shorter chunk: the list keeps its default
    if (position < 0) {
        reader.GetStream()->lastError = Ret::Read;
        return false;
    }
    int32_t count = 0;
    if (!reader.ReadInt32(count))
        return false;
    const int64_t left = bytes_left_in(reader);
    // Taken after the count was read, so its own four bytes are not in `left`. With 10 bytes left
    // and 4 per entry, a count of 2 passes (8) and 3 is refused (12). The 64-bit product cannot
    // overflow for an int32 count.
    if (count < 0 || left < 0 || static_cast<int64_t>(count) * entryBytes > left) {
        reader.GetStream()->lastError = StructSizeError;
        return false;
    }
    // Replaces the default entries, so a stored count of 0 gives an empty list, unlike a missing
    // count, which keeps the default.
    list.assign(static_cast<size_t>(count), T{});
    for (T& entry : list) {
        if (!read_entry(entry))
            return false;
    }
    return true;
}

}  // namespace

// Compares fields, not scales: a unit that differs only in its user text counts as another unit
// and sends ApplyUnits into its conversion step.
bool same_unit_fields(const Unit& a, const Unit& b) {
    return a.GetType() == b.GetType() && a.GetPrefix() == b.GetPrefix() &&
           a.GetUserText() == b.GetUserText() && a.GetCodePage() == b.GetCodePage();
}

void AdvBalancerSettings::Normalize() {
    // Must come first, since the channel list is sized from the raised count. With planes 3,
    // points 1 and channels {5}, points becomes 3 and channels {5, 0, 0}.
    points = std::max(points, planes);
    resize_to(channels, points, int32_t{0});
    resize_to(removeTrialWeight, planes, uint8_t{1});
    resize_to(keepTrialWeightTemporarily, planes, uint8_t{0});
}

// The channel lists must also match in length, so a normalized record can differ from the same one
// before Normalize.
bool AdvBalancerSettings::Differs(const AdvBalancerSettings& o) const {
    return !(planes == o.planes && points == o.points && channels == o.channels &&
             same_unit_fields(vibrationUnit, o.vibrationUnit) && detection == o.detection &&
             same_unit_fields(massUnit, o.massUnit) && same_unit_fields(speedUnit, o.speedUnit) &&
             measMode == o.measMode && averages == o.averages && resolution == o.resolution &&
             bytes_equal(removeTrialWeight, o.removeTrialWeight) &&
             phaseConvention == o.phaseConvention &&
             bytes_equal(keepTrialWeightTemporarily, o.keepTrialWeightTemporarily) &&
             sampling == o.sampling);
}

// An index outside the list counts as not kept, which matches the fill value 1 that Normalize
// gives new planes.
bool AdvBalancerSettings::IsTrialWeightKept(int32_t k) const {
    return k >= 0 && static_cast<size_t>(k) < removeTrialWeight.size() &&
           removeTrialWeight[static_cast<size_t>(k)] == 0;
}

bool AdvBalancerSettings::IsTrialWeightMountedNext(int32_t k) const {
    if (IsTrialWeightKept(k))
        return true;
    // The last plane is left out because no trial run follows its own. With two planes, both
    // weights marked as removed and both temporary flags set, the answer is true for k = 0 and
    // false for k = 1.
    return k >= 0 && k < planes - 1 && static_cast<size_t>(k) < keepTrialWeightTemporarily.size() &&
           keepTrialWeightTemporarily[static_cast<size_t>(k)] != 0;
}

// Overwrites just these six fields; the rest of the setup passed in stays as the caller had it.
void AdvBalancerSettings::ToBalancingSetup(BalancingSetup& setup) const {
    setup.vibrationUnit = vibrationUnit;
    setup.detection = detection;
    setup.speedUnit = speedUnit;
    setup.massUnit = massUnit;
    setup.angleAgainstRotation = phaseConvention;
    setup.sampling = sampling;
}

// The mirror of ToBalancingSetup; planes, points, channels, trial weight lists, averages and
// resolution are left alone. A field added to one of the two belongs in the other as well.
void AdvBalancerSettings::FromBalancingSetup(const BalancingSetup& setup) {
    vibrationUnit = setup.vibrationUnit;
    detection = setup.detection;
    speedUnit = setup.speedUnit;
    massUnit = setup.massUnit;
    phaseConvention = setup.angleAgainstRotation;
    sampling = setup.sampling;
}

// Counts the real list lengths, not planes and points, because Write stores the lists as they are.
// The default record takes 45 + 3 x 36 + 4 + 1 + 1 = 159 bytes.
int64_t AdvBalancerSettings::GetSerializedSize() const {
    return kFixedChunkBytes + 3 * int64_t{Unit::kSerializedSize} +
           4 * static_cast<int64_t>(channels.size()) +
           static_cast<int64_t>(removeTrialWeight.size()) +
           static_cast<int64_t>(keepTrialWeightTemporarily.size());
}

bool AdvBalancerSettings::Write(Stream& stream) const {
    const int64_t size = GetSerializedSize();
    // Checked before Begin, so nothing is written for an oversized record. It also guarantees that
    // the list lengths below fit their int32 counts.
    if (size > std::numeric_limits<int32_t>::max()) {
        stream.lastError = InvalidArgument;
        return false;
    }
    ChunkWriter w;
    if (!w.Begin(stream, static_cast<uint32_t>(size)) || !w.WriteInt32(planes) ||
        !w.WriteInt32(points) || !w.WriteInt32(static_cast<int32_t>(channels.size())))
        return false;
    for (int32_t channel : channels) {
        if (!w.WriteInt32(channel))
            return false;
    }
    // Units go straight to the stream, between fields that go through the writer, so this sequence
    // is the stored layout. Changing it here without changing Read's chain makes stored jobs
    // unreadable.
    if (!vibrationUnit.Write(stream) || !w.WriteInt32(detection) || !massUnit.Write(stream) ||
        !speedUnit.Write(stream) || !w.WriteInt32(measMode) || !w.WriteInt32(averages) ||
        !w.WriteInt32(resolution) ||
        !w.WriteInt32(static_cast<int32_t>(removeTrialWeight.size())) ||
        !w.WriteBytes(removeTrialWeight.data(), static_cast<int32_t>(removeTrialWeight.size())) ||
        !w.WriteByte(phaseConvention) ||
        !w.WriteInt32(static_cast<int32_t>(keepTrialWeightTemporarily.size())) ||
        !w.WriteBytes(keepTrialWeightTemporarily.data(),
                      static_cast<int32_t>(keepTrialWeightTemporarily.size())) ||
        !w.WriteInt32(sampling))
        return false;
    return w.End();
}

bool AdvBalancerSettings::Read(Stream& stream) {
    // Starts with the defaults, so a list or unit that a shorter chunk lacks keeps its default
    // value instead of what this object held before.
    AdvBalancerSettings s;
    ChunkReader r;
    auto read_int = [&r](int32_t& value) { return r.ReadInt32(value); };
    auto read_byte = [&r](uint8_t& value) { return r.ReadByte(value); };
    // The chain stops at the first failure, leaving the later fields unread. The 4 and 1 given to
    // read_list are the stored bytes per entry and must match what Write puts out.
    bool ok = r.Begin(stream) && r.ReadInt32(s.planes) && r.ReadInt32(s.points) &&
              read_list(r, s.channels, 4, read_int) && read_unit_if_present(r, s.vibrationUnit) &&
              r.ReadInt32(s.detection) && read_unit_if_present(r, s.massUnit) &&
              read_unit_if_present(r, s.speedUnit) && r.ReadInt32(s.measMode) &&
              r.ReadInt32(s.averages) && r.ReadInt32(s.resolution) &&
              read_list(r, s.removeTrialWeight, 1, read_byte) && r.ReadByte(s.phaseConvention) &&
              read_list(r, s.keepTrialWeightTemporarily, 1, read_byte) && r.ReadInt32(s.sampling) &&
              r.End();
    // Lists are sized from these counts, so a job beyond the dialog's range is damaged.
    if (ok && (s.planes < 1 || s.planes > kMaxPlanesOrPoints || s.points < 1 ||
               s.points > kMaxPlanesOrPoints)) {
        // Reached only when the chain succeeded, so an error code set by an earlier failure is not
        // overwritten.
        stream.lastError = StructSizeError;
        ok = false;
    }
    *this = ok ? s : AdvBalancerSettings{};
    return ok;
}

}  // namespace r6600
