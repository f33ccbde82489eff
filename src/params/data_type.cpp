#include "params/data_type.h"

#include "core/meas_param_limits.h"

namespace r6600 {

bool uses_ac_inputs(int32_t type) {
    return !in_type_set(type, type_set({DataTypeSpeed, DataTypeDc, DataTypeCenterLine,
                                        DataTypeBinaryInput, DataTypeIrTemperature}));
}

bool is_dc_type(int32_t type) {
    return type == DataTypeDc || type == DataTypeCenterLine;
}

bool is_speed_type(int32_t type) {
    return type == DataTypeSpeed;
}

bool is_binary_type(int32_t type) {
    return type == DataTypeBinaryInput;
}

bool is_ir_temperature_type(int32_t type) {
    return type == DataTypeIrTemperature;
}

bool is_order_based_type(int32_t type) {
    return in_type_set(type, type_set({DataTypeOrders, DataTypeAps, DataTypeFilteredOrbit,
                                       DataTypeOrderSpectrum}));
}

bool allows_integrated_units(int32_t type) {
    return in_type_set(
        type,
        type_set({DataTypeWideband, DataTypeTime, DataTypeOrbit, DataTypeSpec, DataTypeSpec2,
                  DataTypeOrders, DataTypeAps, DataTypeFresp, DataTypeSmax, DataTypeOctaveSpectrum,
                  DataTypeSoundLevel, DataTypeEqSoundLevel, DataTypeCepstrum, DataTypeFilteredOrbit,
                  DataTypeOrderSpectrum, DataTypeComplexSmax, DataTypeUlmexPoint}));
}

bool has_revolution_option(int32_t type) {
    return in_type_set(type, type_set({DataTypeWideband, DataTypeTime, DataTypeOrbit, DataTypeSmax,
                                       DataTypeComplexSmax}));
}

bool is_density_inner_type(int32_t type) {
    return in_type_set(type, type_set({DataTypeWideband, DataTypeSpeed, DataTypeDemodWideband,
                                       DataTypeDc, DataTypeSmax, DataTypeSoundLevel,
                                       DataTypeEqSoundLevel, DataTypeIrTemperature}));
}

bool is_minmax_inner_type(int32_t type) {
    return in_type_set(
        type, type_set({DataTypeSpec, DataTypeOrders, DataTypeDemodSpec, DataTypeOrderSpectrum}));
}

bool is_spectrum_or_order_based_type(int32_t type) {
    return in_type_set(type, type_set({DataTypeSpec, DataTypeOrders, DataTypeAps,
                                       DataTypeFilteredOrbit, DataTypeOrderSpectrum}));
}

bool is_not_overall_type(int32_t type) {
    return type != DataTypeWideband;
}

bool is_unit_allowed(const MeasParamLimits* limits, int32_t type, bool dcInMilliamps,
                     const std::vector<const Unit*>& sensorUnits, const Unit* unit) {
    const MeasParamLimits& table = limits != nullptr ? *limits : meas_param_limits();
    return table.IsUnitAllowed(type, unit, sensorUnits, dcInMilliamps);
}

}  // namespace r6600
