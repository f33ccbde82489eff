#pragma once
// Small numeric helpers of the balancing computation (private to the storage library).
// Pure functions, any thread.

#include <cmath>
#include <complex>

#include "core/definitions.h"

namespace r6600::balancing {

inline constexpr double kDegreesPerRadian = 57.29577951308232;
// The smallest influence coefficient or determinant magnitude that gives a solution.
inline constexpr double kSmallestCoefficient = 1e-40;

// A usable number: neither the no-value double nor NaN.
inline bool has_value(double x) {
    return is_valid_value(x) && !std::isnan(x);
}

// amplitude x (cos, sin) of an angle in degrees.
inline std::complex<double> polar_degrees(double amplitude, double angleDegrees) {
    const double a = angleDegrees / kDegreesPerRadian;
    return {amplitude * std::cos(a), amplitude * std::sin(a)};
}

// The angle of a vector in degrees, -180 to 180.
inline double angle_degrees(std::complex<double> v) {
    return std::atan2(v.imag(), v.real()) * kDegreesPerRadian;
}

// a / b; a divisor that is zero or not finite gives parts that are not numbers.
inline std::complex<double> divide(std::complex<double> a, std::complex<double> b) {
    if ((b.real() == 0.0 && b.imag() == 0.0) || !std::isfinite(b.real()) ||
        !std::isfinite(b.imag()))
        return {std::nan(""), std::nan("")};
    return a / b;
}

inline bool is_finite(std::complex<double> v) {
    return std::isfinite(v.real()) && std::isfinite(v.imag());
}

}  // namespace r6600::balancing
