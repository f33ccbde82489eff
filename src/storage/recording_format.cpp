/*
 * Describes how a recording was acquired and converts between its frames, samples and time,
 * counted in ticks of 100 ns. Frame duration follows from block length and sample rate alone, and
 * the conversions return 0 for a rate that is not positive instead of dividing by it. Writing and
 * reading share one field order, which is the file layout. Reading starts from a shared default
 * format that carries the program's start time, while a newly constructed format takes the current
 * time.
 */
#include "storage/recording_format.h"

#include <cmath>

#include "core/chunk.h"
#include "core/static_defaults.h"
#include "params/block_header.h"
#include "params/record_chunks.h"

namespace r6600 {

namespace {

// Covers the whole chunk except the AC, DC and tacho sensor records, whose sizes GetSerializedSize
// adds. A plain field added to Write needs its bytes added here.
constexpr int32_t kFixedFormatBytes = 106;
constexpr int32_t kMaxBlockLength = 1048576;
constexpr int32_t kBoardHeaderBytes = 16;

// Reads a nested record as a field: only while the reader stands inside its chunk.
template <typename ReadFn>
bool read_nested_field(ChunkReader& reader, Stream& stream, ReadFn read) {
    bool inside = false;
    if (!chunk_position_inside(reader, inside))
        return false;
    // Not an error: a record the chunk does not reach keeps the default that Read put there.
    if (!inside)
        return true;
    return nested_read_result(stream, read());
}

}  // namespace

// The clock is read at each construction, so two new formats can differ in startTime.
RecordingFormat::RecordingFormat() {
    local_time_now_bias(startTime, biasMinutes);
    acSensors.fill(default_ac_sensor_settings());
    dcSensors.fill(default_dc_sensor_settings());
    tacho = default_tacho_sensor_settings();
}

int32_t RecordingFormat::GetChannelCount() const {
    int32_t n = 0;
    // Any nonzero flag counts as one channel: flags 1 and 2 give 2, not 3.
    for (uint8_t f : selection.acEnabled)
        n += f != 0 ? 1 : 0;
    return n;
}

int32_t RecordingFormat::GetDcChannelCount() const {
    int32_t n = 0;
    for (uint8_t f : selection.dcEnabled)
        n += f != 0 ? 1 : 0;
    return n;
}

bool RecordingFormat::IsAcEnabled(int32_t n) const {
    // The range test must stay first: a negative n cast to size_t would index far outside the
    // array.
    return n >= 0 && n < 4 && selection.acEnabled[static_cast<size_t>(n)] != 0;
}

bool RecordingFormat::IsDcEnabled(int32_t n) const {
    return n >= 0 && n < 4 && selection.dcEnabled[static_cast<size_t>(n)] != 0;
}

// Read takes the block length and header size as the file has them, so this test belongs before
// any frame size computed from them. Both ends of each range are accepted.
bool RecordingFormat::HasPlausibleFrame() const {
    return blockLength >= 1 && blockLength <= kMaxBlockLength && frameHeaderBytes >= 0 &&
           frameHeaderBytes <= kBoardHeaderBytes;
}

uint64_t RecordingFormat::GetFrameTicks() const {
    if (selection.sampleRate <= 0 || blockLength <= 0)
        return 0;
    // Widening first leaves room for any int32 block length, and multiplying before dividing keeps
    // the fraction: 1024 at 65536 Hz gives 1250000 ticks.
    return static_cast<uint64_t>(blockLength) * 8u * 10000000u /
           static_cast<uint64_t>(selection.sampleRate);
}

uint32_t RecordingFormat::SecondsToFrames(double seconds) const {
    // Written as a negated comparison so that NaN is rejected too; seconds <= 0.0 would let it
    // through.
    if (selection.sampleRate <= 0 || blockLength <= 0 || !(seconds > 0.0))
        return 0;
    const double frames = seconds * selection.sampleRate / (static_cast<double>(blockLength) * 8);
    // Only whole frames count: 1.3 s at 65536 Hz with block length 1024 is 10.4 frames and returns
    // 10. The limit comes before the cast because converting an out-of-range double is undefined;
    // infinity ends here as well.
    return frames >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(frames);
}

int32_t RecordingFormat::GetSerializedSize() const {
    int32_t size = kFixedFormatBytes + TachoSensorSettings::GetSerializedSize();
    for (const AcSensorSettings& s : acSensors)
        size += s.GetSerializedSize();
    for (const DcSensorSettings& s : dcSensors)
        size += s.GetSerializedSize();
    return size;
}

// Start time and bias take part, so two recordings with the same settings but different start
// times are unequal.
bool RecordingFormat::Equals(const RecordingFormat& other) const {
    if (!selection.Equals(other.selection) || formatWord != other.formatWord ||
        blockLength != other.blockLength || frameHeaderBytes != other.frameHeaderBytes ||
        tachoDelay != other.tachoDelay || startTime != other.startTime ||
        channelOrder != other.channelOrder || !tacho.Equals(other.tacho) ||
        acFactors != other.acFactors || extraFactors != other.extraFactors ||
        biasMinutes != other.biasMinutes)
        return false;
    for (size_t i = 0; i < 4; ++i)
        if (!acSensors[i].Equals(other.acSensors[i]) || !dcSensors[i].Equals(other.dcSensors[i]))
            return false;
    return true;
}

bool RecordingFormat::Write(Stream& stream) const {
    ChunkWriter w;
    BoardChannelSelection sel = selection;
    TachoSensorSettings t = tacho;
    bool ok = w.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) && sel.Write(stream) &&
              w.WriteInt32(formatWord) && w.WriteInt32(blockLength) &&
              w.WriteInt32(frameHeaderBytes) && w.WriteInt32(tachoDelay) &&
              w.WriteUInt64(startTime);
    for (int32_t v : channelOrder)
        ok = ok && w.WriteInt32(v);
    for (const AcSensorSettings& s : acSensors)
        ok = ok && s.Write(stream);
    for (const DcSensorSettings& s : dcSensors)
        ok = ok && s.Write(stream);
    ok = ok && t.Write(stream);
    for (float v : acFactors)
        ok = ok && w.WriteFloat(v);
    for (float v : extraFactors)
        ok = ok && w.WriteFloat(v);
    return ok && w.WriteInt32(biasMinutes) && w.End();
}

// After a failure the object holds a mix of defaults and fields already read, not its former
// contents.
bool RecordingFormat::Read(Stream& stream) {
    *this = default_recording_format();
    ChunkReader r;
    bool ok = r.Begin(stream) &&
              read_nested_field(r, stream, [&] { return selection.Read(stream); }) &&
              r.ReadInt32(formatWord) && r.ReadInt32(blockLength) &&
              r.ReadInt32(frameHeaderBytes) && r.ReadInt32(tachoDelay) && r.ReadUInt64(startTime);
    for (int32_t& v : channelOrder)
        ok = ok && r.ReadInt32(v);
    for (AcSensorSettings& s : acSensors)
        ok = ok && read_nested_field(r, stream, [&] { return s.Read(stream); });
    for (DcSensorSettings& s : dcSensors)
        ok = ok && read_nested_field(r, stream, [&] { return s.Read(stream); });
    ok = ok && read_nested_field(r, stream, [&] { return tacho.Read(stream); });
    for (float& v : acFactors)
        ok = ok && r.ReadFloat(v);
    for (float& v : extraFactors)
        ok = ok && r.ReadFloat(v);
    return ok && r.ReadInt32(biasMinutes) && r.End();
}

const RecordingFormat& default_recording_format() {
    static const RecordingFormat format = [] {
        RecordingFormat f;
        // Replaces the time taken by the constructor, so the default does not depend on when this
        // function is first called.
        f.startTime = program_start_time().localTime;
        f.biasMinutes = program_start_time().biasMinutes;
        return f;
    }();
    return format;
}

int64_t minutes_to_ticks(double minutes) {
    // Drops the fraction of a second: 0.5417 minutes is 32.502 s and gives 320000000 ticks. NaN
    // and infinity survive trunc and give 0 below.
    const double seconds = std::trunc(minutes * 60.0);
    if (!std::isfinite(seconds))
        return 0;
    return static_cast<int64_t>(seconds) * 10000000;
}

int64_t ticks_for_samples(int64_t samples, int32_t rate) {
    if (rate <= 0)
        return 0;
    // Multiplying first matters: 100 samples at 48000 Hz give 20833 ticks, while dividing first
    // would give 0.
    return samples * 10000000 / rate;
}

bool check_board_frame_header(const uint8_t* frame, int64_t frameBytes) {
    // A negative length would turn into a huge size_t in the cast below.
    if (frameBytes < 0)
        return false;
    return block_header_at_start_only(frame, static_cast<std::size_t>(frameBytes));
}

bool equal_int_arrays(const int32_t* a, const int32_t* b, int32_t count) {
    // Two null pointers are equal only for a count of 0; null against non-null is unequal even
    // then.
    if (a == nullptr || b == nullptr)
        return a == b && count == 0;
    for (int32_t i = 0; i < count; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool equal_float_arrays(const float* a, const float* b, int32_t count) {
    if (a == nullptr || b == nullptr)
        return a == b && count == 0;
    for (int32_t i = 0; i < count; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

}  // namespace r6600
