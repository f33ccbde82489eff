#pragma once
// Vector helpers of the signal groups, transforms, data processors and graphs, over the
// platform's vector kernels (platform/dsp_vector.h).
//
// Vector forms resize their output to the input's length first (for two inputs: the first
// input's length; where the second lacks samples the output holds the invalid value,
// DBL_MAX, and nothing past an input is read). Pointer forms take a count; a count of 0 or
// less does nothing. Outputs may be the inputs (in place).
//
// Conventions: the invalid value is DBL_MAX (core/definitions.h); NaN samples take no part
// in minima, maxima and peaks; phases are in degrees unless a name says radians.
// Free of state; callable from any thread.

#include <complex>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/signal_unit.h"

namespace r6600 {

class MeasParamLimits;

// max(|min|, |max|) of the values (the absolute maximum when strictly larger, else the
// absolute minimum); the invalid value when there are none (or all are NaN).
double peak_abs(const double* in, int32_t count);
double peak_abs(const std::vector<double>& in);

// out = in + k.
void add_constant(const std::vector<double>& in, double k, std::vector<double>& out);
void add_constant(const double* in, double k, double* out, int32_t count);
void add_constant_in_place(std::vector<double>& values, double k);
// out = in x k.
void multiply_constant(const std::vector<double>& in, double k, std::vector<double>& out);
void multiply_constant(const double* in, double k, double* out, int32_t count);
void multiply_constant_in_place(std::vector<double>& values, double k);
// out = in x a + b (a = 1 and b = 0 copies; a = 1 adds only; b = 0 multiplies only).
void scale_offset(const std::vector<double>& in, double a, double b, std::vector<double>& out);
void scale_offset(const double* in, double a, double b, double* out, int32_t count);
// out = in.
void copy_values(const std::vector<double>& in, std::vector<double>& out);
void copy_values(const double* in, double* out, int32_t count);

// out = sqrt(re^2 + im^2).
void magnitude(const std::vector<double>& re, const std::vector<double>& im,
               std::vector<double>& out);
void magnitude(const double* re, const double* im, double* out, int32_t count);
// out = atan2(im, re) in degrees (-180 to 180; atan2(0, 0) is 0).
void phase_degrees(const std::vector<double>& re, const std::vector<double>& im,
                   std::vector<double>& out);
void phase_degrees(const double* re, const double* im, double* out, int32_t count);
// re = mag cos(phase), im = mag sin(phase), phase in radians; both outputs get the
// magnitude's length.
void polar_to_cartesian(const std::vector<double>& mag, const std::vector<double>& radians,
                        std::vector<double>& re, std::vector<double>& im);
void polar_to_cartesian(const double* mag, const double* radians, double* re, double* im,
                        int32_t count);

// Largest value; false (max unchanged) when there is none that is not NaN.
bool max_value(const std::vector<double>& in, double& max);
bool max_value(const double* in, int32_t count, double& max);
// Smallest and largest value; false (outputs unchanged) as max_value.
bool min_max(const std::vector<double>& in, double& min, double& max);
bool min_max(const double* in, int32_t count, double& min, double& max);

// In place: each x becomes the invalid value when x < 1e-18, else 20 log10(x).
void to_db_in_place(std::vector<double>& values);
void to_db_in_place(double* values, int32_t count);
// In place: each x becomes 0 when x < 1e-18, else 1 / x.
void reciprocal_in_place(std::vector<double>& values);
void reciprocal_in_place(double* values, int32_t count);
// In place: the sign bit of each value flipped.
void negate_in_place(std::vector<double>& values);
void negate_in_place(double* values, int32_t count);

// One value in dB as to_db_in_place converts it.
double to_db(double x);

constexpr double square(double x) {
    return x * x;
}
// Equal real and equal imaginary parts; a missing number is unequal.
bool complex_equal(const std::complex<double>* a, const std::complex<double>* b);

// Integration (order 1, 2) or derivation (-1, -2) of a spectrum in place: with
// w = |2 pi (x0 + i dx)| sample i is divided by w (w^2), left alone when w < 1e-15, or
// multiplied by w (w^2). Any other order changes nothing.
void apply_order(double* values, int32_t count, double x0, double dx, int32_t order);
void apply_order(std::vector<double>& values, const SignalAbscissa& abscissa, int32_t order);

// Per-sample factor exp(ln(0.05) / n) of an exponential window that falls to 5 % after n
// samples; n <= 0 counts as 1.
double exp_window_decay(int32_t n);
// base + trunc(ms / (1000 step)), saturated into int32. A step of 0 or not finite (or a
// quotient that is NaN) gives the base.
int32_t ms_to_sample_index(double ms, double stepSeconds, int32_t base);
// (index - base) x step x 1000.
double sample_index_to_ms(int32_t index, double stepSeconds, int32_t base);

// n & (n - 1) is 0 (also for 0).
constexpr bool is_power_of_two(uint32_t n) {
    return (n & (n - 1)) == 0;
}
// (sum of cos, sum of sin) of angles in degrees; (0, 0) for none.
std::pair<double, double> sum_unit_vectors(const std::vector<double>& degrees);

// The selectable multipliers of a step value: a = smallest_integral_multiple (value); for
// a power of two a, 2a, 4a, ... up to the largest resolution of the limits
// (resolutionMax), otherwise a, 2a, 5a, 10a, 100a up to that maximum. Empty when a itself
// exceeds it.
std::vector<int32_t> multiplier_choices(float value, const MeasParamLimits& limits);

}  // namespace r6600
