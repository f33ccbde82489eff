#include "platform/dsp/dsp_vector.h"

#include <cmath>

namespace platform {

bool min_max(const double* in, size_t count, double& min, double& max) {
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

bool max_value(const double* in, size_t count, double& max) {
    double lo = 0.0;
    return min_max(in, count, lo, max);
}

void add_constant(const double* in, double k, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i] + k;
}

void multiply_constant(const double* in, double k, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i] * k;
}

void copy_values(const double* in, double* out, size_t count) {
    if (in == out)
        return;
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i];
}

void magnitude(const double* re, const double* im, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}

void phase(const double* re, const double* im, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = re[i] == 0.0 && im[i] == 0.0 ? 0.0 : std::atan2(im[i], re[i]);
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
