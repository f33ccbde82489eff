#pragma once
// Element-wise kernels and reductions over arrays of doubles: the vector layer of our DSP
// code.
//
// Plain loops, free of state and callable from any thread; each is its own reference. Every
// kernel takes raw pointers and a count; an output may be the same array as an input (in
// place) but must not overlap it otherwise. A count of 0 does nothing (reductions give 0).
// Angles of phase, phase_interleaved and polar_to_cartesian are in radians.
//
// Complex data comes in two forms: split (a real and an imaginary array) and interleaved
// (re0, im0, re1, im1, ...: the packing of the real transforms' output); `count` is always
// the number of complex values.
//
// Choices that the vendor library left open, fixed here:
// - min_max, max_value and max_index skip NaN samples; when nothing is left (no samples, or
//   all NaN) they report false and leave their outputs alone.
// - phase gives atan2(im, re) with atan2(0, 0) = 0 (also for signed zeros), through
//   angle_values (vector_math.h): within 4 units in the last place of std::atan2, and
//   exactly its value where re or im is zero.
// - Sums run in index order with one accumulator, so equal inputs give equal results.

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
// out[i] = value.
void fill_values(double value, double* out, size_t count);
// out[i] = in[i] / k (a division, not a multiplication by 1 / k).
void divide_constant(const double* in, double k, double* out, size_t count);

// out[i] = a[i] + b[i].
void add(const double* a, const double* b, double* out, size_t count);
// out[i] = a[i] x b[i].
void multiply(const double* a, const double* b, double* out, size_t count);
// out[i] = a[i] x b[i] x k, the products taken left to right.
void multiply_scaled(const double* a, const double* b, double k, double* out, size_t count);
// out[i] = a[i] x b[i] x k as multiply_scaled (a[i] x k without weights b), and in the same
// pass scaled[i] = a[i] x f.
void multiply_scaled_and_scale(const double* a, const double* b, double k, double* out, double f,
                               double* scaled, size_t count);
// out[i] = out[i] + a[i] x b[i] x k, the products taken left to right.
void add_scaled_products(const double* a, const double* b, double k, double* out, size_t count);
// out[i] = start + (first + i) x step (first + count below 2^53, so the positions are exact).
void fill_ramp(double start, double step, double first, double* out, size_t count);
// out[i] = sqrt(in[i]) (NaN for a negative value).
void square_root(const double* in, double* out, size_t count);
// values[i] = level where values[i] < level (NaN stays NaN).
void clamp_below(double* values, double level, size_t count);

// Sum of the values.
double sum(const double* in, size_t count);
// Sum of a[i] x b[i].
double dot(const double* a, const double* b, size_t count);
// Sum of in[i]^2.
double sum_of_squares(const double* in, size_t count);
// The largest value and the index of its first occurrence; false as min_max.
bool max_index(const double* in, size_t count, double& max, size_t& index);

// out[i] = sqrt(re[i]^2 + im[i]^2), computed as written (no scaling against overflow).
void magnitude(const double* re, const double* im, double* out, size_t count);
// The same over interleaved complex values.
void magnitude_interleaved(const double* z, double* out, size_t count);
// out[i] = re[i]^2 + im[i]^2.
void power(const double* re, const double* im, double* out, size_t count);
// The same over interleaved complex values (the pairs of a real transform's output).
void power_interleaved(const double* z, double* out, size_t count);
// out[i] = atan2(im[i], re[i]) in radians, -pi to pi.
void phase(const double* re, const double* im, double* out, size_t count);
// The same over interleaved complex values.
void phase_interleaved(const double* z, double* out, size_t count);
// out[i] = the real part (z[2i]) or the imaginary part (z[2i + 1]) of interleaved values.
void real_part(const double* z, double* out, size_t count);
void imag_part(const double* z, double* out, size_t count);
// re[i] = mag[i] cos(phase[i]), im[i] = mag[i] sin(phase[i]).
void polar_to_cartesian(const double* mag, const double* phase, double* re, double* im,
                        size_t count);

}  // namespace platform
