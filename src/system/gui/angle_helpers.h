#pragma once
// Angle arithmetic in degrees and small integer helpers of the diagram code. Pure
// functions; any thread.

#include <cstdint>

#include "platform/gfx/geometry.h"

namespace utils {

// The sign of the shorter turn from a to b counted upwards: with
// d = fmod(b, 360) - fmod(a, 360), +1 when 0 < d < 180 or d <= -180 (d <= 0 and
// |d| >= 180), -1 otherwise (also for equal angles).
int rotation_sign(double a, double b);
// fmod(a, 360) moved into (-180, 180].
double wrap_angle_180(double a);
// fmod(a, 360): a value in (-360, 360) with the sign of a.
double wrap_angle_360(double a);
// (trunc(r cos a), -trunc(r sin a)): the screen offset of a point at that angle, y down.
// Values beyond the integer range are clamped; NaN gives 0.
gfx::Point polar_offset(double r, double a);
// atan2(q.y - p.y, p.x - q.x) in degrees (x 57.29578, single precision), the differences
// taken through single precision: the direction of the vector from q to p with the
// screen's y axis turned upwards, in (-180, 180].
float angle_between_points(gfx::Point p, gfx::Point q);
// sqrt(a² + b²), computed in double.
double hypot_int(int32_t a, int32_t b);
int32_t max_int(int32_t a, int32_t b);
int32_t min_int(int32_t a, int32_t b);
uint32_t min_uint(uint32_t a, uint32_t b);
int32_t max3_int(int32_t a, int32_t b, int32_t c);

}  // namespace utils
