/*
 * Maps an effective type to its settings record and derives the values that the spectrum, octave
 * and online-point records do not store. One switch, with_settings_type, serves the three lookups
 * at the end, so presence, variant index and default record agree for a given type. The zoom
 * functions build on one another: the start comes from the adjusted centre, and the upper
 * frequency and abscissa start come from that start. The octave functions likewise derive block
 * length and time from the band count and sample rate.
 */
#include "params/cell_settings.h"

#include <cmath>
#include <type_traits>

#include "core/sampling_tables.h"

namespace r6600 {
namespace {

// Highest frequency a zoomed band may reach.
constexpr double kZoomLimitHz = 90000.0;

// Calls f with a type tag of the sub-record that the effective type uses (monostate for the
// types without one).
template <typename F>
decltype(auto) with_settings_type(int32_t type, F&& f) {
    // The return type is deduced, so f must return the same type for each tag. Several types share
    // a record, so a record alone does not identify its type. A new type needs a case here and its
    // record in CellSettings.
    switch (type) {
        case DataTypeWideband:
            return f(std::type_identity<OverallSettings>{});
        case DataTypeTime:
            return f(std::type_identity<TimeSettings>{});
        case DataTypeOrbit:
            return f(std::type_identity<OrbitSettings>{});
        case DataTypeSpec:
            return f(std::type_identity<SpectrumSettings>{});
        case DataTypeSpec2:
            return f(std::type_identity<Spectrum2Settings>{});
        case DataTypeSpeed:
            return f(std::type_identity<SpeedSettings>{});
        case DataTypeQvmxTime:
        case DataTypeQvmxDemodTime:
            return f(std::type_identity<QvmxTimeSettings>{});
        case DataTypeQvmx2:
            return f(std::type_identity<Qvmx2Settings>{});
        case DataTypeOrders:
            return f(std::type_identity<OrdersSettings>{});
        case DataTypeAps:
            return f(std::type_identity<ApsSettings>{});
        case DataTypeFresp:
            return f(std::type_identity<FrespSettings>{});
        case DataTypeDemodWideband:
            return f(std::type_identity<DemodOverallSettings>{});
        case DataTypeDemodSpec:
            return f(std::type_identity<DemodSpectrumSettings>{});
        case DataTypeDemodTime:
            return f(std::type_identity<DemodTimeSettings>{});
        case DataTypeDc:
            return f(std::type_identity<DcSettings>{});
        case DataTypeCenterLine:
            return f(std::type_identity<CenterLineSettings>{});
        case DataTypeSmax:
        case DataTypeComplexSmax:
            return f(std::type_identity<SmaxSettings>{});
        case DataTypeBinaryInput:
            return f(std::type_identity<BinaryInputSettings>{});
        case DataTypeOctaveSpectrum:
        case DataTypeSoundLevel:
            return f(std::type_identity<OctaveSettings>{});
        case DataTypeEqSoundLevel:
            return f(std::type_identity<EqLevelSettings>{});
        case DataTypeCepstrum:
            return f(std::type_identity<CepstrumSettings>{});
        case DataTypeTevra:
            return f(std::type_identity<TevraSettings>{});
        case DataTypePhaseShift:
            return f(std::type_identity<PhaseShiftSettings>{});
        case DataTypeRecord:
            return f(std::type_identity<RecordingSettings>{});
        case DataTypeFilteredOrbit:
            return f(std::type_identity<FilteredOrbitSettings>{});
        case DataTypeOrderSpectrum:
            return f(std::type_identity<OrderSpectrumSettings>{});
        case DataTypeIRCamera:
        case DataTypeImage:
            return f(std::type_identity<EmptySettings>{});
        case DataTypeMcsa:
            return f(std::type_identity<McsaSettings>{});
        case DataTypeQvmxSpec:
        case DataTypeQvmxDemodSpec:
            return f(std::type_identity<QvmxSpectrumSettings>{});
        case DataTypeQvmxWideband:
        case DataTypeQvmxDemodWideband:
            return f(std::type_identity<QvmxOverallSettings>{});
        case DataTypeUlmexPoint:
            return f(std::type_identity<UlmexPointSettings>{});
        default:
            // Unknown codes end here too and are treated as types without settings.
            return f(std::type_identity<std::monostate>{});
    }
}

}  // namespace

double SpectrumSettings::GetZoomCentre() const {
    if (!IsZoomActive())
        return 0.0;
    // 64-bit: (lines + 1) must not overflow for a damaged line count.
    const int64_t lineCount = lines;
    // With the default range 1600 and 1600 lines the step is 1 Hz and half the band 800 Hz, so a
    // centre of 6400 gives a band from 5600 to 7200.
    const double step = static_cast<double>(range) / static_cast<double>(lineCount);
    const double half = static_cast<double>((lineCount + 1) / 2) * step;
    // Rounds to the nearest line: at a step of 2 Hz a stored 6401 becomes 6402.
    double centre = std::trunc(static_cast<double>(centerFreq) / step + 0.5) * step;
    // Shifts the band instead of shortening it. With the default range and lines, a stored centre
    // of 500 becomes 800 and the band starts at 0; 89500 would reach 90300, so the centre becomes
    // 89200.
    if (centre - half < 0.0)
        centre = half;
    else if (centre - half + static_cast<double>(lineCount) * step > kZoomLimitHz)
        centre = kZoomLimitHz - half;
    return centre;
}

double SpectrumSettings::GetZoomStart() const {
    if (!IsZoomActive())
        return 0.0;
    const int64_t lineCount = lines;
    // Step and half width must be formed as in GetZoomCentre, or a band moved to the lower edge
    // would not start at 0.
    const double step = static_cast<double>(range) / static_cast<double>(lineCount);
    return GetZoomCentre() - step * static_cast<double>((lineCount + 1) / 2);
}

double SpectrumSettings::GetUpperFrequency() const {
    return static_cast<double>(range) + GetZoomStart();
}

double SpectrumSettings::GetAbscissaStart() const {
    // A full spectrum switches zoom off, so its axis is symmetric around 0 and centerFreq has no
    // effect.
    if (fullSpectrum)
        return -static_cast<double>(range);
    return GetZoomStart();
}

int32_t OctaveSettings::GetBandsPerOctave() const {
    switch (octResolution) {
        case OctResolution1_3:
            return 3;
        case OctResolution1_12:
            return 12;
        case OctResolution1_24:
            return 24;
        default:
            return 1;
    }
}

int32_t OctaveSettings::GetSampleRate() const {
    // The range maps throw for an unknown code; a damaged code falls back instead.
    return octave_range_known(octRange) ? octave_sample_rate_hz(octRange) : 65536;
}

int32_t OctaveSettings::GetBandCount() const {
    // Tests the same condition as GetSampleRate, so an unknown code falls back in both and yields
    // the matching pair of 11 bands and 65536 Hz.
    return octave_range_known(octRange) ? octave_band_count(octRange) : 11;
}

int32_t OctaveSettings::GetBlockLength() const {
    // Each further band doubles the block: 11 bands give 8 x 1024 = 8192 samples.
    return 8 << (GetBandCount() - 1);
}

double OctaveSettings::GetBlockTime() const {
    // The cast avoids an integer division, which would turn 8192 / 65536 = 0.125 s into 0.
    return static_cast<double>(GetBlockLength()) / GetSampleRate();
}

SpectrumSettings ulmex_acceleration_spectrum_defaults() {
    // Members not set here keep the spectrum defaults, such as channel 0 and one average.
    SpectrumSettings s;
    s.highpass = 500.0f;
    s.range = 25600.0f;
    s.lines = 6400;
    s.unit = kUnitGAcceleration;
    return s;
}

void UlmexPointSettings::UpdateSeverity(double speedA, double speedB) {
    // Both limits get the speeds in the same order, so machine and bearing are judged for the same
    // speed range.
    machineSeverity.ApplySpeedRule(speedA, speedB);
    bearingSeverity.ApplySpeedRule(speedA, speedB);
}

bool has_cell_settings(int32_t effectiveType) {
    return with_settings_type(effectiveType, []<typename S>(std::type_identity<S>) {
        // EmptySettings is a record of its own, so DataTypeImage gives true although it has
        // nothing to set.
        return !std::is_same_v<S, std::monostate>;
    });
}

std::size_t settings_index_for_type(int32_t effectiveType) {
    return with_settings_type(
        effectiveType, []<typename S>(std::type_identity<S>) { return settings_index_v<S>; });
}

CellSettings default_cell_settings(int32_t effectiveType) {
    return with_settings_type(effectiveType, []<typename S>(std::type_identity<S>) {
        // Selecting by type needs S to occur exactly once in CellSettings. The index of the result
        // equals settings_index_for_type for the same type.
        return CellSettings(std::in_place_type<S>);
    });
}

}  // namespace r6600
