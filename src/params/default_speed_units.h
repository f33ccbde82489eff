#pragma once
// The two speed-unit records that new measurement definitions start from. The speed
// display-unit refresh (texts/unit_factors.h) overwrites both with the chosen speed unit,
// so a definition made afterwards shows speeds in that unit. Both start as Hz.
//
// Thread-safe: reads and the overwrite take one lock.

#include <array>

#include "core/unit.h"

namespace r6600 {

inline constexpr int kDefaultSpeedUnitRecords = 2;

// A copy of record index (0 or 1; another index reads record 0).
Unit default_speed_unit_record(int index);
// Both records become the unit.
void set_default_speed_unit_records(const Unit& unit);

}  // namespace r6600
