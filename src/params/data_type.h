#pragma once
// Classes of data type codes (core/data_type_codes.h: which inputs a kind of data uses, which
// kinds a wrapper may hold, and so on) and the unit rule of a type, which needs the table of
// allowed settings.

#include <cstdint>
#include <vector>

#include "core/data_type_codes.h"

namespace r6600 {

class MeasParamLimits;
class Unit;

// Whether a measurement of the (effective) type may show its values in unit: the quantity
// lists of the table for the envelope and sound-level types, then compatibility with every
// sensor unit, with millivolt for AC inputs and with milliampere for DC inputs read as
// current (dcInMilliamps). True without a unit. The rule is the table's
// (MeasParamLimits::IsUnitAllowed); a null table means the program's table.
bool is_unit_allowed(const MeasParamLimits* limits, int32_t type, bool dcInMilliamps,
                     const std::vector<const Unit*>& sensorUnits, const Unit* unit);

}  // namespace r6600
