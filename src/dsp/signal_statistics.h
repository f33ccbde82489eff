#pragma once
// Statistics over a sample array and its index ranges (time and orbit graphs, value engines,
// time processors), the logarithm of the cepstrum and octave code, and the steps of the
// graph cursor. Ranges are inclusive index pairs; results are in the units of the samples
// (squared for sums of squares). The square of a value is r6600::square (core).
// Free of state; any thread.

#include <cstdint>

// Sum of values[i]^2 (0 for n <= 0).
double sum_of_squares(const double* values, int32_t n);
// Its square root.
double root_sum_square(const double* values, int32_t n);
// sqrt(sum of squares / n); 0 for n <= 0.
double rms_of(const double* values, int32_t n);
// 0 for n <= 0. Otherwise first and last are clamped into 0 .. n - 1 and written back, last
// raised to first when smaller; then the sum of squares of first .. last.
double sum_of_squares_in_range(const double* values, int32_t n, int32_t& first, int32_t& last);
// first and last clamped into 0 .. n - 1; max(|min + offset|, |max + offset|) over the
// range, NaN samples skipped. 0 for an empty range (or only NaN).
double peak_abs_in_range(const double* values, int32_t first, int32_t last, int32_t n,
                         double offset);
// first raised to 0, last lowered to n - 1; sqrt of the mean of (value + offset)^2 over the
// range. 0 for an empty range.
double rms_in_range(const double* values, int32_t first, int32_t last, int32_t n, double offset);
// The value of rank k (0 = smallest; NaN ranks above every number), found on a copy; k
// outside 0 .. n - 1 takes the nearest end. 0 for n <= 0.
double select_rank(const double* values, int32_t n, int32_t k);
// In place: when the smallest value is <= 0 the array is shifted up by minus that value
// (when negative) and then by 1e-06, so that nothing is below 1e-06; then every value
// becomes its decimal logarithm. NaN samples stay NaN and take no part in the minimum.
void log10_lifted(double* values, int32_t n);

// The index nearest to (x - x_start) / x_step, halves away from zero; saturated into int32
// (0 for a quotient that is not a number).
int32_t index_of_value(double x, double x_start, double x_step);
// first = centre - k and last = centre + k, saturated into int32.
void index_range_around(int32_t centre, int32_t k, int32_t& first, int32_t& last);
// max(minimum, trunc(span / step + 0.5) + 1), saturated into int32.
int32_t points_for_span(double step, int32_t minimum, double span);
// Cursor step of a plot width_px pixels wide: 1 when fine and repeat < 10; otherwise
// max(span / |width_px|, 1) x (trunc(max(repeat - 10, 0) / 5) + 1) in integers (a width
// of 0 counts as 1 pixel). Spans are 64-bit: a record's positions go beyond int32.
int64_t cursor_step(int64_t span, int32_t repeat, bool fine, int32_t width_px);
