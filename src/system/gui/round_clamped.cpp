/*
 * Turns a floating-point coordinate into a bounded integer, answering NaN first because it would
 * pass both range comparisons unchanged.
 */
#include "system/gui/round_clamped.h"

#include <cmath>
#include <limits>

int32_t RoundClamped(double value) {
    if (std::isnan(value))
        return std::numeric_limits<int32_t>::min();
    if (value > 10000.0)
        value = 10000.0;
    if (value < -10000.0)
        value = -10000.0;
    return static_cast<int32_t>(std::round(value));
}
