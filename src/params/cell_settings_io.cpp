/*
 * Turns measurement settings into stored chunks, reads them back and compares them, driven by one
 * list of members per settings struct. Each FieldList gives the members in stored order with a
 * Kind, and the size, write, read and comparison templates walk that same list, so they agree on
 * which members exist. The functions on CellSettings pick the struct from the effective type and
 * pass the type on, because a few members are stored or compared for some types only. Writing
 * first recomputes the legacy members; reading starts from defaults, and legacy members that come
 * earlier in the chunk fill in for their newer counterparts.
 */
#include "params/cell_settings_io.h"

#include <tuple>
#include <type_traits>
#include <utility>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/ret.h"
#include "core/stream.h"
#include "params/standard_ranges.h"

// Equality relies on IEEE comparisons: a NaN never equals a float, and compare_double
// recognises NaN. Fast-math builds assume there is no NaN and would break both.
#if defined(__FAST_MATH__)
#error "the measurement records need IEEE floating-point semantics (no -ffast-math)"
#endif

namespace r6600 {
namespace {

// How a member takes part in the stored form and the comparison.
enum class Kind {
    Plain,          // stored and compared
    Uncompared,     // stored, not compared
    LegacyLowpass,  // stored (refreshed from lowpass), fills lowpass when read, not compared
    NumAvg,         // stored; below 2 after the read it takes legacyNumAvg
    ResolutionAps,  // stored; 0 after the read takes the legacy resolution
    Extension,      // an empty chunk when written, skipped when read, not compared
    Code,           // a code that becomes 0 at or above its count
    QvmxReserved,   // reservedCode: type 7 stores and compares it, type 47 neither
    OctRange,       // a code as above, not compared for the sound level (20)
};

// One member of a sub-record: its member pointer, kind and, for codes, the code count.
template <auto Member, Kind K = Kind::Plain, int32_t Count = 0>
struct Field {
    // These are static, so a Field carries no data and F{} serves only to hand its type to a
    // lambda.
    static constexpr auto member = Member;
    static constexpr Kind kind = K;
    // Valid codes run from 0 to count - 1: with a count of 4, code 3 stays and code 4 becomes 0.
    // Kinds other than Code and OctRange leave it at 0 and do not read it.
    static constexpr int32_t count = Count;
};

// The members of each sub-record in stored order (FieldList<S>::type is a tuple of Field).
template <typename S>
struct FieldList;

// The order here is the stored layout, so moving or inserting an entry changes how existing chunks
// are read. A member of the struct that is not listed is neither stored nor compared.
// legacyLowpass has to stand before lowpass: reading it fills lowpass, and a lowpass found later
// in the chunk then replaces that value.
template <>
struct FieldList<OverallSettings> {
    using S = OverallSettings;
    using type = std::tuple<
        Field<&S::detectType>, Field<&S::highpass>, Field<&S::legacyLowpass, Kind::LegacyLowpass>,
        Field<&S::channel>, Field<&S::numSamples>, Field<&S::legacyNumAvg>, Field<&S::unit>,
        Field<&S::trigControl>, Field<&S::extension, Kind::Extension>, Field<&S::statAvg>,
        Field<&S::numAvg, Kind::NumAvg>, Field<&S::fs>, Field<&S::lowpass>>;
};

// Both legacy members precede the members they stand in for, which read_field depends on.
template <>
struct FieldList<TimeSettings> {
    using S = TimeSettings;
    using type = std::tuple<Field<&S::highpass>, Field<&S::legacyLowpass, Kind::LegacyLowpass>,
                            Field<&S::channel>, Field<&S::numSamples>, Field<&S::legacyNumAvg>,
                            Field<&S::unit>, Field<&S::trigControl>,
                            Field<&S::numAvg, Kind::NumAvg>, Field<&S::fs>, Field<&S::lowpass>>;
};

// highpass comes after trigControl here, not first as in TimeSettings; the lists look alike but
// their layouts cannot be shared.
template <>
struct FieldList<OrbitSettings> {
    using S = OrbitSettings;
    using type = std::tuple<Field<&S::legacyLowpass, Kind::LegacyLowpass>, Field<&S::channel>,
                            Field<&S::channel2>, Field<&S::numSamples>, Field<&S::legacyNumAvg>,
                            Field<&S::unit>, Field<&S::trigControl>, Field<&S::highpass>,
                            Field<&S::numAvg, Kind::NumAvg>, Field<&S::fs>, Field<&S::lowpass>>;
};

template <>
struct FieldList<SmaxSettings> {
    using S = SmaxSettings;
    using type =
        std::tuple<Field<&S::legacyLowpass, Kind::LegacyLowpass>, Field<&S::channel>,
                   Field<&S::channel2>, Field<&S::numSamples>, Field<&S::legacyNumAvg>,
                   Field<&S::unit>, Field<&S::trigControl>, Field<&S::extension, Kind::Extension>,
                   Field<&S::statAvg>, Field<&S::highpass>, Field<&S::numAvg, Kind::NumAvg>,
                   Field<&S::fs>, Field<&S::lowpass>>;
};

// legacyNumAvg is left out of the comparison because it follows from numAvg: writing recomputes it
// and reading may set it to 1, so it can differ between settings that mean the same.
template <>
struct FieldList<SpectrumSettings> {
    using S = SpectrumSettings;
    using type =
        std::tuple<Field<&S::highpass>, Field<&S::range>, Field<&S::channel>, Field<&S::lines>,
                   Field<&S::legacyNumAvg, Kind::Uncompared>, Field<&S::overlap>, Field<&S::window>,
                   Field<&S::unit>, Field<&S::specAvgEx>, Field<&S::zoomSpectrum>,
                   Field<&S::centerFreq>, Field<&S::fullSpectrum>, Field<&S::channel2>,
                   Field<&S::window2>, Field<&S::numAvg, Kind::NumAvg>>;
};

// Here legacyNumAvg is a plain member and is compared, unlike in SpectrumSettings.
template <>
struct FieldList<Spectrum2Settings> {
    using S = Spectrum2Settings;
    using type =
        std::tuple<Field<&S::highpass>, Field<&S::range>, Field<&S::channel>, Field<&S::channel2>,
                   Field<&S::lines>, Field<&S::legacyNumAvg>, Field<&S::overlap>, Field<&S::window>,
                   Field<&S::unit>, Field<&S::numAvg, Kind::NumAvg>>;
};

template <>
struct FieldList<CepstrumSettings> {
    using S = CepstrumSettings;
    using type = std::tuple<Field<&S::highpass>, Field<&S::range>, Field<&S::channel>,
                            Field<&S::lines>, Field<&S::legacyNumAvg>, Field<&S::overlap>,
                            Field<&S::window>, Field<&S::unit>, Field<&S::numAvg, Kind::NumAvg>>;
};

template <>
struct FieldList<SpeedSettings> {
    using S = SpeedSettings;
    using type = std::tuple<Field<&S::channel>, Field<&S::legacyNumAvg>, Field<&S::unit>,
                            Field<&S::extension, Kind::Extension>, Field<&S::statAvg>,
                            Field<&S::numAvg, Kind::NumAvg>>;
};

template <>
struct FieldList<DcSettings> {
    using S = DcSettings;
    using type = std::tuple<Field<&S::channel>, Field<&S::legacyNumAvg>, Field<&S::unit>,
                            Field<&S::extension, Kind::Extension>, Field<&S::statAvg>,
                            Field<&S::numAvg, Kind::NumAvg>>;
};

template <>
struct FieldList<CenterLineSettings> {
    using S = CenterLineSettings;
    using type = std::tuple<Field<&S::channel>, Field<&S::channel2>, Field<&S::legacyNumAvg>,
                            Field<&S::unit>, Field<&S::numAvg, Kind::NumAvg>>;
};

// This struct serves two effective types. The demodulated one drops reservedCode from the chunk,
// and since that member is last, the members before it keep their places in both forms.
template <>
struct FieldList<QvmxTimeSettings> {
    using S = QvmxTimeSettings;
    using type =
        std::tuple<Field<&S::highpass>, Field<&S::fs>, Field<&S::channel>, Field<&S::numSamples>,
                   Field<&S::unit>, Field<&S::reservedCode, Kind::QvmxReserved>>;
};

template <>
struct FieldList<Qvmx2Settings> {
    using S = Qvmx2Settings;
    using type = std::tuple<Field<&S::highpass>, Field<&S::fs>, Field<&S::channel>,
                            Field<&S::channel2>, Field<&S::numSamples>, Field<&S::unit>>;
};

template <>
struct FieldList<DemodTimeSettings> {
    using S = DemodTimeSettings;
    using type = std::tuple<Field<&S::highpassEnv>, Field<&S::lowpassEnv>, Field<&S::channel>,
                            Field<&S::numSamples>, Field<&S::unit>>;
};

template <>
struct FieldList<DemodOverallSettings> {
    using S = DemodOverallSettings;
    using type = std::tuple<Field<&S::detectType>, Field<&S::highpassEnv>, Field<&S::lowpassEnv>,
                            Field<&S::channel>, Field<&S::numSamples>, Field<&S::unit>,
                            Field<&S::legacyNumAvg>, Field<&S::extension, Kind::Extension>,
                            Field<&S::statAvg>, Field<&S::numAvg, Kind::NumAvg>>;
};

template <>
struct FieldList<DemodSpectrumSettings> {
    using S = DemodSpectrumSettings;
    using type =
        std::tuple<Field<&S::highpassEnv>, Field<&S::lowpassEnv>, Field<&S::highpass>,
                   Field<&S::range>, Field<&S::channel>, Field<&S::lines>, Field<&S::window>,
                   Field<&S::unit>, Field<&S::legacyNumAvg>, Field<&S::overlap>, Field<&S::specAvg>,
                   Field<&S::numAvg, Kind::NumAvg>>;
};

// numAvg is a plain member and the list has no legacyNumAvg, so a stored count of 0 or 1 is kept
// as read.
template <>
struct FieldList<QvmxSpectrumSettings> {
    using S = QvmxSpectrumSettings;
    using type = std::tuple<Field<&S::highpass>, Field<&S::fs>, Field<&S::channel>, Field<&S::unit>,
                            Field<&S::lines>, Field<&S::overlap>, Field<&S::window>,
                            Field<&S::specAvg>, Field<&S::numAvg>>;
};

// As in QvmxSpectrumSettings, numAvg has no legacy counterpart and is taken as stored.
template <>
struct FieldList<QvmxOverallSettings> {
    using S = QvmxOverallSettings;
    using type =
        std::tuple<Field<&S::highpass>, Field<&S::fs>, Field<&S::channel>, Field<&S::numSamples>,
                   Field<&S::unit>, Field<&S::detectType>, Field<&S::statAvg>, Field<&S::numAvg>>;
};

// reservedCode is carried through the chunk but does not make two settings differ; in
// TevraSettings the member of that name is compared.
template <>
struct FieldList<OrdersSettings> {
    using S = OrdersSettings;
    using type =
        std::tuple<Field<&S::reservedCode, Kind::Uncompared>, Field<&S::channel>,
                   Field<&S::legacyNumAvg>, Field<&S::orders>, Field<&S::unit>, Field<&S::specAvg>,
                   Field<&S::numAvg, Kind::NumAvg>, Field<&S::resolutionOrders>>;
};

template <>
struct FieldList<FilteredOrbitSettings> {
    using S = FilteredOrbitSettings;
    using type = std::tuple<Field<&S::channel>, Field<&S::channel2>, Field<&S::legacyNumAvg>,
                            Field<&S::orders>, Field<&S::unit>, Field<&S::specAvg>,
                            Field<&S::numAvg, Kind::NumAvg>>;
};

// legacyResolution must stay ahead of resolutionAps, because a missing or zero resolutionAps is
// worked out from the code already read. It is not compared, since writing derives it from
// resolutionAps.
template <>
struct FieldList<ApsSettings> {
    using S = ApsSettings;
    using type = std::tuple<
        Field<&S::reservedCode, Kind::Uncompared>, Field<&S::channel>, Field<&S::legacyNumAvg>,
        Field<&S::unit>, Field<&S::legacyResolution, Kind::Uncompared>, Field<&S::specAvg>,
        Field<&S::numAvg, Kind::NumAvg>, Field<&S::order>,
        Field<&S::resolutionAps, Kind::ResolutionAps>, Field<&S::frequency>, Field<&S::sampling>>;
};

// The same rule holds as for ApsSettings: legacyResolution is read before the resolutionAps that
// may need it.
template <>
struct FieldList<PhaseShiftSettings> {
    using S = PhaseShiftSettings;
    using type = std::tuple<Field<&S::channel>, Field<&S::channel2>, Field<&S::legacyNumAvg>,
                            Field<&S::legacyResolution, Kind::Uncompared>, Field<&S::frequency>,
                            Field<&S::numAvg, Kind::NumAvg>, Field<&S::order>,
                            Field<&S::resolutionAps, Kind::ResolutionAps>, Field<&S::sampling>>;
};

template <>
struct FieldList<FrespSettings> {
    using S = FrespSettings;
    using type =
        std::tuple<Field<&S::channel>, Field<&S::channel2>, Field<&S::range>, Field<&S::lines>,
                   Field<&S::legacyNumAvg>, Field<&S::overlap>, Field<&S::frespResult>,
                   Field<&S::window>, Field<&S::window2>, Field<&S::numAvg, Kind::NumAvg>>;
};

// legacyNumAvg is stored but not compared, for the same reason as in SpectrumSettings.
template <>
struct FieldList<OrderSpectrumSettings> {
    using S = OrderSpectrumSettings;
    using type =
        std::tuple<Field<&S::channel>, Field<&S::legacyNumAvg, Kind::Uncompared>, Field<&S::unit>,
                   Field<&S::specAvg>, Field<&S::lines>, Field<&S::numOrders>,
                   Field<&S::lowpassOrdSpec>, Field<&S::fullSpectrum>, Field<&S::channel2>,
                   Field<&S::numAvg, Kind::NumAvg>, Field<&S::window>>;
};

// The last template argument is the number of valid codes, so octRange keeps 0 to 8 and turns 9
// into 0. For the sound level type octRange is still stored and read, only its comparison is
// dropped.
template <>
struct FieldList<OctaveSettings> {
    using S = OctaveSettings;
    using type =
        std::tuple<Field<&S::channel>, Field<&S::octResolution, Kind::Code, 4>,
                   Field<&S::octRange, Kind::OctRange, 9>, Field<&S::octWeighting, Kind::Code, 5>,
                   Field<&S::specAvg, Kind::Code, 3>, Field<&S::legacyNumAvg>, Field<&S::unit>,
                   Field<&S::numAvg, Kind::NumAvg>>;
};

// The code counts match those in OctaveSettings for the members the two share; there is no
// octRange here.
template <>
struct FieldList<EqLevelSettings> {
    using S = EqLevelSettings;
    using type = std::tuple<Field<&S::channel>, Field<&S::octResolution, Kind::Code, 4>,
                            Field<&S::octWeighting, Kind::Code, 5>,
                            Field<&S::specAvg, Kind::Code, 3>, Field<&S::legacyNumAvg>,
                            Field<&S::time>, Field<&S::unit>, Field<&S::numAvg, Kind::NumAvg>>;
};

template <>
struct FieldList<BinaryInputSettings> {
    using S = BinaryInputSettings;
    using type = std::tuple<Field<&S::channel>>;
};

// reservedCode is a plain member here, so a difference in it makes two settings unequal.
template <>
struct FieldList<TevraSettings> {
    using S = TevraSettings;
    using type = std::tuple<Field<&S::channel>, Field<&S::reservedCode>, Field<&S::velFmin>,
                            Field<&S::velLimitsMultiplier>, Field<&S::accFmin>,
                            Field<&S::accLimitsMultiplier>>;
};

template <>
struct FieldList<McsaSettings> {
    using S = McsaSettings;
    using type = std::tuple<Field<&S::threePhase>, Field<&S::channel>, Field<&S::channel2>,
                            Field<&S::channel3>, Field<&S::word1>, Field<&S::word2>,
                            Field<&S::value1>, Field<&S::value2>>;
};

template <>
struct FieldList<RecordingSettings> {
    using S = RecordingSettings;
    using type = std::tuple<Field<&S::source>, Field<&S::trigger>>;
};

// With no members, the walk succeeds at once: a chunk is still begun and ended, its size is the
// base of 4 bytes, and two of these compare equal.
template <>
struct FieldList<EmptySettings> {
    using type = std::tuple<>;
};

template <>
struct FieldList<UlmexPointSettings> {
    using S = UlmexPointSettings;
    using type =
        std::tuple<Field<&S::machineId>, Field<&S::machinePartId>, Field<&S::channel>,
                   Field<&S::pointDirection>, Field<&S::bearingType>, Field<&S::machineType>,
                   Field<&S::machineSeverity>, Field<&S::bearingSeverity>, Field<&S::velSpec>,
                   Field<&S::accSpec>, Field<&S::diagnosticType>, Field<&S::velThreshold>,
                   Field<&S::accThreshold>>;
};

// Calls fn(F{}) for each member F of S in stored order while fn answers true.
template <typename S, typename Fn>
bool for_each_field(Fn&& fn) {
    // The null pointer only carries the tuple type so that Fs can be deduced; it is never
    // dereferenced. The fold over && runs left to right and stops at the first false, so a failed
    // read or write leaves the later members untouched. For an empty list it gives true.
    return []<typename... Fs>(std::tuple<Fs...>*, Fn& f) { return (f(Fs{}) && ...); }(
               static_cast<typename FieldList<S>::type*>(nullptr), fn);
}

// The type of the member a Field names.
template <typename F, typename S>
using member_t = std::remove_reference_t<decltype(std::declval<S&>().*F::member)>;

// Size, writing and reading all ask this question. If one of them decided differently, the byte
// count would be wrong or the members after the skipped one would be read from the wrong place.
template <typename F>
constexpr bool is_stored(int32_t type) {
    return !(F::kind == Kind::QvmxReserved && type == DataTypeQvmxDemodTime);
}

// Kinds that are not named in the switch are compared. A new kind whose value is derived or
// ignored has to be added here, or it will make equal settings differ.
template <typename F>
constexpr bool is_compared(int32_t type) {
    switch (F::kind) {
        case Kind::Uncompared:
        case Kind::LegacyLowpass:
        case Kind::Extension:
            return false;
        case Kind::QvmxReserved:
            return type != DataTypeQvmxDemodTime;
        case Kind::OctRange:
            return type != DataTypeSoundLevel;
        default:
            return true;
    }
}

// --- Widths -----------------------------------------------------------------------------

template <typename T>
constexpr int32_t field_bytes() {
    // These widths must match what put writes, because the chunk size is handed over before the
    // first member is written. An enum counts as 4 bytes whatever its underlying type. A type
    // without a branch, such as int16_t, falls through to the nested case and fails to compile, so
    // new types need a branch here, in put and in get.
    if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, bool>)
        return 1;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return 2;
    else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> ||
                       std::is_same_v<T, float> || std::is_enum_v<T>)
        return 4;
    else if constexpr (std::is_same_v<T, double>)
        return 8;
    else
        return T::GetSerializedSize();  // nested records
}

template <typename S>
int32_t settings_bytes(int32_t type) {
    // The sum starts at 4 before any member is added: a struct with one uint8_t and one float
    // would give 4 + 1 + 4 = 9.
    int32_t bytes = 4;
    for_each_field<S>([&]<typename F>(F) {
        if (is_stored<F>(type))
            bytes += field_bytes<member_t<F, S>>();
        // True keeps the walk going, also past a member that is not stored.
        return true;
    });
    return bytes;
}

// --- Writing ----------------------------------------------------------------------------

template <typename T>
bool put(ChunkWriter& writer, T& value) {
    // The tests are for exact types, so no value is converted on its way to the writer. Nested
    // records bypass the writer and write themselves to its stream.
    if constexpr (std::is_same_v<T, uint8_t>)
        return writer.WriteByte(value);
    else if constexpr (std::is_same_v<T, bool>)
        return writer.WriteBool(value);
    else if constexpr (std::is_same_v<T, uint16_t>)
        return writer.WriteUInt16(value);
    else if constexpr (std::is_same_v<T, int32_t>)
        return writer.WriteInt32(value);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return writer.WriteUInt32(value);
    else if constexpr (std::is_same_v<T, float>)
        return writer.WriteFloat(value);
    else if constexpr (std::is_same_v<T, double>)
        return writer.WriteDouble(value);
    else if constexpr (std::is_enum_v<T>)
        return writer.WriteEnum(value);
    else
        return value.Write(*writer.GetStream());  // nested records
}

// The legacy resolution code of a resolution: how often resolution / 4 halves down to 1.
uint8_t legacy_resolution_code(uint32_t resolution) {
    // Works back and forth with resolution_from_legacy for 4 times a power of two: 16 gives 16 / 4
    // = 4, two halvings, code 2, and 4 << 2 is 16 again. Other values round down: 100 gives 25,
    // 12, 6, 3, 1, so code 4, which reads back as 64. Resolutions below 8, including 0, give code
    // 0.
    uint32_t quotient = resolution / 4;
    uint8_t halvings = 0;
    while (quotient > 1) {
        quotient /= 2;
        ++halvings;
    }
    // The largest 32-bit resolution gives 29, so a code made here always stays below the limit of
    // 30 used when reading.
    return halvings;
}

// The resolution an older chunk implies by its legacy code: 4 x 2^code. A code of 30 or
// more would shift out of 32 bits; it gives the default 4 instead (an amplitude-phase chunk
// that ends before the code reaches this with the default 255).
uint32_t resolution_from_legacy(uint8_t code) {
    return code >= 30 ? 4u : 4u << code;
}

// Recomputes the legacy members from the current ones, changing the caller's struct. The requires
// tests let one template serve structs that have some, all or none of these members.
template <typename S>
void refresh_legacy_members(S& s) {
    // The legacy count is a single byte, so it saturates: numAvg 300 is stored as 255 instead of
    // wrapping to 44. The full count travels in numAvg itself.
    if constexpr (requires { s.legacyNumAvg; })
        s.legacyNumAvg = static_cast<uint8_t>(s.numAvg > 255 ? 255 : s.numAvg);
    if constexpr (requires { s.legacyLowpass; })
        s.legacyLowpass = range_if_rate_matches(s.fs, s.lowpass);
    if constexpr (requires { s.legacyResolution; })
        s.legacyResolution = legacy_resolution_code(s.resolutionAps);
}

template <typename F, typename S>
bool write_field(ChunkWriter& writer, S& s, int32_t type) {
    auto& value = s.*F::member;
    if constexpr (F::kind == Kind::Extension) {
        return writer.WriteEmptyChunk(value);
    } else if constexpr (F::kind == Kind::Code || F::kind == Kind::OctRange) {
        // Only the stored value is clamped, the struct keeps its code. Settings holding code 7
        // with a count of 4 are therefore written as 0 and read back as 0, which no longer equals
        // the original.
        const auto code = static_cast<int32_t>(value);
        return writer.WriteInt32(code >= F::count ? 0 : code);
    } else {
        // Reports success, since a member that this type does not store must not stop the walk.
        if (!is_stored<F>(type))
            return true;
        return put(writer, value);
    }
}

template <typename S>
bool write_settings(Stream& stream, S& s, int32_t type) {
    // Must come before the walk, because the legacy members stand earlier in the lists than the
    // members they are derived from. This is also why the settings are not passed as const.
    refresh_legacy_members(s);
    ChunkWriter writer;
    if (!writer.Begin(stream, static_cast<uint32_t>(settings_bytes<S>(type))))
        return false;
    const bool written =
        for_each_field<S>([&]<typename F>(F) { return write_field<F>(writer, s, type); });
    // End is called only when all members were written; after a failure the chunk is left
    // unfinished and the result is false.
    return written && writer.End();
}

// --- Reading ----------------------------------------------------------------------------

// A nested record: read over its own defaults when it starts inside the chunk, else kept.
template <typename T>
bool get_nested(ChunkReader& reader, T& value) {
    Stream* stream = reader.GetStream();
    if (stream == nullptr)
        return false;
    // A nested record reads from the stream directly and not through the reader, so the check for
    // the end of the enclosing chunk has to be made here.
    const int64_t position = stream->Tell();
    if (position < 0) {
        stream->lastError = Ret::Read;
        return false;
    }
    // The chunk ended before this record: that is an older, shorter chunk and not an error, so the
    // value stays as it was.
    if (position >= reader.GetEnd())
        return true;
    return value.Read(*stream);
}

template <typename T>
bool get(ChunkReader& reader, T& value) {
    // The branches mirror those of put, apart from Unit, which has its own reader and must be
    // tested before the general nested case.
    if constexpr (std::is_same_v<T, uint8_t>)
        return reader.ReadByte(value);
    else if constexpr (std::is_same_v<T, bool>)
        return reader.ReadBool(value);
    else if constexpr (std::is_same_v<T, uint16_t>)
        return reader.ReadUInt16(value);
    else if constexpr (std::is_same_v<T, int32_t>)
        return reader.ReadInt32(value);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return reader.ReadUInt32(value);
    else if constexpr (std::is_same_v<T, float>)
        return reader.ReadFloat(value);
    else if constexpr (std::is_same_v<T, double>)
        return reader.ReadDouble(value);
    else if constexpr (std::is_enum_v<T>)
        return reader.ReadEnum(value);
    else if constexpr (std::is_same_v<T, Unit>)
        return read_unit_if_present(reader, value);
    else
        return get_nested(reader, value);
}

template <typename F, typename S>
bool read_field(ChunkReader& reader, S& s, int32_t type) {
    auto& value = s.*F::member;
    if constexpr (F::kind == Kind::Extension) {
        return reader.SkipChunk(value);
    } else if constexpr (F::kind == Kind::ResolutionAps) {
        // A chunk that ends before the member leaves 0, so that the legacy code decides.
        value = 0;
        // The 0 set above is what distinguishes a missing member here; without it the default
        // resolution would remain and the legacy code would be ignored.
        if (!get(reader, value))
            return false;
        if (value == 0)
            value = resolution_from_legacy(s.legacyResolution);
        return true;
    } else {
        // A member that is not stored keeps the value the caller's defaults gave it.
        if (!is_stored<F>(type))
            return true;
        if (!get(reader, value))
            return false;
        // A legacy value of 0, a negative one or a NaN fails the test and leaves lowpass alone.
        // Otherwise lowpass takes it for now, until the chunk's own lowpass is read.
        if constexpr (F::kind == Kind::LegacyLowpass) {
            if (value > 0.0f)
                s.lowpass = value;
        } else if constexpr (F::kind == Kind::NumAvg) {
            if constexpr (requires { s.legacyNumAvg; }) {
                // A count below 2 defers to the older byte, which was read earlier: legacyNumAvg 8
                // with numAvg 0 becomes numAvg 8 and legacyNumAvg 1. With numAvg 300 and
                // legacyNumAvg 255 both are kept.
                if (value < 2) {
                    value = s.legacyNumAvg;
                    s.legacyNumAvg = 1;
                }
            }
        } else if constexpr (F::kind == Kind::Code || F::kind == Kind::OctRange) {
            // Signed: a negative code passes and is handled where it is looked up.
            if (static_cast<int32_t>(value) >= F::count)
                value = static_cast<member_t<F, S>>(0);
        }
        return true;
    }
}

// The caller must have set the struct to its defaults, because members the chunk does not reach
// are left as they are. After a failure the struct holds a mix of read values and defaults.
template <typename S>
bool read_settings(Stream& stream, S& s, int32_t type) {
    ChunkReader reader;
    if (!reader.Begin(stream))
        return false;
    const bool read =
        for_each_field<S>([&]<typename F>(F) { return read_field<F>(reader, s, type); });
    return read && reader.End();
}

// --- Comparison -------------------------------------------------------------------------

template <typename T>
bool same(const T& a, const T& b) {
    // Doubles go through compare_double, nested records through their own Equals, and the rest
    // through ==. So settings with a NaN in a compared float member are unequal even to
    // themselves.
    if constexpr (std::is_same_v<T, double>)
        return compare_double(a, b);
    else if constexpr (requires { a.Equals(b); })
        return a.Equals(b);
    else
        return a == b;  // floats: a NaN never equals
}

// Stops at the first compared member that differs. Values are taken as they are: codes are not
// clamped and legacy members not refreshed before comparing.
template <typename S>
bool settings_equal(const S& a, const S& b, int32_t type) {
    return for_each_field<S>(
        [&]<typename F>(F) { return !is_compared<F>(type) || same(a.*F::member, b.*F::member); });
}

}  // namespace

// --- Spectrum settings ------------------------------------------------------------------

bool SpectrumSettings::Write(Stream& stream) {
    // No member in this list has a kind that depends on the type, so the type passed here does not
    // affect the layout. The legacy count is refreshed in this object as it is written.
    return write_settings(stream, *this, DataTypeSpec);
}

// The old contents are dropped before reading, so they are lost even when the read fails.
bool SpectrumSettings::Read(Stream& stream) {
    *this = SpectrumSettings();
    return read_settings(stream, *this, DataTypeSpec);
}

// Uses the list, so legacyNumAvg is ignored here too.
bool SpectrumSettings::Equals(const SpectrumSettings& other) const {
    return settings_equal(*this, other, DataTypeSpec);
}

// --- By effective type ------------------------------------------------------------------

int32_t cell_settings_chunk_size(int32_t effectiveType) {
    // Types without settings take no space in the stored form, so 0 is an answer here and not an
    // error.
    if (!has_cell_settings(effectiveType))
        return 0;
    // The default settings only select the struct; the size depends on the member types and the
    // effective type, not on values. The monostate branch is needed because visit compiles the
    // lambda for each alternative and monostate has no FieldList.
    return std::visit(
        [&]<typename S>(const S&) -> int32_t {
            if constexpr (std::is_same_v<S, std::monostate>)
                return 0;
            else
                return settings_bytes<S>(effectiveType);
        },
        default_cell_settings(effectiveType));
}

// The settings are changed by writing, since their legacy members are recomputed.
bool write_cell_settings(Stream& stream, CellSettings& settings, int32_t effectiveType) {
    // The variant must hold the struct that belongs to the type. Otherwise a chunk would be
    // written in one layout and later read in another. Nothing is written when this check fails.
    if (!has_cell_settings(effectiveType) ||
        settings.index() != settings_index_for_type(effectiveType)) {
        stream.lastError = UnknownDatacell;
        return false;
    }
    return std::visit(
        [&]<typename S>(S& s) {
            if constexpr (std::is_same_v<S, std::monostate>)
                return false;
            else
                return write_settings(stream, s, effectiveType);
        },
        settings);
}

bool read_cell_settings(Stream& stream, CellSettings& settings, int32_t effectiveType) {
    // On an unknown type the caller's settings are left unchanged; past this point they are
    // replaced.
    if (!has_cell_settings(effectiveType)) {
        stream.lastError = UnknownDatacell;
        return false;
    }
    // Assigning the defaults does two jobs: it switches the variant to the struct for this type,
    // whatever it held before, and it supplies the values for members that a shorter chunk lacks.
    settings = default_cell_settings(effectiveType);
    return std::visit(
        [&]<typename S>(S& s) {
            if constexpr (std::is_same_v<S, std::monostate>)
                return false;
            else
                return read_settings(stream, s, effectiveType);
        },
        settings);
}

bool cell_settings_equal(const CellSettings& a, const CellSettings& b, int32_t effectiveType) {
    // A type without settings has nothing to compare, so whatever the two variants hold is
    // ignored.
    if (!has_cell_settings(effectiveType))
        return true;
    const std::size_t index = settings_index_for_type(effectiveType);
    const bool heldA = a.index() == index;
    const bool heldB = b.index() == index;
    // If neither side holds the struct for this type they count as equal, even when they hold
    // different structs; if just one does, they are unequal.
    if (!heldA || !heldB)
        return heldA == heldB;
    return std::visit(
        [&]<typename S>(const S& s) {
            // Both sides hold the alternative at the same index by now, so std::get on b finds S
            // and cannot throw.
            if constexpr (std::is_same_v<S, std::monostate>)
                return true;
            else
                return settings_equal(s, std::get<S>(b), effectiveType);
        },
        a);
}

}  // namespace r6600
