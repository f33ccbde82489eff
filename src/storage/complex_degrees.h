#pragma once
// Phasors as complex numbers, with angles in degrees: the conventions of every balancing and
// phase computation. A phasor of magnitude m and angle d is m (cos d', sin d'), d' = d x pi / 180.
// Pure functions, any thread.

#include <cmath>
#include <complex>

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
