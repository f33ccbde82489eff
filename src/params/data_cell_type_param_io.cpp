// Stored form, equality and compatibility of the measurement definition.

#include <type_traits>
#include <variant>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/ret.h"
#include "core/stream.h"
#include "params/cell_settings_io.h"
#include "params/data_cell_type_param.h"

namespace r6600 {
namespace {

constexpr int32_t kDensityWrapperBytes = 16;
constexpr int32_t kMinMaxWrapperBytes = 8;

// 26 and 27 have no settings of their own but are data types all the same.
bool has_no_settings_but_is_valid(int32_t type) {
    return type == DataTypeIrTemperature || type == DataTypeUltrasound;
}

int32_t wrapper_bytes(int32_t type) {
    if (type == DataTypeDensity)
        return kDensityWrapperBytes;
    if (type == DataTypeMinMax)
        return kMinMaxWrapperBytes;
    return 0;
}

// Whether the stream stands before the chunk's end; false with 25 when the position cannot
// be taken.
bool inside(ChunkReader& reader, bool& in) {
    Stream* stream = reader.GetStream();
    const int64_t position = stream->Tell();
    if (position < 0) {
        stream->lastError = Ret::Read;
        return false;
    }
    in = position < reader.GetEnd();
    return true;
}

bool write_wrapper(Stream& stream, const DataCellTypeParam& p) {
    ChunkWriter writer;
    if (p.type == DataTypeDensity)
        return writer.Begin(stream, kDensityWrapperBytes) &&
               writer.WriteUInt32(p.wrapper.duration) &&
               writer.WriteEnum(p.wrapper.densityInterval) &&
               writer.WriteUInt32(p.wrapper.bandsPerInterval) && writer.End();
    return writer.Begin(stream, kMinMaxWrapperBytes) && writer.WriteUInt32(p.wrapper.duration) &&
           writer.End();
}

bool read_wrapper(Stream& stream, DataCellTypeParam& p) {
    ChunkReader reader;
    if (!reader.Begin(stream) || !reader.ReadUInt32(p.wrapper.duration))
        return false;
    if (p.type == DataTypeDensity && (!reader.ReadEnum(p.wrapper.densityInterval) ||
                                      !reader.ReadUInt32(p.wrapper.bandsPerInterval)))
        return false;
    return reader.End();
}

// The members that shape the stored values of each type, for IsCompatible.
template <typename S>
bool compatible_settings(const S& a, const S& b, int32_t type) {
    if constexpr (std::is_same_v<S, OverallSettings>) {
        return a.lowpass == b.lowpass && a.fs == b.fs && a.unit == b.unit &&
               a.trigControl == b.trigControl && a.detectType == b.detectType;
    } else if constexpr (std::is_same_v<S, TimeSettings>) {
        return a.lowpass == b.lowpass && a.fs == b.fs && a.unit == b.unit &&
               a.trigControl == b.trigControl;
    } else if constexpr (std::is_same_v<S, OrbitSettings> || std::is_same_v<S, SmaxSettings>) {
        return a.lowpass == b.lowpass && a.fs == b.fs && a.highpass == b.highpass &&
               a.unit == b.unit && a.trigControl == b.trigControl;
    } else if constexpr (std::is_same_v<S, SpectrumSettings>) {
        if (a.range != b.range || a.lines != b.lines || !(a.unit == b.unit) ||
            a.IsZoomActive() != b.IsZoomActive() || a.fullSpectrum != b.fullSpectrum)
            return false;
        return !a.IsZoomActive() || a.centerFreq == b.centerFreq;
    } else if constexpr (std::is_same_v<S, Spectrum2Settings> ||
                         std::is_same_v<S, CepstrumSettings>) {
        return a.range == b.range && a.lines == b.lines && a.unit == b.unit;
    } else if constexpr (std::is_same_v<S, SpeedSettings> || std::is_same_v<S, DcSettings> ||
                         std::is_same_v<S, CenterLineSettings> ||
                         std::is_same_v<S, EqLevelSettings>) {
        return a.unit == b.unit;
    } else if constexpr (std::is_same_v<S, OctaveSettings>) {
        if (type == DataTypeSoundLevel)
            return a.unit == b.unit;
        return a.octResolution == b.octResolution && a.octRange == b.octRange && a.unit == b.unit;
    } else if constexpr (std::is_same_v<S, QvmxTimeSettings>) {
        return a.fs == b.fs && a.numSamples == b.numSamples && a.unit == b.unit;
    } else if constexpr (std::is_same_v<S, Qvmx2Settings>) {
        return a.fs == b.fs && a.unit == b.unit;
    } else if constexpr (std::is_same_v<S, DemodTimeSettings>) {
        return a.lowpassEnv == b.lowpassEnv && a.unit == b.unit;
    } else if constexpr (std::is_same_v<S, OrdersSettings> ||
                         std::is_same_v<S, FilteredOrbitSettings>) {
        return a.orders == b.orders && a.unit == b.unit;
    } else if constexpr (std::is_same_v<S, ApsSettings>) {
        return a.unit == b.unit && a.order == b.order && a.frequency == b.frequency;
    } else if constexpr (std::is_same_v<S, FrespSettings>) {
        return a.range == b.range && a.lines == b.lines && a.frespResult == b.frespResult;
    } else if constexpr (std::is_same_v<S, DemodOverallSettings>) {
        return a.lowpassEnv == b.lowpassEnv && a.unit == b.unit && a.detectType == b.detectType;
    } else if constexpr (std::is_same_v<S, DemodSpectrumSettings>) {
        return a.lowpassEnv == b.lowpassEnv && a.range == b.range && a.lines == b.lines &&
               a.unit == b.unit;
    } else if constexpr (std::is_same_v<S, TevraSettings>) {
        return false;  // only when equal, which IsCompatible has tested first
    } else if constexpr (std::is_same_v<S, PhaseShiftSettings>) {
        // Following the speed (no fixed frequency), the order picks what is measured.
        if (a.frequency != b.frequency)
            return false;
        return a.frequency > 0.0 || a.order == b.order;
    } else if constexpr (std::is_same_v<S, OrderSpectrumSettings>) {
        return a.unit == b.unit && a.numOrders == b.numOrders && a.lines == b.lines &&
               a.lowpassOrdSpec == b.lowpassOrdSpec && a.fullSpectrum == b.fullSpectrum;
    } else if constexpr (std::is_same_v<S, QvmxSpectrumSettings>) {
        return a.fs == b.fs && a.lines == b.lines && a.unit == b.unit;
    } else if constexpr (std::is_same_v<S, QvmxOverallSettings>) {
        return a.fs == b.fs && a.unit == b.unit && a.detectType == b.detectType;
    } else if constexpr (std::is_same_v<S, UlmexPointSettings>) {
        return a.machineId == b.machineId && a.machinePartId == b.machinePartId &&
               a.channel == b.channel && a.pointDirection == b.pointDirection;
    } else if constexpr (std::is_same_v<S, BinaryInputSettings> ||
                         std::is_same_v<S, RecordingSettings> || std::is_same_v<S, EmptySettings> ||
                         std::is_same_v<S, McsaSettings>) {
        return true;
    } else {
        return false;  // no settings: only equal definitions are compatible
    }
}

}  // namespace

int32_t DataCellTypeParam::GetSerializedSize() const {
    const int32_t header = is_wrapper_type(type) ? 16 : 12;
    return header + cell_settings_chunk_size(GetEffectiveType()) + wrapper_bytes(type);
}

bool DataCellTypeParam::Write(Stream& stream) {
    ChunkWriter writer;
    if (!writer.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) ||
        !writer.WriteEnum(type) || !writer.WriteEnum(subtype))
        return false;
    if (is_wrapper_type(type) && !writer.WriteEnum(innerType))
        return false;
    const int32_t effective = GetEffectiveType();
    if (!has_no_settings_but_is_valid(effective) &&
        !write_cell_settings(stream, settings, effective))
        return false;
    if (is_wrapper_type(type) && !write_wrapper(stream, *this))
        return false;
    return writer.End();
}

bool DataCellTypeParam::Read(Stream& stream) {
    *this = DataCellTypeParam();
    ChunkReader reader;
    if (!reader.Begin(stream))
        return false;
    // Inside the chunk, data that ends early (a nested chunk's size cut off included) is a
    // chunk that does not match its size.
    auto fail = [&stream] {
        if (stream.lastError == Eof)
            stream.lastError = StructSizeError;
        return false;
    };
    if (!reader.ReadEnum(type) || !reader.ReadEnum(subtype))
        return fail();
    if (is_wrapper_type(type) && !reader.ReadEnum(innerType))
        return fail();
    const int32_t effective = GetEffectiveType();
    if (!has_cell_settings(effective) && !has_no_settings_but_is_valid(effective)) {
        stream.lastError = UnknownDatacell;
        return false;
    }
    bool in = false;
    if (!has_no_settings_but_is_valid(effective)) {
        // A chunk that ends before the settings keeps the type's defaults.
        settings = default_cell_settings(effective);
        if (!inside(reader, in) || (in && !read_cell_settings(stream, settings, effective)))
            return fail();
    }
    if (is_wrapper_type(type)) {
        wrapper = WrapperSettings();
        LoadWrapperDefaults();
        if (!inside(reader, in) || (in && !read_wrapper(stream, *this)))
            return fail();
    }
    return reader.End() || fail();
}

bool DataCellTypeParam::Equals(const DataCellTypeParam& other) const {
    if (type != other.type || subtype != other.subtype)
        return false;
    if (is_wrapper_type(type) && innerType != other.innerType)
        return false;
    if (type == DataTypeDensity && (wrapper.duration != other.wrapper.duration ||
                                    wrapper.densityInterval != other.wrapper.densityInterval ||
                                    wrapper.bandsPerInterval != other.wrapper.bandsPerInterval))
        return false;
    if (type == DataTypeMinMax && wrapper.duration != other.wrapper.duration)
        return false;
    return cell_settings_equal(settings, other.settings, GetEffectiveType());
}

bool DataCellTypeParam::IsCompatible(const DataCellTypeParam& a, const DataCellTypeParam& b) {
    if (a.Equals(b))
        return true;
    if (a.type != b.type)
        return false;
    if (is_wrapper_type(a.type) && a.innerType != b.innerType)
        return false;
    if (a.type == DataTypeDensity && (a.wrapper.densityInterval != b.wrapper.densityInterval ||
                                      a.wrapper.bandsPerInterval != b.wrapper.bandsPerInterval))
        return false;
    const int32_t effective = a.GetEffectiveType();
    if (!has_cell_settings(effective))
        return false;  // 26, 27 and the codes without settings: only when equal
    const std::size_t index = settings_index_for_type(effective);
    if (a.settings.index() != index || b.settings.index() != index)
        return false;
    return std::visit(
        [&]<typename S>(const S& s) {
            if constexpr (std::is_same_v<S, std::monostate>)
                return false;
            else
                return compatible_settings(s, std::get<S>(b.settings), effective);
        },
        a.settings);
}

}  // namespace r6600
