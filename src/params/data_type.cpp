/*
 * Forwards the unit question to a limits table, the caller's or else the program's, which takes
 * the unit as second argument.
 */
#include "params/data_type.h"

#include "core/meas_param_limits.h"

namespace r6600 {

bool is_unit_allowed(const MeasParamLimits* limits, int32_t type, bool dcInMilliamps,
                     const std::vector<const Unit*>& sensorUnits, const Unit* unit) {
    const MeasParamLimits& table = limits != nullptr ? *limits : meas_param_limits();
    return table.IsUnitAllowed(type, unit, sensorUnits, dcInMilliamps);
}

}  // namespace r6600
