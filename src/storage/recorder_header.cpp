/*
 * Stores a recording's header and tail as chunks and builds a current header from the values of an
 * older one. The file functions deal with the path, the version word and the mapping of stream
 * failures to a Ret, while the record methods deal with the chunk itself. Reading and writing must
 * visit the fields in the same order, and each read starts from default values.
 */
#include "storage/recorder_header.h"

#include "core/chunk.h"
#include "core/paths.h"
#include "core/stream_file.h"
#include "params/record_chunks.h"
#include "storage/le_bytes.h"
#include "storage/older_values.h"

namespace r6600 {

namespace {

// A failed position check fails the read. A position no longer inside the chunk counts as success
// and leaves the field as it was, which is how a shorter chunk keeps the defaults.
template <typename ReadFn>
bool read_nested_field(ChunkReader& reader, Stream& stream, ReadFn read) {
    bool inside = false;
    if (!chunk_position_inside(reader, inside))
        return false;
    if (!inside)
        return true;
    return nested_read_result(stream, read());
}

// The error recorded by the stream wins; the fallback covers an operation that failed without
// recording one, which would otherwise be returned as NoError.
Ret stream_ret(const Stream& stream, Ret fallback) {
    return stream.lastError != NoError ? stream.lastError : fallback;
}

}  // namespace

// Copies the shared default format, so default headers agree on the program's start time instead
// of each taking the current time.
RecorderHeader::RecorderHeader() : format(default_recording_format()) {
    // Only the header's own selection gets the tacho; format.selection is a separate object and
    // stays as the default format has it.
    selection.tachoEnabled = 1;
}

bool RecorderHeader::Equals(const RecorderHeader& other) const {
    return selection.Equals(other.selection) && format.Equals(other.format) &&
           trigger.Equals(other.trigger) && startedTrigger.Equals(other.startedTrigger);
}

bool RecorderHeader::Write(Stream& stream) const {
    ChunkWriter w;
    BoardChannelSelection sel = selection;
    // The size is announced before the content: the format's size plus 96 for the rest. A field
    // added here must be counted in GetSerializedSize too.
    return w.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) && sel.Write(stream) &&
           format.Write(stream) && trigger.Write(stream) && startedTrigger.Write(stream) && w.End();
}

// The reset keeps a reused object from holding on to earlier values for records this chunk does
// not reach.
bool RecorderHeader::Read(Stream& stream) {
    *this = default_recorder_header();
    ChunkReader r;
    return r.Begin(stream) &&
           read_nested_field(r, stream, [&] { return selection.Read(stream); }) &&
           read_nested_field(r, stream, [&] { return format.Read(stream); }) &&
           read_nested_field(r, stream, [&] { return trigger.Read(stream); }) &&
           read_nested_field(r, stream, [&] { return startedTrigger.Read(stream); }) && r.End();
}

const RecorderHeader& default_recorder_header() {
    static const RecorderHeader header;
    return header;
}

bool RecorderTail::Write(Stream& stream) const {
    ChunkWriter w;
    bool ok = w.Begin(stream, kSerializedSize) && w.WriteByte(flag);
    for (const auto* group :
         {&reserved1, &reserved2, &reserved3, &acStatus1, &acStatus2, &dcStatus})
        ok = ok && w.WriteBytes(group->data(), 4);
    return ok && w.End();
}

bool RecorderTail::Read(Stream& stream) {
    *this = RecorderTail();
    ChunkReader r;
    bool ok = r.Begin(stream) && r.ReadByte(flag);
    for (auto* group : {&reserved1, &reserved2, &reserved3, &acStatus1, &acStatus2, &dcStatus})
        for (uint8_t& b : *group)
            ok = ok && r.ReadByte(b);
    return ok && r.End();
}

// The header is reset before the file is opened and again after a failed parse, so every error
// return leaves the default header, not a half-read one.
Ret read_recorder_header(std::wstring_view directory, std::wstring_view name,
                         RecorderHeader& header) {
    header = default_recorder_header();
    const std::wstring path = path_join3(directory, name, L"header");
    StreamFile file;
    if (!file.OpenRead(path.c_str()))
        return stream_ret(file, FileDescriptor);
    uint8_t version[4];
    if (!file.Read(version, 4))
        return stream_ret(file, Eof);
    // Only the exact version passes; version 4, for example, gives BadVersion and is not converted
    // here.
    if (load_le<int32_t>(version) != kRecorderHeaderVersion)
        return BadVersion;
    if (!header.Read(file)) {
        const Ret ret = stream_ret(file, Read);
        header = default_recorder_header();
        return ret;
    }
    return NoError;
}

Ret write_recorder_header(std::wstring_view directory, std::wstring_view name,
                          const RecorderHeader& header) {
    const std::wstring path = path_join3(directory, name, L"header");
    StreamFile file;
    if (!file.Create(path.c_str()))
        return stream_ret(file, FileDescriptor);
    uint8_t version[4];
    store_le<int32_t>(version, kRecorderHeaderVersion);
    if (!file.Write(version, 4) || !header.Write(file))
        return stream_ret(file, Write);
    return NoError;
}

bool convert_recorder_header_old(int32_t variant, const OlderRecorderValues& older,
                                 RecorderHeader& header) {
    // Tested before the reset, so an unknown variant leaves the caller's header untouched.
    if (variant < 1 || variant > 3)
        return false;
    header = default_recorder_header();
    RecordingFormat& format = header.format;
    // This refers into the format, so the lines below fill format.selection. The copy into the
    // header's own selection has to come after them.
    BoardChannelSelection& selection = format.selection;
    selection.acCount = 4;
    selection.dcCount = 4;
    selection.tachoCount = 1;
    selection.mode = 0;
    selection.sampleRate = 65536;
    selection.acEnabled = older.acEnabled;
    selection.tachoEnabled = older.tachoEnabled;
    static constexpr float kFirstVariantAngles[4] = {0.0f, 90.0f, 0.0f, 90.0f};
    for (size_t i = 0; i < 4; ++i) {
        const float angle =
            variant == 1 ? kFirstVariantAngles[i] : default_ac_sensor_settings().positionAngle;
        older_ac_sensor_to_ac_sensor(older.acSensors[i].data(), angle, format.acSensors[i]);
    }
    format.acFactors = older.acFactors;
    value_to_tacho_sensor(older.tachoValue, format.tacho);
    format.formatWord = older.formatWord;
    // With the rate above, a frame lasts 1024 * 8 / 65536 = 0.125 s.
    format.blockLength = 1024;
    format.frameHeaderBytes = 16;
    format.tachoDelay = 9;
    format.channelOrder = {0, 2, 1, 3};
    format.extraFactors = older.extraFactors;
    if (variant != 1)
        format.startTime = older.startTime;
    // Fields not assigned here keep their defaults, in both triggers, because the finished one is
    // copied.
    RecordTrigger& trigger = header.startedTrigger;
    trigger.length = older.length;
    trigger.startKind = static_cast<RecordStartKind>(older.startKind);
    trigger.level = older.level;
    trigger.channel = older.channel;
    trigger.pretrigger = older.pretrigger;
    header.trigger = trigger;
    header.selection = selection;
    return true;
}

}  // namespace r6600
