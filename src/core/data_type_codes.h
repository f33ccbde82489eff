#pragma once
// The data type codes of a measurement definition. They sit in the core library because the
// table of allowed settings (core/meas_param_limits.h) already decides by data type; the
// parameter layer re-exports them through params/meas_enums.h. Every code is stored as a
// signed 32-bit integer and a field may hold a code that has no enumerator (read from a
// file), so nothing here assumes that a value is one of the names below.

#include <cstdint>
#include <initializer_list>

namespace r6600 {

// What a data cell measures. 34 and 35 wrap an inner type; 0, 36 to 46 and codes above 52
// are no data types.
enum DataType : int32_t {
    DataTypeUndefined = 0,
    DataTypeWideband = 1,  // overall value
    DataTypeTime = 2,
    DataTypeOrbit = 3,
    DataTypeSpec = 4,
    DataTypeSpec2 = 5,  // two-channel spectrum
    DataTypeSpeed = 6,
    DataTypeQvmxTime = 7,
    DataTypeQvmx2 = 8,  // two-channel Qvmx signal
    DataTypeOrders = 9,
    DataTypeAps = 10,  // amplitude and phase
    DataTypeFresp = 11,
    DataTypeDemodWideband = 12,
    DataTypeDemodSpec = 13,
    DataTypeDemodTime = 14,
    DataTypeDc = 15,
    DataTypeCenterLine = 16,
    DataTypeSmax = 17,
    DataTypeBinaryInput = 18,
    DataTypeOctaveSpectrum = 19,
    DataTypeSoundLevel = 20,
    DataTypeEqSoundLevel = 21,
    DataTypeCepstrum = 22,
    DataTypeTevra = 23,
    DataTypePhaseShift = 24,
    DataTypeRecord = 25,
    DataTypeIrTemperature = 26,
    DataTypeUltrasound = 27,
    DataTypeFilteredOrbit = 28,
    DataTypeOrderSpectrum = 29,
    DataTypeIRCamera = 30,
    DataTypeImage = 31,
    DataTypeMcsa = 32,
    DataTypeComplexSmax = 33,
    DataTypeDensity = 34,  // wrapper
    DataTypeMinMax = 35,   // wrapper
    DataTypeQvmxDemodTime = 47,
    DataTypeQvmxSpec = 48,
    DataTypeQvmxDemodSpec = 49,
    DataTypeQvmxWideband = 50,
    DataTypeQvmxDemodWideband = 51,
    DataTypeUlmexPoint = 52,
};

// --- Classes of data types --------------------------------------------------------------
// Pure functions of the code. A code that names no data type belongs to no class, except the
// two complements: it uses AC inputs and is no overall value.

// A set of type codes 0 to 63 as a bit mask, for the tables of type classes.
constexpr uint64_t type_set(std::initializer_list<int32_t> codes) {
    uint64_t mask = 0;
    for (int32_t code : codes)
        mask |= uint64_t{1} << code;
    return mask;
}
constexpr bool in_type_set(int32_t code, uint64_t set) {
    return code >= 0 && code < 64 && ((set >> code) & 1) != 0;
}
// The codes first to last.
constexpr uint64_t type_range(int32_t first, int32_t last) {
    uint64_t mask = 0;
    for (int32_t code = first; code <= last; ++code)
        mask |= uint64_t{1} << code;
    return mask;
}
// Every data type, the wrappers included.
constexpr uint64_t kDataTypes = type_range(DataTypeWideband, DataTypeMinMax) |
                                type_range(DataTypeQvmxDemodTime, DataTypeUlmexPoint);

// The density and min/max wrappers, which hold the settings of an inner type.
constexpr bool is_wrapper_type(int32_t type) {
    return type == DataTypeDensity || type == DataTypeMinMax;
}
// The code of the kind of data a definition measures: the inner type for a wrapper, else the
// type itself.
constexpr int32_t effective_type(int32_t type, int32_t innerType) {
    return is_wrapper_type(type) ? innerType : type;
}

constexpr bool is_dc_type(int32_t type) {
    return type == DataTypeDc || type == DataTypeCenterLine;
}
constexpr bool is_speed_type(int32_t type) {
    return type == DataTypeSpeed;
}
constexpr bool is_binary_type(int32_t type) {
    return type == DataTypeBinaryInput;
}
constexpr bool is_ir_temperature_type(int32_t type) {
    return type == DataTypeIrTemperature;
}
// Every code except speed, DC, centre line, binary input and IR temperature.
constexpr bool uses_ac_inputs(int32_t type) {
    return !is_speed_type(type) && !is_dc_type(type) && !is_binary_type(type) &&
           !is_ir_temperature_type(type);
}

// The overall value, time signal, orbit and the two Smax kinds: the types with a free upper
// band edge, a sampling-rate setting of their own and triggering per revolution.
constexpr bool is_overall_band_type(int32_t type) {
    return in_type_set(type, type_set({DataTypeWideband, DataTypeTime, DataTypeOrbit, DataTypeSmax,
                                       DataTypeComplexSmax}));
}
constexpr bool has_revolution_option(int32_t type) {
    return is_overall_band_type(type);
}
// The spectra whose band is a frequency range of the line ladder: spectrum, two-channel
// spectrum, frequency response and cepstrum.
constexpr bool is_range_spectrum_type(int32_t type) {
    return in_type_set(type,
                       type_set({DataTypeSpec, DataTypeSpec2, DataTypeFresp, DataTypeCepstrum}));
}
// The envelope (g-demod) kinds with their own envelope band: overall, spectrum, time signal.
constexpr bool is_envelope_band_type(int32_t type) {
    return in_type_set(type,
                       type_set({DataTypeDemodWideband, DataTypeDemodSpec, DataTypeDemodTime}));
}
// Every envelope kind: those with their own band and the envelope kinds of the Qvmx method.
constexpr bool is_envelope_type(int32_t type) {
    return is_envelope_band_type(type) ||
           in_type_set(type, type_set({DataTypeQvmxDemodTime, DataTypeQvmxDemodSpec,
                                       DataTypeQvmxDemodWideband}));
}
// Every kind of the Qvmx low-speed method.
constexpr bool is_qvmx_type(int32_t type) {
    return in_type_set(
        type, type_set({DataTypeQvmxTime, DataTypeQvmx2, DataTypeQvmxDemodTime, DataTypeQvmxSpec,
                        DataTypeQvmxDemodSpec, DataTypeQvmxWideband, DataTypeQvmxDemodWideband}));
}
// The Qvmx kinds whose high-pass is the lower band edge of the signal (not of an envelope).
constexpr bool has_qvmx_lower_band(int32_t type) {
    return in_type_set(
        type, type_set({DataTypeQvmxTime, DataTypeQvmx2, DataTypeQvmxSpec, DataTypeQvmxWideband}));
}
// Amplitude and phase, and phase shift: one value at a fixed or speed-related frequency.
constexpr bool is_amplitude_phase_type(int32_t type) {
    return type == DataTypeAps || type == DataTypePhaseShift;
}
constexpr bool is_sound_level_type(int32_t type) {
    return type == DataTypeSoundLevel || type == DataTypeEqSoundLevel;
}
// The octave spectrum and the two sound levels, all measured through the octave filters.
constexpr bool is_octave_band_type(int32_t type) {
    return type == DataTypeOctaveSpectrum || is_sound_level_type(type);
}
// Orders, amplitude and phase, filtered orbit and order spectrum: referred to the speed.
constexpr bool is_order_based_type(int32_t type) {
    return in_type_set(type, type_set({DataTypeOrders, DataTypeAps, DataTypeFilteredOrbit,
                                       DataTypeOrderSpectrum}));
}
constexpr bool is_spectrum_or_order_based_type(int32_t type) {
    return type == DataTypeSpec || is_order_based_type(type);
}
// The kinds whose unit may be converted between acceleration, velocity and displacement.
constexpr bool allows_integrated_units(int32_t type) {
    return in_type_set(
        type,
        type_set({DataTypeWideband, DataTypeTime, DataTypeOrbit, DataTypeSpec, DataTypeSpec2,
                  DataTypeOrders, DataTypeAps, DataTypeFresp, DataTypeSmax, DataTypeOctaveSpectrum,
                  DataTypeSoundLevel, DataTypeEqSoundLevel, DataTypeCepstrum, DataTypeFilteredOrbit,
                  DataTypeOrderSpectrum, DataTypeComplexSmax, DataTypeUlmexPoint}));
}
constexpr bool is_not_overall_type(int32_t type) {
    return type != DataTypeWideband;
}
// The kinds that measure one value per record and may be entered by hand.
constexpr bool is_single_value_type(int32_t type) {
    return in_type_set(
        type, type_set({DataTypeWideband, DataTypeSpeed, DataTypeDemodWideband, DataTypeDc,
                        DataTypeSmax, DataTypeSoundLevel, DataTypeEqSoundLevel,
                        DataTypeIrTemperature, DataTypeQvmxWideband, DataTypeQvmxDemodWideband}));
}
// The single values that alarm limits apply to: all but the IR temperature.
constexpr bool is_limit_value_type(int32_t type) {
    return is_single_value_type(type) && !is_ir_temperature_type(type);
}
// What a density wrapper may hold.
constexpr bool is_density_inner_type(int32_t type) {
    return in_type_set(type, type_set({DataTypeWideband, DataTypeSpeed, DataTypeDemodWideband,
                                       DataTypeDc, DataTypeSmax, DataTypeSoundLevel,
                                       DataTypeEqSoundLevel, DataTypeIrTemperature}));
}
// What a min/max wrapper may hold.
constexpr bool is_minmax_inner_type(int32_t type) {
    return in_type_set(
        type, type_set({DataTypeSpec, DataTypeOrders, DataTypeDemodSpec, DataTypeOrderSpectrum}));
}
// The kinds that measure two inputs at once (a two-sided spectrum and a three-phase motor
// current also do, by their settings).
constexpr bool is_two_channel_type(int32_t type) {
    return in_type_set(type, type_set({DataTypeOrbit, DataTypeSpec2, DataTypeQvmx2, DataTypeFresp,
                                       DataTypeCenterLine, DataTypeSmax, DataTypePhaseShift,
                                       DataTypeFilteredOrbit, DataTypeComplexSmax}));
}

}  // namespace r6600
