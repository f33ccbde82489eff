#include "platform/dsp/dsp_vector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/dsp/vector_math.h"

namespace platform {

// The element-wise kernels are compiled for the wider vector units too and choose one at
// run time. Each element meets the same operations (this file takes no fused multiply-adds,
// and sqrt is the correctly rounded instruction), so every clone gives the same bits.
#define R6600_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))

namespace {

// The values in index order: among equal extremes the first one found, which tells the two
// zeros apart.
bool min_max_in_order(const double* in, size_t count, double& min, double& max) {
    bool found = false;
    double lo = 0.0, hi = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double v = in[i];
        if (std::isnan(v))
            continue;
        if (!found) {
            lo = hi = v;
            found = true;
        } else if (v < lo) {
            lo = v;
        } else if (v > hi) {
            hi = v;
        }
    }
    if (found) {
        min = lo;
        max = hi;
    }
    return found;
}

using Lanes = double __attribute__((vector_size(4 * sizeof(double))));

// Lane by lane over four lanes: a comparison with NaN is false, so a NaN keeps the lane's
// value. lo > hi afterwards when every value was NaN.
R6600_VECTOR_CLONES void min_max_lanes(const double* in, size_t count, double& lo, double& hi) {
    const double inf = std::numeric_limits<double>::infinity();
    Lanes lo_lanes = {inf, inf, inf, inf};
    Lanes hi_lanes = -lo_lanes;
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Lanes v;
        std::memcpy(&v, in + i, sizeof v);
        lo_lanes = v < lo_lanes ? v : lo_lanes;
        hi_lanes = v > hi_lanes ? v : hi_lanes;
    }
    lo = inf;
    hi = -inf;
    for (size_t l = 0; l < 4; ++l) {
        lo = lo_lanes[l] < lo ? lo_lanes[l] : lo;
        hi = hi_lanes[l] > hi ? hi_lanes[l] : hi;
    }
    for (; i < count; ++i) {
        lo = in[i] < lo ? in[i] : lo;
        hi = in[i] > hi ? in[i] : hi;
    }
}

}  // namespace

bool min_max(const double* in, size_t count, double& min, double& max) {
    double lo, hi;
    min_max_lanes(in, count, lo, hi);
    if (!(lo <= hi))
        return false;
    // A zero extreme may have come from either zero: the order decides.
    if (lo == 0.0 || hi == 0.0)
        return min_max_in_order(in, count, min, max);
    min = lo;
    max = hi;
    return true;
}

bool max_value(const double* in, size_t count, double& max) {
    double lo = 0.0;
    return min_max(in, count, lo, max);
}

R6600_VECTOR_CLONES void add_constant(const double* in, double k, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i] + k;
}

// The scaling pass of the complex transforms among them.
R6600_VECTOR_CLONES void multiply_constant(const double* in, double k, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i] * k;
}

void copy_values(const double* in, double* out, size_t count) {
    if (in == out)
        return;
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i];
}

void fill_values(double value, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = value;
}

R6600_VECTOR_CLONES void divide_constant(const double* in, double k, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i] / k;
}

R6600_VECTOR_CLONES void add(const double* a, const double* b, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = a[i] + b[i];
}

R6600_VECTOR_CLONES void multiply(const double* a, const double* b, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = a[i] * b[i];
}

R6600_VECTOR_CLONES void multiply_scaled(const double* a, const double* b, double k, double* out,
                                         size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = a[i] * b[i] * k;
}

R6600_VECTOR_CLONES void multiply_scaled_and_scale(const double* a, const double* b, double k,
                                                   double* out, double f, double* scaled,
                                                   size_t count) {
    if (b == nullptr) {
        for (size_t i = 0; i < count; ++i) {
            out[i] = a[i] * k;
            scaled[i] = a[i] * f;
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        out[i] = a[i] * b[i] * k;
        scaled[i] = a[i] * f;
    }
}

R6600_VECTOR_CLONES void add_scaled_products(const double* a, const double* b, double k,
                                             double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = out[i] + a[i] * b[i] * k;
}

R6600_VECTOR_CLONES void fill_ramp(double start, double step, double first, double* out,
                                   size_t count) {
    // Positions from a 32-bit index, which converts in the vector units; runs longer than
    // that continue from the position reached.
    constexpr size_t kRun = size_t{1} << 30;
    for (size_t at = 0; at < count; at += kRun) {
        const auto n = static_cast<int32_t>(std::min(kRun, count - at));
        const double base = first + static_cast<double>(at);
        double* o = out + at;
        for (int32_t j = 0; j < n; ++j)
            o[j] = start + (base + static_cast<double>(j)) * step;
    }
}

R6600_VECTOR_CLONES void square_root(const double* in, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = std::sqrt(in[i]);
}

void clamp_below(double* values, double level, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (values[i] < level)
            values[i] = level;
}

double sum(const double* in, size_t count) {
    double s = 0.0;
    for (size_t i = 0; i < count; ++i)
        s += in[i];
    return s;
}

double dot(const double* a, const double* b, size_t count) {
    double s = 0.0;
    for (size_t i = 0; i < count; ++i)
        s += a[i] * b[i];
    return s;
}

double sum_of_squares(const double* in, size_t count) {
    return dot(in, in, count);
}

bool max_index(const double* in, size_t count, double& max, size_t& index) {
    bool found = false;
    double hi = 0.0;
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        const double v = in[i];
        if (std::isnan(v))
            continue;
        // Strictly greater: the first of equal maxima wins.
        if (!found || v > hi) {
            hi = v;
            at = i;
            found = true;
        }
    }
    if (found) {
        max = hi;
        index = at;
    }
    return found;
}

R6600_VECTOR_CLONES void magnitude(const double* re, const double* im, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}

void magnitude_interleaved(const double* z, double* out, size_t count) {
    // Reads z[2i], z[2i + 1] before writing out[i]: out may be z itself.
    for (size_t i = 0; i < count; ++i) {
        const double re = z[2 * i];
        const double im = z[2 * i + 1];
        out[i] = std::sqrt(re * re + im * im);
    }
}

R6600_VECTOR_CLONES void power(const double* re, const double* im, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = re[i] * re[i] + im[i] * im[i];
}

R6600_VECTOR_CLONES void power_interleaved(const double* z, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const double re = z[2 * i];
        const double im = z[2 * i + 1];
        out[i] = re * re + im * im;
    }
}

namespace {

// out[i] = angles[i], or 0 where both parts are zero (atan2 gives +-0 or +-pi there).
R6600_VECTOR_CLONES void angles_with_zero_origin(const double* re, const double* im,
                                                 const double* angles, double* out, size_t n) {
    for (size_t i = 0; i < n; ++i)
        out[i] = re[i] == 0.0 && im[i] == 0.0 ? 0.0 : angles[i];
}

}  // namespace

void phase(const double* re, const double* im, double* out, size_t count) {
    // A chunk at a time through the vector form, into a row of its own: out may be re or
    // im.
    constexpr size_t kChunk = 256;
    double angles[kChunk];
    for (size_t at = 0; at < count; at += kChunk) {
        const size_t n = std::min(kChunk, count - at);
        angle_values(im + at, re + at, angles, n);
        angles_with_zero_origin(re + at, im + at, angles, out + at, n);
    }
}

void phase_interleaved(const double* z, double* out, size_t count) {
    // Split into rows of a chunk at a time, for the vector form.
    constexpr size_t kChunk = 256;
    double re[kChunk];
    double im[kChunk];
    for (size_t at = 0; at < count; at += kChunk) {
        const size_t n = std::min(kChunk, count - at);
        for (size_t i = 0; i < n; ++i) {
            re[i] = z[2 * (at + i)];
            im[i] = z[2 * (at + i) + 1];
        }
        phase(re, im, out + at, n);
    }
}

void real_part(const double* z, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = z[2 * i];
}

void imag_part(const double* z, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = z[2 * i + 1];
}

void polar_to_cartesian(const double* mag, const double* phase, double* re, double* im,
                        size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Read both inputs first: an output may be one of them.
        const double m = mag[i];
        const double p = phase[i];
        re[i] = m * std::cos(p);
        im[i] = m * std::sin(p);
    }
}

}  // namespace platform
