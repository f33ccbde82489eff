#pragma once
// Test signals shared by the signal-processing tests.

#include <cstddef>
#include <random>
#include <vector>

namespace test {

// n samples of Gaussian noise (mean 0, standard deviation 1), the same for the same seed.
inline std::vector<double> noise(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> dist(0.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = dist(gen);
    return x;
}

}  // namespace test
