/*
 * Reduces angles in degrees by whole turns, turns polar positions into screen offsets and back
 * into angles, and wraps a few standard minimum and maximum calls.
 */
#include "system/gui/angle_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace utils {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

int trunc_to_int(double v) {
    // NaN has to be caught first: clamp would let it through, and converting it to int is
    // undefined.
    if (std::isnan(v))
        return 0;
    v = std::clamp(v, double(std::numeric_limits<int>::min()),
                   double(std::numeric_limits<int>::max()));
    return static_cast<int>(v);
}

}  // namespace

int rotation_sign(double a, double b) {
    const double d = std::fmod(b, 360.0) - std::fmod(a, 360.0);
    const double m = std::fabs(d);
    // From 350 to 10, d is -340 and m is 340, so the result is +1: the short way is 20 degrees
    // upwards across zero.
    if ((d > 0 && m < 180.0) || (d <= 0 && m >= 180.0))
        return 1;
    return -1;
}

double wrap_angle_180(double a) {
    double x = std::fmod(a, 360.0);
    // 270 becomes -90. The bounds differ on purpose: 180 stays and -180 becomes 180, so each
    // direction has one value.
    if (x > 180.0) {
        x -= 360.0;
    } else if (x <= -180.0) {
        x += 360.0;
    }
    return x;
}

double wrap_angle_360(double a) {
    return std::fmod(a, 360.0);
}

gfx::Point polar_offset(double r, double a) {
    return {trunc_to_int(r * std::cos(a * kDegree)), -trunc_to_int(r * std::sin(a * kDegree))};
}

float angle_between_points(gfx::Point p, gfx::Point q) {
    // The subtraction runs in 64 bits so that far apart coordinates cannot overflow. With p = (10,
    // 0) and q = (0, 10) both differences are 10, which gives 45 degrees.
    const float dy = float(int64_t(q.y) - p.y);
    const float dx = float(int64_t(p.x) - q.x);
    return float(std::atan2(dy, dx) * 57.29578);
}

double hypot_int(int32_t a, int32_t b) {
    return std::sqrt(double(a) * a + double(b) * b);
}

int32_t max_int(int32_t a, int32_t b) {
    return std::max(a, b);
}

int32_t min_int(int32_t a, int32_t b) {
    return std::min(a, b);
}

uint32_t min_uint(uint32_t a, uint32_t b) {
    return std::min(a, b);
}

int32_t max3_int(int32_t a, int32_t b, int32_t c) {
    return std::max({a, b, c});
}

}  // namespace utils
