/*
 * Turns elapsed seconds into the whole number to show. The caller keeps reachedOneSecond between
 * calls and must clear it for a new run, since nothing here does.
 */
#include "core/progress_seconds.h"

#include <cmath>
#include <limits>

namespace {

int32_t round_half_up(double x) {
    if (!(x == x))
        return 0;
    const double r = std::floor(x + 0.5);
    // Clamped before the cast, because converting a double outside the int32 range is undefined.
    if (r >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (r <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

}  // namespace

int32_t progress_value(double seconds, bool& reachedOneSecond, bool totalDue, double totalSeconds) {
    if (seconds >= 1.0) {
        reachedOneSecond = true;
        return round_half_up(seconds);
    }
    if (reachedOneSecond && totalDue)
        return round_half_up(totalSeconds);
    return 0;
}
