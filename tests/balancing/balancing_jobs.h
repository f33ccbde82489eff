#pragma once
// Balancing jobs of the report and picture tests, built from measured vibration vectors.

#include <complex>

#include "storage/balancing_test_util.h"
#include "storage/project_balancer.h"

namespace balancing_test {

// One plane: initial run, trial run, correction run 1 (runs 0 to 2).
inline void one_plane_job(ProjectBalancer& b, BalancingSetup s = setup_for(1)) {
    using C = std::complex<double>;
    build(b, s, {C(10, 0)}, {C(10, 0), C(10, 10), C(1, 0)});
}

// Two planes: initial run, two trial runs and the first correction run (runs 0 to 3).
inline void two_plane_job(ProjectBalancer& b, BalancingSetup s = setup_for(2)) {
    using C = std::complex<double>;
    build(b, s, {C(10, 0), C(0, 8)},
          {C(10, 0), C(10, 0), C(10, 10), C(10, 2), C(10, 2), C(10, 10), C(2, 1), C(1, 2)});
}

}  // namespace balancing_test
