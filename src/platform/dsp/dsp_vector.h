#pragma once
// Element-wise kernels over arrays of doubles: the vector layer of our DSP code.
//
// Plain loops, free of state and callable from any thread. Every kernel takes raw pointers
// and a count; an output may be the same array as an input (in place) but must not overlap
// it otherwise. A count of 0 does nothing. Angles of phase and polar_to_cartesian
// are in radians.
//
// Choices that the vendor library left open, fixed here:
// - min_max and max_value skip NaN samples; when nothing is left (no samples, or all NaN)
//   they report false and leave their outputs alone.
// - phase gives atan2(im, re) with atan2(0, 0) = 0 (also for signed zeros).

#include <cstddef>

namespace platform {

// Smallest and largest of the values; false when there is none that is not NaN.
bool min_max(const double* in, size_t count, double& min, double& max);
// Largest of the values; false as min_max.
bool max_value(const double* in, size_t count, double& max);

// out[i] = in[i] + k.
void add_constant(const double* in, double k, double* out, size_t count);
// out[i] = in[i] x k.
void multiply_constant(const double* in, double k, double* out, size_t count);
// out[i] = in[i].
void copy_values(const double* in, double* out, size_t count);

// out[i] = sqrt(re[i]^2 + im[i]^2).
void magnitude(const double* re, const double* im, double* out, size_t count);
// out[i] = atan2(im[i], re[i]) in radians, -pi to pi.
void phase(const double* re, const double* im, double* out, size_t count);
// re[i] = mag[i] cos(phase[i]), im[i] = mag[i] sin(phase[i]).
void polar_to_cartesian(const double* mag, const double* phase, double* re, double* im,
                        size_t count);

}  // namespace platform
