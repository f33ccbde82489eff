#include "params/data_type.h"

#include "core/meas_param_limits.h"

namespace r6600 {

bool uses_ac_inputs(int32_t type) {
    return !in_type_set(type, type_set({6, 15, 16, 18, 26}));
}

bool is_dc_type(int32_t type) {
    return type == 15 || type == 16;
}

bool is_speed_type(int32_t type) {
    return type == 6;
}

bool is_binary_type(int32_t type) {
    return type == 18;
}

bool is_ir_temperature_type(int32_t type) {
    return type == 26;
}

bool is_order_based_type(int32_t type) {
    return in_type_set(type, type_set({9, 10, 28, 29}));
}

bool allows_integrated_units(int32_t type) {
    return in_type_set(type,
                       type_set({1, 2, 3, 4, 5, 9, 10, 11, 17, 19, 20, 21, 22, 28, 29, 33, 52}));
}

bool has_revolution_option(int32_t type) {
    return in_type_set(type, type_set({1, 2, 3, 17, 33}));
}

bool is_density_inner_type(int32_t type) {
    return in_type_set(type, type_set({1, 6, 12, 15, 17, 20, 21, 26}));
}

bool is_minmax_inner_type(int32_t type) {
    return in_type_set(type, type_set({4, 9, 13, 29}));
}

bool is_spectrum_or_order_based_type(int32_t type) {
    return in_type_set(type, type_set({4, 9, 10, 28, 29}));
}

bool is_not_overall_type(int32_t type) {
    return type != 1;
}

bool is_unit_allowed(const MeasParamLimits* limits, int32_t type, bool dcInMilliamps,
                     const std::vector<const Unit*>& sensorUnits, const Unit* unit) {
    const MeasParamLimits& table = limits != nullptr ? *limits : meas_param_limits();
    return table.IsUnitAllowed(type, unit, sensorUnits, dcInMilliamps);
}

}  // namespace r6600
