#pragma once
// Speed-source parameter records: where a measurement, a module or a further speed source
// takes the shaft speed from. Nine kinds with fixed type ids, each with a chunk form (inside
// the binary measurement definitions) and a JSON form (settings, online tree); the typed
// JSON form adds the kind's name under "type" so that a record can be rebuilt from the
// object alone.
//
// Records live on the heap and are owned through one std::unique_ptr by their holder (a
// measurement definition, a settings entry, or a kind-6 record for its inner source); a
// null pointer is "no record". A record is used by one thread at a time.
//
// Chunk form: a record's fields, little-endian, in the order of its class (kinds 0 and 1
// have none). An optional record inside a chunk is a nested chunk: int32 size (4 = no
// record), int32 type id, the fields. Kind 6 nests its inner source that way; holders use
// WriteNested / ReadNested for theirs.
//
// Kind-6 records nest. A chain read from a file or from JSON stops at 4 levels (the
// outermost record is level 1), so crafted input cannot exhaust the stack: in a chunk a
// deeper record fails the read with 20; in JSON a deeper inner source is not read.

#include <json/forwards.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string_view>

namespace r6600 {

class ChunkReader;
class ChunkWriter;
class Stream;

enum SpeedSourceType : int32_t {
    SpeedSourceCommon = 0,
    SpeedSourceNoSpeed = 1,
    SpeedSourceDc = 2,
    SpeedSourceValue = 3,
    SpeedSourceAcSignal = 4,
    SpeedSourceSpectrum = 5,
    SpeedSourceSpectrumWithLineFreq = 6,
    SpeedSourceTacho = 7,
    SpeedSourceServer = 8,
};

// The "type" text of each type id, matched exactly (case included).
inline constexpr std::array<std::string_view, 9> speed_source_type_names = {
    "common", "no speed", "dc", "value", "ac signal", "spectrum", "spectrum with line freq",
    "tacho",  "server",
};

// Levels of kind-6 records that a read follows (the outermost record is level 1).
constexpr int32_t kSpeedSourceMaxLevels = 4;

class SpeedSourceParam {
  public:
    virtual ~SpeedSourceParam();

    // A heap copy of the same kind with equal fields (kind 6 copies its inner record);
    // null when memory runs out.
    virtual std::unique_ptr<SpeedSourceParam> Clone() const = 0;
    virtual int32_t GetType() const = 0;
    // Bytes that Write produces.
    virtual int32_t GetSize() const = 0;
    // Appends the fields to the writer's stream; false at the first failed write.
    virtual bool Write(ChunkWriter& writer) const = 0;
    // Reads the fields in order, each only when it starts inside the reader's chunk
    // (otherwise it keeps its value); a field cut off fails with 20.
    virtual bool Read(ChunkReader& reader) = 0;
    // Sets each field whose key the object has with a usable value: integers a whole
    // number 0 to 4294967295 (kept as its bit pattern), doubles any number or
    // "Infinity"/"-Infinity". Other fields keep their values.
    virtual void ReadJson(const Json::Value& node) = 0;
    // Sets the kind's keys in the object (kinds 0 and 1 set none); an integer is written as
    // the unsigned value of its bits (-1 as 4294967295), the form ReadJson takes back.
    virtual void WriteJson(Json::Value& node) const = 0;
    // Same class, same type id, equal fields (doubles equal when equal or both NaN).
    virtual bool Equals(const SpeedSourceParam& other) const = 0;

    // A new default record of the kind; an id outside 1 to 8 gives kind 0 ("common").
    // Null only when memory runs out.
    static std::unique_ptr<SpeedSourceParam> Create(int32_t type);

    // The nested chunk of an optional record at the stream's position: size 4 without a
    // record, else size 8 + GetSize, the type id and the fields.
    static bool WriteNested(Stream& stream, const SpeedSourceParam* record);
    // Reads a nested chunk at the stream's position: size 4 leaves the holder empty;
    // otherwise the type id (an unknown one gives kind 0), a new record of that kind in the
    // holder, its fields, and the move to the chunk's declared end (20 when the record read
    // past it).
    static bool ReadNested(Stream& stream, std::unique_ptr<SpeedSourceParam>& holder);

    // Typed JSON. Only an object is read (anything else: false, the holder unchanged); the
    // held record is dropped, then "type" is looked up in speed_source_type_names and a new
    // record of that kind reads its keys from the same object. A missing or unknown "type"
    // leaves the holder empty and gives false.
    static bool FromJsonTyped(const Json::Value& object, std::unique_ptr<SpeedSourceParam>& holder);
    // A null record makes the value JSON null; otherwise "type" (the kind's name, "???" for
    // an id without one) and the record's keys.
    static void ToJsonTyped(const SpeedSourceParam* record, Json::Value& object);
    // The same for the member key of a parent object; a missing member, or one that is not
    // an object, reads as no object.
    static bool FromJsonTyped(const Json::Value& parent, const char* key,
                              std::unique_ptr<SpeedSourceParam>& holder);
    static void ToJsonTyped(const SpeedSourceParam* record, Json::Value& parent, const char* key);

  protected:
    SpeedSourceParam() = default;
    SpeedSourceParam(const SpeedSourceParam&) = default;
    SpeedSourceParam& operator=(const SpeedSourceParam&) = default;

    // Same dynamic class and type id.
    bool SameKind(const SpeedSourceParam& other) const;
};

// Kind 0: the module's common speed source.
class SpeedSourceCommonParam final : public SpeedSourceParam {
  public:
    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetType() const override { return SpeedSourceCommon; }
    int32_t GetSize() const override { return 0; }
    bool Write(ChunkWriter& writer) const override;
    bool Read(ChunkReader& reader) override;
    void ReadJson(const Json::Value& node) override;
    void WriteJson(Json::Value& node) const override;
    bool Equals(const SpeedSourceParam& other) const override;
};

// Kind 1: no speed.
class SpeedSourceNoSpeedParam final : public SpeedSourceParam {
  public:
    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetType() const override { return SpeedSourceNoSpeed; }
    int32_t GetSize() const override { return 0; }
    bool Write(ChunkWriter& writer) const override;
    bool Read(ChunkReader& reader) override;
    void ReadJson(const Json::Value& node) override;
    void WriteJson(Json::Value& node) const override;
    bool Equals(const SpeedSourceParam& other) const override;
};

// Kind 2: a DC input channel of the module. JSON {"channel"}.
class SpeedSourceDcParam final : public SpeedSourceParam {
  public:
    int32_t channel = 0;

    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetType() const override { return SpeedSourceDc; }
    int32_t GetSize() const override { return 4; }
    bool Write(ChunkWriter& writer) const override;
    bool Read(ChunkReader& reader) override;
    void ReadJson(const Json::Value& node) override;
    void WriteJson(Json::Value& node) const override;
    bool Equals(const SpeedSourceParam& other) const override;
};

// Kind 3: a fixed speed. JSON {"value"}.
class SpeedSourceValueParam final : public SpeedSourceParam {
  public:
    double value = 0.0;

    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetType() const override { return SpeedSourceValue; }
    int32_t GetSize() const override { return 8; }
    bool Write(ChunkWriter& writer) const override;
    bool Read(ChunkReader& reader) override;
    void ReadJson(const Json::Value& node) override;
    void WriteJson(Json::Value& node) const override;
    bool Equals(const SpeedSourceParam& other) const override;
};

// Kind 4: an AC input channel. JSON {"channel"}.
class SpeedSourceAcSignalParam final : public SpeedSourceParam {
  public:
    int32_t channel = 0;

    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetType() const override { return SpeedSourceAcSignal; }
    int32_t GetSize() const override { return 4; }
    bool Write(ChunkWriter& writer) const override;
    bool Read(ChunkReader& reader) override;
    void ReadJson(const Json::Value& node) override;
    void WriteJson(Json::Value& node) const override;
    bool Equals(const SpeedSourceParam& other) const override;
};

// Kind 5: the speed as a spectral peak of an AC channel between minimum_speed and
// maximum_speed with an RMS of at least minimum_peak_rms. JSON {"channel", "minimum_speed",
// "maximum_speed", "minimum_peak_rms"}.
class SpeedSourceSpectrumParam final : public SpeedSourceParam {
  public:
    int32_t channel = 0;
    double minimum_speed = 0.0;
    double maximum_speed = DBL_MAX;
    double minimum_peak_rms = 0.0;

    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetType() const override { return SpeedSourceSpectrum; }
    int32_t GetSize() const override { return 28; }
    bool Write(ChunkWriter& writer) const override;
    bool Read(ChunkReader& reader) override;
    void ReadJson(const Json::Value& node) override;
    void WriteJson(Json::Value& node) const override;
    bool Equals(const SpeedSourceParam& other) const override;
};

// Kind 6: a spectral peak of an AC channel referred to the line frequency, which the inner
// record gives (scaled by line_freq_coef). Owns its inner record; copies are deep.
// Chunk: channel, minimum_peak_rms, the nested inner record, line_freq_coef. JSON
// {"channel", "minimum_peak_rms", "line_freq_speed_source" (typed object or null),
// "line_freq_coef"}.
class SpeedSourceSpectrumWithLineFreqParam final : public SpeedSourceParam {
  public:
    int32_t channel = 0;
    double minimum_peak_rms = 0.0;
    std::unique_ptr<SpeedSourceParam> line_freq_speed_source;  // owned; null = none
    double line_freq_coef = 1.0;

    SpeedSourceSpectrumWithLineFreqParam() = default;
    // Deep copy; throws std::bad_alloc when the inner record cannot be copied.
    SpeedSourceSpectrumWithLineFreqParam(const SpeedSourceSpectrumWithLineFreqParam& other);
    SpeedSourceSpectrumWithLineFreqParam& operator=(SpeedSourceSpectrumWithLineFreqParam other);
    // Exchanges all four fields.
    void Swap(SpeedSourceSpectrumWithLineFreqParam& other) noexcept;

    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetType() const override { return SpeedSourceSpectrumWithLineFreq; }
    // 24 without an inner record, 28 + its size with one.
    int32_t GetSize() const override;
    bool Write(ChunkWriter& writer) const override;
    // The held inner record is always dropped; a new one is read only when the chunk still
    // holds it.
    bool Read(ChunkReader& reader) override;
    // level: this record's place in a chain (1 = outermost); an inner record beyond
    // kSpeedSourceMaxLevels fails the read with 20.
    bool Read(ChunkReader& reader, int32_t level);
    // A null or non-object "line_freq_speed_source" keeps the inner record.
    void ReadJson(const Json::Value& node) override;
    // level as in Read; an inner record beyond the limit is not read.
    void ReadJson(const Json::Value& node, int32_t level);
    void WriteJson(Json::Value& node) const override;
    bool Equals(const SpeedSourceParam& other) const override;
};

// Kind 7: the tacho input of a board. JSON {"board"}.
class SpeedSourceTachoParam final : public SpeedSourceParam {
  public:
    int32_t board = 0;

    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetType() const override { return SpeedSourceTacho; }
    int32_t GetSize() const override { return 4; }
    bool Write(ChunkWriter& writer) const override;
    bool Read(ChunkReader& reader) override;
    void ReadJson(const Json::Value& node) override;
    void WriteJson(Json::Value& node) const override;
    bool Equals(const SpeedSourceParam& other) const override;
};

// Kind 8: a speed value that the online server sets, named by id. JSON {"id"}.
class SpeedSourceServerParam final : public SpeedSourceParam {
  public:
    int32_t id = 0;

    std::unique_ptr<SpeedSourceParam> Clone() const override;
    int32_t GetType() const override { return SpeedSourceServer; }
    int32_t GetSize() const override { return 4; }
    bool Write(ChunkWriter& writer) const override;
    bool Read(ChunkReader& reader) override;
    void ReadJson(const Json::Value& node) override;
    void WriteJson(Json::Value& node) const override;
    bool Equals(const SpeedSourceParam& other) const override;
};

}  // namespace r6600
