#pragma once
// Test signals of the signal-processing tests: reproducible noise and the largest magnitude
// of a block (the scale that tolerances of transforms are taken against).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace test {

// n samples uniform in [-1, 1), the same for the same seed.
inline std::vector<double> uniform_noise(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> v(n);
    for (auto& x : v)
        x = dist(gen);
    return v;
}

inline double largest_abs(const double* v, std::size_t n) {
    double m = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        m = std::max(m, std::fabs(v[i]));
    return m;
}

}  // namespace test
