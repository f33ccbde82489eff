#pragma once
// Private to the DSP layer: the fractional part of f x m for the oscillator kernels.

#include <cmath>
#include <cstddef>

namespace platform::detail {

// frac(f x m) in [0, 1], with the rounding error of the product recovered by an FMA, so the
// angle 2 pi frac(f m) stays exact to the last bits even for large m.
inline double cycle_fraction(double f, std::size_t m) {
    const double x = static_cast<double>(m);
    const double p = f * x;
    const double error = std::fma(f, x, -p);
    double r = (p - std::floor(p)) + error;
    if (r < 0.0)
        r += 1.0;
    return r;
}

}  // namespace platform::detail
