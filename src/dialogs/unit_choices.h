#pragma once
// The units the settings dialogs offer for showing a measurement: the rows of the unit table
// that a user may choose, in the order of the option lists. The caller filters them by the
// measurement system and by what the measurement admits.

#include <array>

#include "core/unit.h"

inline constexpr size_t kStandardUnitCount = 22;
const std::array<r6600::Unit, kStandardUnitCount>& standard_display_units();
