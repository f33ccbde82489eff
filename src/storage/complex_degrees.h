#pragma once
// Phasors as complex numbers, with angles in degrees: the conventions of every balancing and
// phase computation. A phasor of magnitude m and angle d is m (cos d', sin d'), d' = d x pi / 180.
// Pure functions, any thread.

#include <cmath>
#include <complex>
#include <cstdint>

#include "storage/value_buffer_helpers.h"  // kRadiansPerDegree

namespace r6600 {

inline constexpr double kDegreesPerRadian = 57.29577951308232;

inline std::complex<double> complex_from_polar_deg(double magnitude, double degrees) {
    const double radians = degrees * kRadiansPerDegree;
    return {magnitude * std::cos(radians), magnitude * std::sin(radians)};
}

inline double complex_magnitude(std::complex<double> z) {
    return std::hypot(z.real(), z.imag());
}

// The largest magnitude of count elements; 0 for none (count 0 or less, or no data). A NaN
// element is passed over.
inline double max_abs_complex(const std::complex<double>* data, int32_t count) {
    double largest = 0.0;
    if (data == nullptr)
        return largest;
    for (int32_t i = 0; i < count; ++i) {
        const double m = complex_magnitude(data[i]);
        if (m > largest)
            largest = m;
    }
    return largest;
}

// The angle in [0, 360): a tiny negative angle plus 360 rounds to 360.0, which is taken as
// 0 so that the range stays half-open. NaN passes.
inline double complex_angle_deg(std::complex<double> z) {
    double a = std::atan2(z.imag(), z.real()) * kDegreesPerRadian;
    if (a < 0.0 || a >= 360.0) {
        a = std::fmod(a, 360.0);
        if (a < 0.0)
            a += 360.0;
        if (a >= 360.0)
            a = 0.0;
    }
    return a;
}

}  // namespace r6600
