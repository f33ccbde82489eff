/*
 * Does elementwise arithmetic, dB and phase conversion and index mapping on plain arrays of
 * doubles. Pointer forms that call a platform kernel pass their signed count through count_of
 * first, while vector forms size the output and call the same kernels. The vector forms of
 * magnitude and phase_degrees go through binary, which handles unequal lengths and an output that
 * is also an input. Nothing is kept between calls.
 */
#include "core/signal_vector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "core/meas_param_limits.h"
#include "core/sampling_tables.h"
#include "platform/dsp/dsp_vector.h"

namespace r6600 {
namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kTwoPi = 6.283185307179586;
// Lower limit for to_db and the reciprocals. Zero and negative values fall below it as well; 1e-18
// itself still converts, to -360 dB.
constexpr double kDbFloor = 1e-18;

// A direct cast would turn a count of -1 into the largest size_t and send a kernel far past the
// buffer.
size_t count_of(int32_t count) {
    return count > 0 ? static_cast<size_t>(count) : 0;
}

// Two inputs, output of the first one's length: the kernel over the common part, the
// invalid value where the second input ends early.
template <typename Kernel>
void binary(const std::vector<double>& a, const std::vector<double>& b, std::vector<double>& out,
            Kernel kernel) {
    const size_t n = a.size();
    const size_t common = std::min(n, b.size());
    // Only b can trigger this, since an output that is a already has n elements. The recursion
    // goes one level deep: result is a separate vector, so the test fails there.
    if (out.size() != n && (&out == &a || &out == &b)) {
        // Resizing the output would move an input that is still to be read.
        std::vector<double> result;
        binary(a, b, result, kernel);
        out.swap(result);
        return;
    }
    out.resize(n);
    kernel(a.data(), b.data(), out.data(), common);
    // With 5 samples in a and 3 in b, the kernel fills outputs 0 to 2 and this sets 3 and 4.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(common), out.end(), DBL_MAX);
}

}  // namespace

// The largest magnitude sits at one end of the range, so one min_max pass is enough: extremes of
// -3 and 2 give 3.
double peak_abs(const double* in, int32_t count) {
    double lo = 0.0, hi = 0.0;
    if (!platform::min_max(in, count_of(count), lo, hi))
        return DBL_MAX;
    const double a = std::fabs(hi);
    const double b = std::fabs(lo);
    return a > b ? a : b;
}

double peak_abs(const std::vector<double>& in) {
    double lo = 0.0, hi = 0.0;
    if (!platform::min_max(in.data(), in.size(), lo, hi))
        return DBL_MAX;
    const double a = std::fabs(hi);
    const double b = std::fabs(lo);
    return a > b ? a : b;
}

void add_constant(const std::vector<double>& in, double k, std::vector<double>& out) {
    out.resize(in.size());
    platform::add_constant(in.data(), k, out.data(), in.size());
}

void add_constant(const double* in, double k, double* out, int32_t count) {
    platform::add_constant(in, k, out, count_of(count));
}

void add_constant_in_place(std::vector<double>& values, double k) {
    platform::add_constant(values.data(), k, values.data(), values.size());
}

void multiply_constant(const std::vector<double>& in, double k, std::vector<double>& out) {
    out.resize(in.size());
    platform::multiply_constant(in.data(), k, out.data(), in.size());
}

void multiply_constant(const double* in, double k, double* out, int32_t count) {
    platform::multiply_constant(in, k, out, count_of(count));
}

void multiply_constant_in_place(std::vector<double>& values, double k) {
    platform::multiply_constant(values.data(), k, values.data(), values.size());
}

void scale_offset(const double* in, double a, double b, double* out, int32_t count) {
    const size_t n = count_of(count);
    if (a == 1.0 && b == 0.0) {
        platform::copy_values(in, out, n);
    } else if (a == 1.0) {
        platform::add_constant(in, b, out, n);
    } else if (b == 0.0) {
        platform::multiply_constant(in, a, out, n);
    } else {
        platform::multiply_constant(in, a, out, n);
        // Reads out rather than in, because in may be the same buffer and already be multiplied.
        // With a = 2 and b = 3, a sample of 5 becomes 10 and then 13.
        platform::add_constant(out, b, out, n);
    }
}

void scale_offset(const std::vector<double>& in, double a, double b, std::vector<double>& out) {
    out.resize(in.size());
    const size_t n = in.size();
    if (a == 1.0 && b == 0.0) {
        platform::copy_values(in.data(), out.data(), n);
    } else if (a == 1.0) {
        platform::add_constant(in.data(), b, out.data(), n);
    } else if (b == 0.0) {
        platform::multiply_constant(in.data(), a, out.data(), n);
    } else {
        platform::multiply_constant(in.data(), a, out.data(), n);
        platform::add_constant(out.data(), b, out.data(), n);
    }
}

void copy_values(const std::vector<double>& in, std::vector<double>& out) {
    out.resize(in.size());
    platform::copy_values(in.data(), out.data(), in.size());
}

void copy_values(const double* in, double* out, int32_t count) {
    platform::copy_values(in, out, count_of(count));
}

void magnitude(const std::vector<double>& re, const std::vector<double>& im,
               std::vector<double>& out) {
    binary(re, im, out, [](const double* a, const double* b, double* o, size_t n) {
        platform::magnitude(a, b, o, n);
    });
}

void magnitude(const double* re, const double* im, double* out, int32_t count) {
    platform::magnitude(re, im, out, count_of(count));
}

void phase_degrees(const std::vector<double>& re, const std::vector<double>& im,
                   std::vector<double>& out) {
    binary(re, im, out, [](const double* a, const double* b, double* o, size_t n) {
        platform::phase(a, b, o, n);
        // Covers the common part only. binary writes the DBL_MAX tail after this returns, so the
        // tail is not scaled.
        platform::multiply_constant(o, kRadToDeg, o, n);
    });
}

void phase_degrees(const double* re, const double* im, double* out, int32_t count) {
    platform::phase(re, im, out, count_of(count));
    platform::multiply_constant(out, kRadToDeg, out, count_of(count));
}

void polar_to_cartesian(const std::vector<double>& mag, const std::vector<double>& radians,
                        std::vector<double>& re, std::vector<double>& im) {
    // The outputs must not be the inputs here: resizing them would move what is read.
    const size_t n = mag.size();
    const size_t common = std::min(n, radians.size());
    re.resize(n);
    im.resize(n);
    platform::polar_to_cartesian(mag.data(), radians.data(), re.data(), im.data(), common);
    for (size_t i = common; i < n; ++i)
        re[i] = im[i] = DBL_MAX;
}

void polar_to_cartesian(const double* mag, const double* radians, double* re, double* im,
                        int32_t count) {
    platform::polar_to_cartesian(mag, radians, re, im, count_of(count));
}

bool max_value(const std::vector<double>& in, double& max) {
    return platform::max_value(in.data(), in.size(), max);
}

bool max_value(const double* in, int32_t count, double& max) {
    return platform::max_value(in, count_of(count), max);
}

bool min_max(const std::vector<double>& in, double& min, double& max) {
    return platform::min_max(in.data(), in.size(), min, max);
}

bool min_max(const double* in, int32_t count, double& min, double& max) {
    return platform::min_max(in, count_of(count), min, max);
}

double to_db(double x) {
    // 10 gives 20 dB and 1 gives 0. NaN fails the comparison and stays NaN through log10.
    return x < kDbFloor ? DBL_MAX : 20.0 * std::log10(x);
}

void to_db_in_place(double* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        values[i] = to_db(values[i]);
}

void to_db_in_place(std::vector<double>& values) {
    for (double& x : values)
        x = to_db(x);
}

void reciprocal_in_place(double* values, int32_t count) {
    // Unlike to_db, a value under the limit gives 0, not DBL_MAX, and that includes negatives: 4
    // becomes 0.25, -4 becomes 0.
    for (int32_t i = 0; i < count; ++i)
        values[i] = values[i] < kDbFloor ? 0.0 : 1.0 / values[i];
}

void reciprocal_in_place(std::vector<double>& values) {
    for (double& x : values)
        x = x < kDbFloor ? 0.0 : 1.0 / x;
}

void negate_in_place(double* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        values[i] = -values[i];
}

void negate_in_place(std::vector<double>& values) {
    for (double& x : values)
        x = -x;
}

bool complex_equal(const std::complex<double>* a, const std::complex<double>* b) {
    // The comparison is exact: a NaN part makes a number unequal even to itself, while 0.0 and
    // -0.0 are equal.
    return a != nullptr && b != nullptr && a->real() == b->real() && a->imag() == b->imag();
}

void apply_order(double* values, int32_t count, double x0, double dx, int32_t order) {
    if (order != 1 && order != 2 && order != -1 && order != -2)
        return;
    for (int32_t i = 0; i < count; ++i) {
        // With x0 = 0 and dx = 1, sample 1 has w = 6.283: order 1 divides by that, order 2 by
        // about 39.48. Sample 0 has w = 0, so integration leaves it as it is and derivation turns
        // a finite value into 0.
        const double w = std::fabs(kTwoPi * (x0 + i * dx));
        switch (order) {
            case 1:
                if (!(w < 1e-15))
                    values[i] /= w;
                break;
            case 2:
                if (!(w < 1e-15))
                    values[i] /= w * w;
                break;
            case -1:
                values[i] *= w;
                break;
            case -2:
                values[i] *= w * w;
                break;
        }
    }
}

void apply_order(std::vector<double>& values, const SignalAbscissa& abscissa, int32_t order) {
    // The pointer form counts in int32_t, so a longer vector is processed only up to 2147483647
    // samples.
    const auto count =
        static_cast<int32_t>(std::min<size_t>(values.size(), std::numeric_limits<int32_t>::max()));
    apply_order(values.data(), count, abscissa.x0, abscissa.dx, order);
}

double exp_window_decay(int32_t n) {
    if (n <= 0)
        n = 1;
    // n = 100 gives about 0.9705, and 100 such factors multiply to 0.05.
    return std::exp(std::log(0.05) / n);
}

int32_t ms_to_sample_index(double ms, double stepSeconds, int32_t base) {
    if (stepSeconds == 0.0 || !std::isfinite(stepSeconds))
        return base;
    // Truncation goes toward zero on both sides of the base: with a 1 ms step and base 10, 2.5 ms
    // gives 12 and -2.5 ms gives 8.
    const double steps = std::trunc(ms / (1000.0 * stepSeconds));
    if (std::isnan(steps))
        return base;
    // The sum is formed in double and checked before the cast, because converting a double outside
    // the int32_t range is undefined. An infinite ms ends at one of the two limits.
    const double index = base + steps;
    if (index >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (index <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(index);
}

double sample_index_to_ms(int32_t index, double stepSeconds, int32_t base) {
    // Widened first, since index minus base can leave the int32_t range.
    return static_cast<double>(static_cast<int64_t>(index) - base) * stepSeconds * 1000.0;
}

std::pair<double, double> sum_unit_vectors(const std::vector<double>& degrees) {
    constexpr double kDegToRad = 0.017453292519943295;
    double c = 0.0, s = 0.0;
    for (double angle : degrees) {
        // Summing components avoids the wrap at 360 degrees: 359 and 1 reinforce each other, while
        // 0 and 180 cancel to nearly nothing.
        c += std::cos(angle * kDegToRad);
        s += std::sin(angle * kDegToRad);
    }
    return {c, s};
}

std::vector<int32_t> multiplier_choices(float value, const MeasParamLimits& limits) {
    std::vector<int32_t> out;
    const int64_t a = smallest_integral_multiple(value);
    const int64_t max = limits.resolutionMax;
    if (a > max)
        return out;
    if (is_power_of_two(static_cast<uint32_t>(a))) {
        // a = 4 with a maximum of 20 gives 4, 8, 16. is_power_of_two also accepts 0, and the m > 0
        // test ends that case at once, where doubling would stay at 0 forever.
        for (int64_t m = a; m <= max && m > 0; m *= 2)
            out.push_back(static_cast<int32_t>(m));
    } else {
        for (int64_t k : {1, 2, 5, 10, 100}) {
            // The factors ascend, so the first product over the maximum ends the list: a = 3 with
            // a maximum of 40 gives 3, 6, 15, 30.
            if (a * k > max)
                break;
            out.push_back(static_cast<int32_t>(a * k));
        }
    }
    return out;
}

}  // namespace r6600
