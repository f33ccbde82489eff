// Changing the data type of a measurement definition with carry-over of its settings, the
// default unit of a type and the setters that apply a value by parameter id.
#include "core/definitions.h"
#include "core/meas_param_limits.h"
#include "core/sampling_tables.h"
#include "params/data_cell_type_param.h"
#include "params/data_type.h"
#include "params/standard_ranges.h"

namespace r6600 {
namespace {

// Copies the setting that get locates from the old definition to the new one, when both
// have it for their effective types.
template <typename Get>
void carry(DataCellTypeParam& to, const DataCellTypeParam& from, Get get) {
    auto* dst = get(to);
    const auto* src = get(const_cast<DataCellTypeParam&>(from));
    if (dst != nullptr && src != nullptr)
        *dst = *src;
}

#define R6600_ROLE(accessor) [](DataCellTypeParam& p) { return p.accessor(); }

void carry_band_direct(DataCellTypeParam& to, const DataCellTypeParam& from) {
    carry(to, from, R6600_ROLE(GetLowerFrequencyPtr));
    carry(to, from, R6600_ROLE(GetFrequencyRangePtr));
}

void carry_range_standardised(DataCellTypeParam& to, const DataCellTypeParam& from) {
    float* dst = to.GetFrequencyRangePtr();
    const float* src = from.GetFrequencyRangePtr();
    if (dst != nullptr && src != nullptr)
        *dst = round_range(*src);
}

void carry_band_standardised(DataCellTypeParam& to, const DataCellTypeParam& from) {
    carry(to, from, R6600_ROLE(GetLowerFrequencyPtr));
    carry_range_standardised(to, from);
}

// The old sample count, else the samples of the old lines (the default stays above the
// line table).
void carry_sample_count(DataCellTypeParam& to, const DataCellTypeParam& from) {
    int32_t* dst = to.GetSampleCountPtr();
    if (dst == nullptr)
        return;
    if (const int32_t* src = from.GetSampleCountPtr()) {
        *dst = *src;
    } else if (const int32_t* lines = from.GetLinesPtr()) {
        int32_t samples = 0;
        if (round_lines(*lines, nullptr, &samples))
            *dst = samples;
    }
}

// The old lines, else the lines of the smallest block holding the old sample count
// (3276800 above the table).
void carry_lines(DataCellTypeParam& to, const DataCellTypeParam& from) {
    int32_t* dst = to.GetLinesPtr();
    if (dst == nullptr)
        return;
    if (const int32_t* src = from.GetLinesPtr()) {
        *dst = *src;
    } else if (const int32_t* samples = from.GetSampleCountPtr()) {
        int32_t lines = 0;
        round_samples(*samples, &lines, nullptr);
        *dst = lines;
    }
}

// The spectral averaging mode; from a spectrum its four-code mode mapped to three codes.
void carry_spec_averaging(DataCellTypeParam& to, const DataCellTypeParam& from) {
    SpecAveragingTypes* dst = to.GetSpecAveragingPtr();
    if (dst == nullptr)
        return;
    if (const SpecAveragingTypes* src = from.GetSpecAveragingPtr())
        *dst = *src;
    else if (const SpecAveragingTypesEx* ex = from.GetOldSpectrumModePtr())
        *dst = static_cast<SpecAveragingTypes>(to_new_mode_code(*ex));
}

// A spectrum keeps an old spectrum's four-code mode or maps another type's mode back.
void carry_spectrum_mode(DataCellTypeParam& to, const DataCellTypeParam& from) {
    SpecAveragingTypesEx* dst = to.GetOldSpectrumModePtr();
    if (dst == nullptr)
        return;
    if (const SpecAveragingTypesEx* src = from.GetOldSpectrumModePtr())
        *dst = *src;
    else if (const SpecAveragingTypes* mode = from.GetSpecAveragingPtr())
        *dst = static_cast<SpecAveragingTypesEx>(to_spectrum_mode_code(*mode));
}

void carry_common_overall(DataCellTypeParam& to, const DataCellTypeParam& from) {
    carry(to, from, R6600_ROLE(GetAveragesPtr));
    carry(to, from, R6600_ROLE(GetFirstChannelPtr));
}

void carry_smax(DataCellTypeParam& to, const DataCellTypeParam& from, uint32_t unitSystem) {
    carry_common_overall(to, from);
    carry(to, from, R6600_ROLE(GetSecondChannelPtr));
    carry_band_direct(to, from);
    carry_sample_count(to, from);
    carry(to, from, R6600_ROLE(GetRevolutionFlagPtr));
    to.SetDefaultUnit({}, unitSystem);
}

void carry_spectral_block(DataCellTypeParam& to, const DataCellTypeParam& from) {
    carry(to, from, R6600_ROLE(GetLinesPtr));
    carry_lines(to, from);
    carry(to, from, R6600_ROLE(GetOverlapPtr));
    carry(to, from, R6600_ROLE(GetUnitPtr));
    carry(to, from, R6600_ROLE(GetWindowPtr));
}

void carry_qvmx(DataCellTypeParam& to, const DataCellTypeParam& from) {
    carry(to, from, R6600_ROLE(GetFirstChannelPtr));
    carry(to, from, R6600_ROLE(GetSecondChannelPtr));
    carry(to, from, R6600_ROLE(GetQvmxFsPtr));
    carry(to, from, R6600_ROLE(GetQvmxLowerBandPtr));
}

// --- The rows of the types: what each new type takes from the old definition -----------

void carry_overall(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry(p, old, R6600_ROLE(GetDetectTypePtr));
    carry_common_overall(p, old);
    carry_band_direct(p, old);
    carry_sample_count(p, old);
    carry(p, old, R6600_ROLE(GetUnitPtr));
    carry(p, old, R6600_ROLE(GetRevolutionFlagPtr));
    carry(p, old, R6600_ROLE(GetStatAveragingPtr));
}

void carry_time(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry_common_overall(p, old);
    carry_band_direct(p, old);
    carry_sample_count(p, old);
    carry(p, old, R6600_ROLE(GetUnitPtr));
    carry(p, old, R6600_ROLE(GetRevolutionFlagPtr));
}

// Orbit, Smax and complex Smax: the pair of inputs with the band; the Smax kinds also their
// averaging mode (statistical for the Smax, spectral for the complex one).
void carry_input_pair(DataCellTypeParam& p, const DataCellTypeParam& old, int32_t newType,
                      uint32_t unitSystem) {
    carry_smax(p, old, unitSystem);
    if (newType == DataTypeSmax)
        carry(p, old, R6600_ROLE(GetStatAveragingPtr));
    else if (newType == DataTypeComplexSmax)
        carry(p, old, R6600_ROLE(GetSpecAveragingPtr));
}

void carry_spectrum(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry_common_overall(p, old);
    carry_band_standardised(p, old);
    carry_spectral_block(p, old);
    carry_spectrum_mode(p, old);
    carry(p, old, R6600_ROLE(GetZoomModePtr));
    carry(p, old, R6600_ROLE(GetZoomCentrePtr));
    carry(p, old, R6600_ROLE(GetFullSpectrumFlagPtr));
    carry(p, old, R6600_ROLE(GetSecondChannelPtr));
    carry(p, old, R6600_ROLE(GetSecondWindowPtr));
}

void carry_two_channel_spectrum(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry_common_overall(p, old);
    carry(p, old, R6600_ROLE(GetSecondChannelPtr));
    carry_band_standardised(p, old);
    carry_spectral_block(p, old);
}

void carry_cepstrum(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry_common_overall(p, old);
    carry_band_standardised(p, old);
    carry_spectral_block(p, old);
}

void carry_speed(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry(p, old, R6600_ROLE(GetAveragesPtr));
    carry(p, old, R6600_ROLE(GetStatAveragingPtr));
}

void carry_qvmx_signal(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry_qvmx(p, old);
    carry_sample_count(p, old);
    carry(p, old, R6600_ROLE(GetUnitPtr));
}

void carry_orders(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry_common_overall(p, old);
    carry(p, old, R6600_ROLE(GetUnitPtr));
    carry(p, old, R6600_ROLE(GetOrderParamsPtr));
    carry_spec_averaging(p, old);
    carry(p, old, R6600_ROLE(GetResolutionPtr));
}

void carry_amplitude_phase(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry_common_overall(p, old);
    carry(p, old, R6600_ROLE(GetSecondChannelPtr));
    carry(p, old, R6600_ROLE(GetUnitPtr));
    carry(p, old, R6600_ROLE(GetSpecAveragingPtr));
    carry(p, old, R6600_ROLE(GetFixedFrequencyPtr));
    carry(p, old, R6600_ROLE(GetSpeedOrderPtr));
    carry(p, old, R6600_ROLE(GetResolutionPtr));
}

void carry_frequency_response(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry_common_overall(p, old);
    carry(p, old, R6600_ROLE(GetSecondChannelPtr));
    carry(p, old, R6600_ROLE(GetLinesPtr));
    carry_lines(p, old);
    carry(p, old, R6600_ROLE(GetOverlapPtr));
    carry_range_standardised(p, old);
    if (const FrespSettings* src = old.GetSettings<FrespSettings>())
        p.GetSettings<FrespSettings>()->frespResult = src->frespResult;
    carry(p, old, R6600_ROLE(GetWindowPtr));
    carry(p, old, R6600_ROLE(GetSecondWindowPtr));
}

// The envelope band, then what the overall value, the spectrum or the time signal adds.
void carry_envelope(DataCellTypeParam& p, const DataCellTypeParam& old, int32_t newType) {
    carry(p, old, R6600_ROLE(GetEnvelopeHighpassPtr));
    carry(p, old, R6600_ROLE(GetEnvelopeRangePtr));
    carry(p, old, R6600_ROLE(GetFirstChannelPtr));
    if (newType == DataTypeDemodWideband) {
        carry(p, old, R6600_ROLE(GetDetectTypePtr));
        carry_sample_count(p, old);
        carry(p, old, R6600_ROLE(GetAveragesPtr));
        carry(p, old, R6600_ROLE(GetStatAveragingPtr));
    } else if (newType == DataTypeDemodSpec) {
        carry(p, old, R6600_ROLE(GetEnvelopeSpectrumLowerFrequencyPtr));
        carry(p, old, R6600_ROLE(GetEnvelopeSpectrumRangePtr));
        carry_lines(p, old);
        carry(p, old, R6600_ROLE(GetWindowPtr));
        carry(p, old, R6600_ROLE(GetAveragesPtr));
        carry_spec_averaging(p, old);
    } else {
        carry_sample_count(p, old);
    }
}

void carry_dc(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry(p, old, R6600_ROLE(GetFirstChannelPtr));
    carry(p, old, R6600_ROLE(GetUnitPtr));
    carry(p, old, R6600_ROLE(GetAveragesPtr));
    carry(p, old, R6600_ROLE(GetStatAveragingPtr));
}

void carry_center_line(DataCellTypeParam& p, const DataCellTypeParam& old, uint32_t unitSystem) {
    carry(p, old, R6600_ROLE(GetFirstChannelPtr));
    carry(p, old, R6600_ROLE(GetSecondChannelPtr));
    p.SetDefaultUnit({}, unitSystem);
    carry(p, old, R6600_ROLE(GetAveragesPtr));
}

// The octave spectrum and the two sound levels; only the octave spectrum keeps the unit.
void carry_octave(DataCellTypeParam& p, const DataCellTypeParam& old, int32_t newType) {
    carry(p, old, R6600_ROLE(GetFirstChannelPtr));
    carry(p, old, R6600_ROLE(GetOctRangePtr));
    carry(p, old, R6600_ROLE(GetOctResolutionPtr));
    carry(p, old, R6600_ROLE(GetOctWeightingPtr));
    carry_spec_averaging(p, old);
    carry(p, old, R6600_ROLE(GetAveragesPtr));
    carry(p, old, R6600_ROLE(GetIntegrationTimePtr));
    if (newType == DataTypeOctaveSpectrum)
        carry(p, old, R6600_ROLE(GetUnitPtr));
}

void carry_tevra(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry(p, old, R6600_ROLE(GetFirstChannelPtr));
    carry(p, old, R6600_ROLE(GetVelFminPtr));
    carry(p, old, R6600_ROLE(GetVelLimitsMultiplierPtr));
    carry(p, old, R6600_ROLE(GetAccFminPtr));
    carry(p, old, R6600_ROLE(GetAccLimitsMultiplierPtr));
}

void carry_filtered_orbit(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry_common_overall(p, old);
    carry(p, old, R6600_ROLE(GetSecondChannelPtr));
    carry(p, old, R6600_ROLE(GetUnitPtr));
    carry(p, old, R6600_ROLE(GetOrderParamsPtr));
    carry(p, old, R6600_ROLE(GetSpecAveragingPtr));
}

void carry_order_spectrum(DataCellTypeParam& p, const DataCellTypeParam& old) {
    carry_common_overall(p, old);
    carry(p, old, R6600_ROLE(GetUnitPtr));
    carry_spec_averaging(p, old);
}

// The motor values always; the phase inputs only from a three-phase definition.
void carry_motor_current(DataCellTypeParam& p, const DataCellTypeParam& old) {
    const McsaSettings* src = old.GetSettings<McsaSettings>();
    if (src == nullptr)
        return;
    McsaSettings* dst = p.GetSettings<McsaSettings>();
    if (src->threePhase) {
        dst->channel = src->channel;
        dst->channel2 = src->channel2;
        dst->channel3 = src->channel3;
    }
    dst->word1 = src->word1;
    dst->word2 = src->word2;
    dst->value1 = src->value1;
    dst->value2 = src->value2;
}

// The kinds of the Qvmx method after the Qvmx time signal: the spectra take a spectral block,
// the others a sample count, the overall values their detection and averaging.
void carry_qvmx_method(DataCellTypeParam& p, const DataCellTypeParam& old, int32_t newType) {
    carry_qvmx(p, old);
    if (newType == DataTypeQvmxSpec || newType == DataTypeQvmxDemodSpec) {
        carry_lines(p, old);
        carry(p, old, R6600_ROLE(GetOverlapPtr));
        carry(p, old, R6600_ROLE(GetWindowPtr));
        carry(p, old, R6600_ROLE(GetSpecAveragingPtr));
        carry(p, old, R6600_ROLE(GetAveragesPtr));
    } else {
        carry_sample_count(p, old);
    }
    if (newType == DataTypeQvmxWideband || newType == DataTypeQvmxDemodWideband) {
        carry(p, old, R6600_ROLE(GetDetectTypePtr));
        carry(p, old, R6600_ROLE(GetStatAveragingPtr));
        carry(p, old, R6600_ROLE(GetAveragesPtr));
    }
    carry(p, old, R6600_ROLE(GetUnitPtr));
}

// Loads the defaults of the new effective type and carries the settings of its row over.
// The IR temperature, ultrasound and codes that are no data types change only the type field.
void load_and_carry(DataCellTypeParam& p, const DataCellTypeParam& old, int32_t newType,
                    uint32_t unitSystem) {
    constexpr uint64_t kLoadingTypes =
        kDataTypes &
        ~type_set({DataTypeIrTemperature, DataTypeUltrasound, DataTypeDensity, DataTypeMinMax});
    if (!in_type_set(newType, kLoadingTypes))
        return;
    p.LoadDefaultSettings();
    switch (newType) {
        case DataTypeWideband:
            return carry_overall(p, old);
        case DataTypeTime:
            return carry_time(p, old);
        case DataTypeOrbit:
        case DataTypeSmax:
        case DataTypeComplexSmax:
            return carry_input_pair(p, old, newType, unitSystem);
        case DataTypeSpec:
            return carry_spectrum(p, old);
        case DataTypeSpec2:
            return carry_two_channel_spectrum(p, old);
        case DataTypeCepstrum:
            return carry_cepstrum(p, old);
        case DataTypeSpeed:
            return carry_speed(p, old);
        case DataTypeQvmxTime:
        case DataTypeQvmx2:
            return carry_qvmx_signal(p, old);
        case DataTypeOrders:
            return carry_orders(p, old);
        case DataTypeAps:
        case DataTypePhaseShift:
            return carry_amplitude_phase(p, old);
        case DataTypeFresp:
            return carry_frequency_response(p, old);
        case DataTypeDemodWideband:
        case DataTypeDemodSpec:
        case DataTypeDemodTime:
            return carry_envelope(p, old, newType);
        case DataTypeDc:
            return carry_dc(p, old);
        case DataTypeCenterLine:
            return carry_center_line(p, old, unitSystem);
        case DataTypeOctaveSpectrum:
        case DataTypeSoundLevel:
        case DataTypeEqSoundLevel:
            return carry_octave(p, old, newType);
        case DataTypeTevra:
            return carry_tevra(p, old);
        case DataTypeFilteredOrbit:
            return carry_filtered_orbit(p, old);
        case DataTypeOrderSpectrum:
            return carry_order_spectrum(p, old);
        case DataTypeMcsa:
            return carry_motor_current(p, old);
        case DataTypeQvmxDemodTime:
        case DataTypeQvmxSpec:
        case DataTypeQvmxDemodSpec:
        case DataTypeQvmxWideband:
        case DataTypeQvmxDemodWideband:
            return carry_qvmx_method(p, old, newType);
        case DataTypeUlmexPoint:
            return carry(p, old, R6600_ROLE(GetFirstChannelPtr));
        default:  // binary input, recording, camera and picture: the defaults only
            return;
    }
}

// The outer wrapper: its inner type is the old kind when a wrapper may hold it, otherwise the
// fall-back kind built from the old settings.
void make_wrapper(DataCellTypeParam& p, const DataCellTypeParam& old, uint32_t unitSystem) {
    const bool density = p.type == DataTypeDensity;
    const bool oldIsWrapper = is_wrapper_type(old.type);
    const bool fits = density ? is_density_inner_type(old.type) : is_minmax_inner_type(old.type);
    if (fits) {
        p.innerType = old.type;
    } else {
        if (!oldIsWrapper)
            p.innerType = old.type;
        p.SetDataType(density ? DataTypeWideband : DataTypeSpec, unitSystem, false);
    }
    p.wrapper = WrapperSettings{};
    p.LoadWrapperDefaults();
    if (density && old.type == DataTypeDensity)
        p.wrapper.bandsPerInterval = old.wrapper.bandsPerInterval;
    if (oldIsWrapper)
        p.wrapper.duration = old.wrapper.duration;
}

}  // namespace

void DataCellTypeParam::SetDataType(DataType newType, uint32_t unitSystem, bool outer) {
    DataType& current = outer ? type : innerType;
    if (current == newType)
        return;
    const DataCellTypeParam old = *this;
    current = newType;
    if (outer && is_wrapper_type(newType))
        make_wrapper(*this, old, unitSystem);
    else if (!is_wrapper_type(newType))
        load_and_carry(*this, old, newType, unitSystem);
    carry(*this, old, R6600_ROLE(GetFsSettingPtr));
    if (is_amplitude_phase_type(old.GetEffectiveType()) &&
        is_amplitude_phase_type(GetEffectiveType()))
        carry(*this, old, R6600_ROLE(GetSamplingModePtr));
}

void DataCellTypeParam::SetDefaultUnit(const std::vector<const Unit*>& availableUnits,
                                       uint32_t unitSystem) {
    if (Unit* unit = GetUnitPtr())
        *unit = *meas_param_limits().GetDefaultUnit(GetEffectiveType(), availableUnits, unitSystem);
}

// --- Setters by parameter id ------------------------------------------------------------

namespace {
template <typename T>
bool write_to(T* field, const T* value) {
    if (field == nullptr || value == nullptr)
        return false;
    *field = *value;
    return true;
}
}  // namespace

bool DataCellTypeParam::SetWrapperDuration(const uint32_t* value) {
    return write_to(GetWrapperDurationPtr(), value);
}
bool DataCellTypeParam::SetLowerFrequency(const float* value) {
    return write_to(GetLowerFrequencyPtr(), value);
}
bool DataCellTypeParam::SetQvmxLowerBand(const float* value) {
    return write_to(GetQvmxLowerBandPtr(), value);
}
bool DataCellTypeParam::SetEnvelopeHighpass(const float* value) {
    return write_to(GetEnvelopeHighpassPtr(), value);
}
bool DataCellTypeParam::SetEnvelopeSpectrumLowerFrequency(const float* value) {
    return write_to(GetEnvelopeSpectrumLowerFrequencyPtr(), value);
}
bool DataCellTypeParam::SetFrequencyRange(const float* value) {
    return write_to(GetFrequencyRangePtr(), value);
}
bool DataCellTypeParam::SetEnvelopeRange(const float* value) {
    return write_to(GetEnvelopeRangePtr(), value);
}
bool DataCellTypeParam::SetEnvelopeSpectrumRange(const float* value) {
    return write_to(GetEnvelopeSpectrumRangePtr(), value);
}
bool DataCellTypeParam::SetZoomCentre(const float* value) {
    return write_to(GetZoomCentrePtr(), value);
}
bool DataCellTypeParam::SetSampleCount(const int32_t* value) {
    return write_to(GetSampleCountPtr(), value);
}
bool DataCellTypeParam::SetAverages(const uint32_t* value) {
    return write_to(GetAveragesPtr(), value);
}
bool DataCellTypeParam::SetIntegrationTime(const int32_t* value) {
    return write_to(GetIntegrationTimePtr(), value);
}
bool DataCellTypeParam::SetFixedFrequency(const double* value) {
    return write_to(GetFixedFrequencyPtr(), value);
}
bool DataCellTypeParam::SetVelFmin(const float* value) {
    return write_to(GetVelFminPtr(), value);
}
bool DataCellTypeParam::SetAccFmin(const float* value) {
    return write_to(GetAccFminPtr(), value);
}

}  // namespace r6600
