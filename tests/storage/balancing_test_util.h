#pragma once
// Helpers of the balancing tests: jobs measured from vibration vectors.

#include <cmath>
#include <complex>
#include <vector>

#include "storage/project_balancer.h"

namespace balancing_test {

using r6600::BalancingSetup;
using r6600::ProjectBalancer;

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kRpm = 1500.0;  // 25 Hz

inline double degrees(std::complex<double> v) {
    return std::atan2(v.imag(), v.real()) * 180.0 / kPi;
}

inline std::complex<double> polar_deg(double m, double angle) {
    return std::polar(m, angle * kPi / 180.0);
}

// A setup of one (type 4) or two (type 2) planes in the default units (mm/s, RPM, g).
inline BalancingSetup setup_for(int planes, uint8_t keepBits = 0, bool keepTemporarily = false) {
    BalancingSetup s;
    s.balancingType = planes == 1 ? 4 : 2;
    s.keepTrialBits = keepBits;
    s.keepTrialTemporarily = keepTemporarily ? 1 : 0;
    return s;
}

// Stores a vibration vector (mm/s) measured at a speed in RPM.
inline bool measure(ProjectBalancer& b, int r, int p, std::complex<double> v, double rpm = kRpm) {
    return b.StoreMeasurement(r, p, 0, 0, std::abs(v), degrees(v), rpm);
}

// A job measured from the vectors of runs 0, 1, ... in run-major order, with the trial
// weights (g) entered after the initial run (measuring an entry resets its weight).
inline void build(ProjectBalancer& b, const BalancingSetup& s,
                  const std::vector<std::complex<double>>& trialWeights,
                  const std::vector<std::complex<double>>& vectors) {
    b.ApplySetup(&s);
    b.AddRun();
    const size_t planes = static_cast<size_t>(s.GetPlaneCount());
    for (size_t i = 0; i < vectors.size(); ++i) {
        if (i == planes) {
            for (size_t p = 0; p < trialWeights.size(); ++p)
                b.SetTrialWeight(static_cast<int>(p), std::abs(trialWeights[p]),
                                 degrees(trialWeights[p]));
        }
        measure(b, static_cast<int>(i / planes), static_cast<int>(i % planes), vectors[i]);
    }
    if (vectors.size() <= planes) {
        for (size_t p = 0; p < trialWeights.size(); ++p)
            b.SetTrialWeight(static_cast<int>(p), std::abs(trialWeights[p]),
                             degrees(trialWeights[p]));
    }
}

}  // namespace balancing_test
