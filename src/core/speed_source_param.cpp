/*
 * Creates, copies, compares and serialises the records that say where a speed comes from. Create
 * turns a kind number into a record, and the nested stream and JSON forms store that kind along
 * with the record's own fields. Kind 6 may own another record, so these operations recurse through
 * a chain, and the readers carry a level, counted from 1, to bound it. Stream fields have no
 * names, so Write, Read and GetSize of a kind must agree on order and width. Allocation failure
 * comes back from Create and Clone as null.
 */
#include "core/speed_source_param.h"

#include <json/json.h>

#include <new>
#include <string>
#include <typeinfo>
#include <utility>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/json_fields.h"

namespace r6600 {

namespace {

// The nothrow new only covers the record's own memory; a copy constructor can still throw, hence
// the catch. Either way the caller gets null.
template <typename Kind>
std::unique_ptr<SpeedSourceParam> make_copy(const Kind& record) {
    try {
        return std::unique_ptr<SpeedSourceParam>(new (std::nothrow) Kind(record));
    } catch (const std::bad_alloc&) {
        // Kind 6: its inner record could not be copied; the half-built copy is gone.
        return nullptr;
    }
}

template <typename Kind>
std::unique_ptr<SpeedSourceParam> make_default() {
    return std::unique_ptr<SpeedSourceParam>(new (std::nothrow) Kind());
}

// An integer key as the reader takes it back: the unsigned value of the field's bits. A
// negative field written as itself (-1) would be refused on reading and lost.
Json::Value uint32_bits_json(int32_t field) {
    // A field of -1 is written as 4294967295, and 3 stays 3.
    return Json::Value(static_cast<Json::UInt>(static_cast<uint32_t>(field)));
}

bool read_nested(Stream& stream, std::unique_ptr<SpeedSourceParam>& holder, int32_t level);
bool from_json_typed(const Json::Value& object, std::unique_ptr<SpeedSourceParam>& holder,
                     int32_t level);

// Lets the record read its fields; a kind-6 record learns its level in the chain.
bool read_fields(SpeedSourceParam& record, ChunkReader& reader, int32_t level) {
    // The one-argument Read of kind 6 starts again at level 1, so calling it here would lose the
    // depth count.
    if (record.GetType() == SpeedSourceSpectrumWithLineFreq)
        return static_cast<SpeedSourceSpectrumWithLineFreqParam&>(record).Read(reader, level);
    return record.Read(reader);
}

bool read_nested(Stream& stream, std::unique_ptr<SpeedSourceParam>& holder, int32_t level) {
    ChunkReader nested;
    if (!nested.Begin(stream)) {
        // The nested size is a field of the enclosing record: cut off, the record is short.
        if (stream.lastError == Eof)
            stream.lastError = StructSizeError;
        return false;
    }
    // Four bytes is the size field alone, WriteNested's form for no record. It is tested before
    // the level, so a kind-6 record at the deepest level can still carry an empty inner one.
    if (nested.Size() == 4) {
        holder.reset();
        return nested.End();
    }
    // The depth of the chain comes from the data and each level is another round of recursion, so
    // this bounds the stack. Records at levels 1 to kSpeedSourceMaxLevels are accepted.
    if (level > kSpeedSourceMaxLevels) {
        stream.lastError = StructSizeError;
        return false;
    }
    int32_t type = SpeedSourceCommon;
    if (!nested.ReadInt32(type))
        return false;
    // Create answers an unknown kind number with a SpeedSourceCommonParam, which reads no fields,
    // so null here means memory ran out.
    std::unique_ptr<SpeedSourceParam> record = SpeedSourceParam::Create(type);
    if (!record) {
        stream.lastError = Ret::Read;
        return false;
    }
    // Stored before its fields are read, so a failure from here on leaves a partly read record in
    // the holder, not the earlier one.
    holder = std::move(record);
    return read_fields(*holder, nested, level) && nested.End();
}

bool from_json_typed(const Json::Value& object, std::unique_ptr<SpeedSourceParam>& holder,
                     int32_t level) {
    if (!object.isObject())
        return false;
    // From here on a missing or unknown type name leaves the holder empty. A node that is not an
    // object, JSON null included, has already returned with the holder as it was.
    holder.reset();
    std::string name;
    if (!read_json_string(object, "type", name))
        return false;
    // The position of a name in the table is the kind number passed to Create, so the table's
    // order has to follow the enumeration.
    for (std::size_t type = 0; type < speed_source_type_names.size(); ++type) {
        if (speed_source_type_names[type] != name)
            continue;
        std::unique_ptr<SpeedSourceParam> record =
            SpeedSourceParam::Create(static_cast<int32_t>(type));
        if (!record)
            return false;
        if (record->GetType() == SpeedSourceSpectrumWithLineFreq)
            static_cast<SpeedSourceSpectrumWithLineFreqParam&>(*record).ReadJson(object, level);
        else
            record->ReadJson(object);
        // The record is filled first and stored after, the reverse of read_nested. ReadJson
        // returns nothing, so a node with absent fields still gives a record and true.
        holder = std::move(record);
        return true;
    }
    return false;
}

std::string_view type_name(int32_t type) {
    if (type < 0 || static_cast<std::size_t>(type) >= speed_source_type_names.size())
        return "???";
    return speed_source_type_names[static_cast<std::size_t>(type)];
}

}  // namespace

// ---- SpeedSourceParam ----

SpeedSourceParam::~SpeedSourceParam() = default;

// The Equals methods test this first and only then cast other to their own class; the matching
// typeid is what makes that static_cast valid.
bool SpeedSourceParam::SameKind(const SpeedSourceParam& other) const {
    return typeid(*this) == typeid(other) && GetType() == other.GetType();
}

std::unique_ptr<SpeedSourceParam> SpeedSourceParam::Create(int32_t type) {
    switch (type) {
        case SpeedSourceNoSpeed:
            return make_default<SpeedSourceNoSpeedParam>();
        case SpeedSourceDc:
            return make_default<SpeedSourceDcParam>();
        case SpeedSourceValue:
            return make_default<SpeedSourceValueParam>();
        case SpeedSourceAcSignal:
            return make_default<SpeedSourceAcSignalParam>();
        case SpeedSourceSpectrum:
            return make_default<SpeedSourceSpectrumParam>();
        case SpeedSourceSpectrumWithLineFreq:
            return make_default<SpeedSourceSpectrumWithLineFreqParam>();
        case SpeedSourceTacho:
            return make_default<SpeedSourceTachoParam>();
        case SpeedSourceServer:
            return make_default<SpeedSourceServerParam>();
        // Takes SpeedSourceCommon itself and numbers without a case, so Create returns null only
        // when allocation fails.
        default:
            return make_default<SpeedSourceCommonParam>();
    }
}

bool SpeedSourceParam::WriteNested(Stream& stream, const SpeedSourceParam* record) {
    ChunkWriter writer;
    if (record == nullptr)
        return writer.Begin(stream, 4) && writer.End();
    // The size is announced before the content: 4 bytes for the size, 4 for the kind, then
    // GetSize. A record whose GetSize is 4 announces 12. GetSize must match what Write puts out,
    // or the announced end of the chunk is wrong.
    return writer.Begin(stream, static_cast<uint32_t>(8 + record->GetSize())) &&
           writer.WriteInt32(record->GetType()) && record->Write(writer) && writer.End();
}

bool SpeedSourceParam::ReadNested(Stream& stream, std::unique_ptr<SpeedSourceParam>& holder) {
    // The outermost record is level 1; one inside a kind-6 record is level 2.
    return read_nested(stream, holder, 1);
}

bool SpeedSourceParam::FromJsonTyped(const Json::Value& object,
                                     std::unique_ptr<SpeedSourceParam>& holder) {
    return from_json_typed(object, holder, 1);
}

void SpeedSourceParam::ToJsonTyped(const SpeedSourceParam* record, Json::Value& object) {
    if (record == nullptr) {
        object = Json::Value(Json::nullValue);
        return;
    }
    if (!object.isObject())
        object = Json::Value(Json::objectValue);
    // The fields go into the same object as this key, so no kind may name a field "type".
    object["type"] = std::string(type_name(record->GetType()));
    record->WriteJson(object);
}

bool SpeedSourceParam::FromJsonTyped(const Json::Value& parent, const char* key,
                                     std::unique_ptr<SpeedSourceParam>& holder) {
    // The object test comes first because jsoncpp does not accept isMember on an array, a string
    // or a number. Either miss returns false without touching the holder.
    if (!parent.isObject() || !parent.isMember(key))
        return false;
    return FromJsonTyped(parent[key], holder);
}

void SpeedSourceParam::ToJsonTyped(const SpeedSourceParam* record, Json::Value& parent,
                                   const char* key) {
    if (!parent.isObject())
        parent = Json::Value(Json::objectValue);
    // parent[key] creates the member when it is absent, so a null record leaves an explicit JSON
    // null under the key.
    ToJsonTyped(record, parent[key]);
}

// ---- Kinds 0 and 1: no fields ----

std::unique_ptr<SpeedSourceParam> SpeedSourceCommonParam::Clone() const {
    return make_copy(*this);
}
bool SpeedSourceCommonParam::Write(ChunkWriter&) const {
    return true;
}
bool SpeedSourceCommonParam::Read(ChunkReader&) {
    return true;
}
void SpeedSourceCommonParam::ReadJson(const Json::Value&) {}
void SpeedSourceCommonParam::WriteJson(Json::Value&) const {}
bool SpeedSourceCommonParam::Equals(const SpeedSourceParam& other) const {
    return SameKind(other);
}

std::unique_ptr<SpeedSourceParam> SpeedSourceNoSpeedParam::Clone() const {
    return make_copy(*this);
}
bool SpeedSourceNoSpeedParam::Write(ChunkWriter&) const {
    return true;
}
bool SpeedSourceNoSpeedParam::Read(ChunkReader&) {
    return true;
}
void SpeedSourceNoSpeedParam::ReadJson(const Json::Value&) {}
void SpeedSourceNoSpeedParam::WriteJson(Json::Value&) const {}
bool SpeedSourceNoSpeedParam::Equals(const SpeedSourceParam& other) const {
    return SameKind(other);
}

// ---- Kind 2 ----

std::unique_ptr<SpeedSourceParam> SpeedSourceDcParam::Clone() const {
    return make_copy(*this);
}
bool SpeedSourceDcParam::Write(ChunkWriter& writer) const {
    return writer.WriteInt32(channel);
}
bool SpeedSourceDcParam::Read(ChunkReader& reader) {
    return reader.ReadInt32(channel);
}
void SpeedSourceDcParam::ReadJson(const Json::Value& node) {
    read_json_uint32_bits(node, "channel", channel);
}
void SpeedSourceDcParam::WriteJson(Json::Value& node) const {
    node["channel"] = uint32_bits_json(channel);
}
bool SpeedSourceDcParam::Equals(const SpeedSourceParam& other) const {
    return SameKind(other) && channel == static_cast<const SpeedSourceDcParam&>(other).channel;
}

// ---- Kind 3 ----

std::unique_ptr<SpeedSourceParam> SpeedSourceValueParam::Clone() const {
    return make_copy(*this);
}
bool SpeedSourceValueParam::Write(ChunkWriter& writer) const {
    return writer.WriteDouble(value);
}
bool SpeedSourceValueParam::Read(ChunkReader& reader) {
    return reader.ReadDouble(value);
}
void SpeedSourceValueParam::ReadJson(const Json::Value& node) {
    read_json_double(node, "value", value);
}
void SpeedSourceValueParam::WriteJson(Json::Value& node) const {
    node["value"] = value;
}
bool SpeedSourceValueParam::Equals(const SpeedSourceParam& other) const {
    return SameKind(other) &&
           compare_double(value, static_cast<const SpeedSourceValueParam&>(other).value);
}

// ---- Kind 4 ----

std::unique_ptr<SpeedSourceParam> SpeedSourceAcSignalParam::Clone() const {
    return make_copy(*this);
}
bool SpeedSourceAcSignalParam::Write(ChunkWriter& writer) const {
    return writer.WriteInt32(channel);
}
bool SpeedSourceAcSignalParam::Read(ChunkReader& reader) {
    return reader.ReadInt32(channel);
}
void SpeedSourceAcSignalParam::ReadJson(const Json::Value& node) {
    read_json_uint32_bits(node, "channel", channel);
}
void SpeedSourceAcSignalParam::WriteJson(Json::Value& node) const {
    node["channel"] = uint32_bits_json(channel);
}
// Kinds 2 and 4 both hold only a channel; SameKind keeps records with the same channel but
// different kinds unequal.
bool SpeedSourceAcSignalParam::Equals(const SpeedSourceParam& other) const {
    return SameKind(other) &&
           channel == static_cast<const SpeedSourceAcSignalParam&>(other).channel;
}

// ---- Kind 5 ----

std::unique_ptr<SpeedSourceParam> SpeedSourceSpectrumParam::Clone() const {
    return make_copy(*this);
}
// One int32 and three doubles, 28 bytes, in the order in which Read takes them back.
bool SpeedSourceSpectrumParam::Write(ChunkWriter& writer) const {
    return writer.WriteInt32(channel) && writer.WriteDouble(minimum_speed) &&
           writer.WriteDouble(maximum_speed) && writer.WriteDouble(minimum_peak_rms);
}
// Stops at the first failed read, with the earlier fields already overwritten.
bool SpeedSourceSpectrumParam::Read(ChunkReader& reader) {
    return reader.ReadInt32(channel) && reader.ReadDouble(minimum_speed) &&
           reader.ReadDouble(maximum_speed) && reader.ReadDouble(minimum_peak_rms);
}
void SpeedSourceSpectrumParam::ReadJson(const Json::Value& node) {
    read_json_uint32_bits(node, "channel", channel);
    read_json_double(node, "minimum_speed", minimum_speed);
    read_json_double(node, "maximum_speed", maximum_speed);
    read_json_double(node, "minimum_peak_rms", minimum_peak_rms);
}
void SpeedSourceSpectrumParam::WriteJson(Json::Value& node) const {
    node["channel"] = uint32_bits_json(channel);
    node["minimum_speed"] = minimum_speed;
    node["maximum_speed"] = maximum_speed;
    node["minimum_peak_rms"] = minimum_peak_rms;
}
bool SpeedSourceSpectrumParam::Equals(const SpeedSourceParam& other) const {
    if (!SameKind(other))
        return false;
    const auto& o = static_cast<const SpeedSourceSpectrumParam&>(other);
    return channel == o.channel && compare_double(minimum_speed, o.minimum_speed) &&
           compare_double(maximum_speed, o.maximum_speed) &&
           compare_double(minimum_peak_rms, o.minimum_peak_rms);
}

// ---- Kind 6 ----

SpeedSourceSpectrumWithLineFreqParam::SpeedSourceSpectrumWithLineFreqParam(
    const SpeedSourceSpectrumWithLineFreqParam& other)
    : SpeedSourceParam(other),
      channel(other.channel),
      minimum_peak_rms(other.minimum_peak_rms),
      line_freq_coef(other.line_freq_coef) {
    // A unique_ptr cannot be copied, so the inner record is cloned, which copies the rest of the
    // chain in turn. A null clone becomes an exception because a constructor cannot return
    // failure; make_copy turns it back into null for Clone.
    if (other.line_freq_speed_source) {
        line_freq_speed_source = other.line_freq_speed_source->Clone();
        if (!line_freq_speed_source)
            throw std::bad_alloc();
    }
}

// The argument is already a complete copy when the body starts, so a copy that throws leaves this
// record unchanged. The old inner record is destroyed together with other.
SpeedSourceSpectrumWithLineFreqParam& SpeedSourceSpectrumWithLineFreqParam::operator=(
    SpeedSourceSpectrumWithLineFreqParam other) {
    Swap(other);
    return *this;
}

// Assignment rests on this list: a field left out here would keep its old value after an
// assignment.
void SpeedSourceSpectrumWithLineFreqParam::Swap(
    SpeedSourceSpectrumWithLineFreqParam& other) noexcept {
    std::swap(channel, other.channel);
    std::swap(minimum_peak_rms, other.minimum_peak_rms);
    std::swap(line_freq_speed_source, other.line_freq_speed_source);
    std::swap(line_freq_coef, other.line_freq_coef);
}

std::unique_ptr<SpeedSourceParam> SpeedSourceSpectrumWithLineFreqParam::Clone() const {
    return make_copy(*this);
}

int32_t SpeedSourceSpectrumWithLineFreqParam::GetSize() const {
    // 24 is channel 4, minimum_peak_rms 8, an empty nested chunk 4 and line_freq_coef 8.
    if (!line_freq_speed_source)
        return 24;
    // An inner record takes 8 bytes of size and kind plus its own fields in place of the empty
    // chunk's 4, so an inner GetSize of 4 gives 32.
    return 28 + line_freq_speed_source->GetSize();
}

bool SpeedSourceSpectrumWithLineFreqParam::Write(ChunkWriter& writer) const {
    // The inner record goes to the underlying stream as a chunk of its own, between the two
    // doubles, so the enclosing GetSize has to count it.
    Stream* stream = writer.GetStream();
    return stream != nullptr && writer.WriteInt32(channel) &&
           writer.WriteDouble(minimum_peak_rms) &&
           WriteNested(*stream, line_freq_speed_source.get()) && writer.WriteDouble(line_freq_coef);
}

bool SpeedSourceSpectrumWithLineFreqParam::Read(ChunkReader& reader) {
    return Read(reader, 1);
}

bool SpeedSourceSpectrumWithLineFreqParam::Read(ChunkReader& reader, int32_t level) {
    if (!reader.ReadInt32(channel) || !reader.ReadDouble(minimum_peak_rms))
        return false;
    // Dropped first, so that an earlier inner record does not survive a chunk that carries none.
    line_freq_speed_source.reset();
    Stream* stream = reader.GetStream();
    const int64_t position = stream->Tell();
    if (position < 0) {
        stream->lastError = Ret::Read;
        return false;
    }
    // When the chunk already ends after minimum_peak_rms, there is no inner record to read and the
    // holder stays empty.
    if (position < reader.GetEnd() && !read_nested(*stream, line_freq_speed_source, level + 1))
        return false;
    return reader.ReadDouble(line_freq_coef);
}

void SpeedSourceSpectrumWithLineFreqParam::ReadJson(const Json::Value& node) {
    ReadJson(node, 1);
}

void SpeedSourceSpectrumWithLineFreqParam::ReadJson(const Json::Value& node, int32_t level) {
    read_json_uint32_bits(node, "channel", channel);
    read_json_double(node, "minimum_peak_rms", minimum_peak_rms);
    // level + 1 then stays within kSpeedSourceMaxLevels, the bound read_nested uses. A deeper
    // record is passed over without an error here, while the stream reader fails with
    // StructSizeError. The result is not looked at, so line_freq_coef is read in either case.
    if (level < kSpeedSourceMaxLevels && node.isObject() && node.isMember("line_freq_speed_source"))
        from_json_typed(node["line_freq_speed_source"], line_freq_speed_source, level + 1);
    read_json_double(node, "line_freq_coef", line_freq_coef);
}

void SpeedSourceSpectrumWithLineFreqParam::WriteJson(Json::Value& node) const {
    node["channel"] = uint32_bits_json(channel);
    node["minimum_peak_rms"] = minimum_peak_rms;
    // Without an inner record the key is still written, as JSON null; otherwise the chain is
    // written one object inside another.
    ToJsonTyped(line_freq_speed_source.get(), node["line_freq_speed_source"]);
    node["line_freq_coef"] = line_freq_coef;
}

bool SpeedSourceSpectrumWithLineFreqParam::Equals(const SpeedSourceParam& other) const {
    if (!SameKind(other))
        return false;
    const auto& o = static_cast<const SpeedSourceSpectrumWithLineFreqParam&>(other);
    // Two inner records are compared by content, down the chain; both absent counts as equal, and
    // only one present as unequal.
    const bool innerEqual = line_freq_speed_source && o.line_freq_speed_source
                                ? line_freq_speed_source->Equals(*o.line_freq_speed_source)
                                : !line_freq_speed_source && !o.line_freq_speed_source;
    return channel == o.channel && compare_double(minimum_peak_rms, o.minimum_peak_rms) &&
           innerEqual && compare_double(line_freq_coef, o.line_freq_coef);
}

// ---- Kind 7 ----

std::unique_ptr<SpeedSourceParam> SpeedSourceTachoParam::Clone() const {
    return make_copy(*this);
}
bool SpeedSourceTachoParam::Write(ChunkWriter& writer) const {
    return writer.WriteInt32(board);
}
bool SpeedSourceTachoParam::Read(ChunkReader& reader) {
    return reader.ReadInt32(board);
}
void SpeedSourceTachoParam::ReadJson(const Json::Value& node) {
    read_json_uint32_bits(node, "board", board);
}
void SpeedSourceTachoParam::WriteJson(Json::Value& node) const {
    // Written as unsigned bits like channel: a board of -2 becomes 4294967294.
    node["board"] = uint32_bits_json(board);
}
bool SpeedSourceTachoParam::Equals(const SpeedSourceParam& other) const {
    return SameKind(other) && board == static_cast<const SpeedSourceTachoParam&>(other).board;
}

// ---- Kind 8 ----

std::unique_ptr<SpeedSourceParam> SpeedSourceServerParam::Clone() const {
    return make_copy(*this);
}
bool SpeedSourceServerParam::Write(ChunkWriter& writer) const {
    // Kinds 7 and 8, like 2 and 4, store a single int32, so in the stream only the kind number
    // ahead of it tells them apart.
    return writer.WriteInt32(id);
}
bool SpeedSourceServerParam::Read(ChunkReader& reader) {
    return reader.ReadInt32(id);
}
void SpeedSourceServerParam::ReadJson(const Json::Value& node) {
    read_json_uint32_bits(node, "id", id);
}
void SpeedSourceServerParam::WriteJson(Json::Value& node) const {
    node["id"] = uint32_bits_json(id);
}
bool SpeedSourceServerParam::Equals(const SpeedSourceParam& other) const {
    return SameKind(other) && id == static_cast<const SpeedSourceServerParam&>(other).id;
}

}  // namespace r6600
