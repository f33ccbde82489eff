#pragma once
// Classes of data type codes (params/meas_enums.h DataType): which inputs a kind of data
// uses, which kinds a wrapper may hold, and so on. Pure functions of the code.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/data_type_codes.h"

namespace r6600 {

class MeasParamLimits;
class Unit;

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

// The code of the kind of data a definition measures: the inner type for the wrappers 34 and
// 35, else the type itself.
constexpr int32_t effective_type(int32_t type, int32_t innerType) {
    return type == DataTypeDensity || type == DataTypeMinMax ? innerType : type;
}

// Every code except 6, 15, 16, 18 and 26.
bool uses_ac_inputs(int32_t type);
bool is_dc_type(int32_t type);              // 15, 16
bool is_speed_type(int32_t type);           // 6
bool is_binary_type(int32_t type);          // 18
bool is_ir_temperature_type(int32_t type);  // 26
bool is_order_based_type(int32_t type);     // 9, 10, 28, 29
// 1-5, 9-11, 17, 19-22, 28, 29, 33, 52.
bool allows_integrated_units(int32_t type);
bool has_revolution_option(int32_t type);  // 1, 2, 3, 17, 33
// What a density wrapper may hold: 1, 6, 12, 15, 17, 20, 21, 26.
bool is_density_inner_type(int32_t type);
// What a min/max wrapper may hold: 4, 9, 13, 29.
bool is_minmax_inner_type(int32_t type);
bool is_spectrum_or_order_based_type(int32_t type);  // 4, 9, 10, 28, 29
bool is_not_overall_type(int32_t type);              // every code except 1

// Whether a measurement of the (effective) type may show its values in unit: the quantity
// lists of the table for the envelope and sound-level types, then compatibility with every
// sensor unit, with millivolt for AC inputs and with milliampere for DC inputs read as
// current (dcInMilliamps). True without a unit. The rule is the table's
// (MeasParamLimits::IsUnitAllowed); a null table means the program's table.
bool is_unit_allowed(const MeasParamLimits* limits, int32_t type, bool dcInMilliamps,
                     const std::vector<const Unit*>& sensorUnits, const Unit* unit);

}  // namespace r6600
