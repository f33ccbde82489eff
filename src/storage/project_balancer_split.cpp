// The split of a correction weight onto two angles, two components or sliding blocks.

#include <algorithm>
#include <cmath>

#include "core/phasor.h"
#include "storage/balancing_math.h"
#include "storage/balancing_split.h"
#include "storage/project_balancer.h"

namespace r6600 {

using balancing::has_value;
using balancing::kDegreesPerRadian;

SplitResult::SplitResult() {
    Reset();
}

void SplitResult::Reset() {
    kind = 0;
    set_invalid(weight);
    set_invalid(angle);
    set_invalid(angle1);
    set_invalid(angle2);
    component1 = 0;
    component2 = 0;
    set_invalid(mass1);
    set_invalid(mass2);
    blockAngles.clear();
    set_invalid(residual);
}

double reduce_angle_360(double angle) {
    if (!has_value(angle) || !std::isfinite(angle) || (angle >= 0.0 && angle < 360.0))
        return angle;
    double reduced = std::fmod(angle, 360.0);
    if (reduced < 0.0)
        reduced += 360.0;
    return reduced;
}

void split_two_directions(double angle, double weight, double direction1, double direction2,
                          double& mass1, double& mass2) {
    const double d = std::sin((direction1 - direction2) / kDegreesPerRadian);
    // + 0.0: a weight exactly on one direction gives 0, not -0, to the other.
    mass1 = weight * std::sin((angle - direction2) / kDegreesPerRadian) / d + 0.0;
    mass2 = -weight * std::sin((angle - direction1) / kDegreesPerRadian) / d + 0.0;
}

void ProjectBalancer::SplitToComponents(double angle, double weight, int32_t n, int32_t& component1,
                                        int32_t& component2, double& mass1, double& mass2) {
    const int32_t k1 = component1;
    const int32_t k2 = component2;
    component1 = k1 + 1;
    component2 = k2 + 1;
    if (n < 1 || !has_value(angle) || !std::isfinite(angle)) {
        set_invalid(mass1);
        set_invalid(mass2);
        return;
    }
    const double step = 360.0 / n;
    split_two_directions(reduce_angle_360(angle), weight, step * k1, step * k2, mass1, mass2);
}

void ProjectBalancer::SplitToNeighbours(double angle, double weight, int32_t n, int32_t& component1,
                                        int32_t& component2, double& mass1, double& mass2) {
    int32_t k1 = 0;
    int32_t k2 = n > 1 ? 1 : 0;
    if (n >= 1 && has_value(angle) && std::isfinite(angle)) {
        const double reduced = reduce_angle_360(angle);
        k1 = static_cast<int32_t>(reduced / (360.0 / n));
        if (k1 >= n)
            k1 = 0;
        k2 = k1 + 1 == n ? 0 : k1 + 1;
    }
    component1 = k1;
    component2 = k2;
    SplitToComponents(angle, weight, n, component1, component2, mass1, mass2);
}

void ProjectBalancer::PlaceSlidingBlocks(double angle, double weight, int32_t n,
                                         std::vector<double>& blockAngles, double& residual) {
    blockAngles.clear();
    const double m = std::abs(weight);
    // Two blocks are always moved against each other; with fewer nothing can be placed. The
    // count comes from the job file: a count no plane can carry places nothing either.
    if (n < 2 || n > kMaxSlidingBlocks) {
        residual = m;
        return;
    }
    double opening = 180.0;  // half the angle between the two moved blocks
    residual = 0.0;
    if (m > n) {
        residual = m - n;
    } else {
        // n - 2 blocks at the angle and two at +-opening about the opposite direction give
        // n - 2 - 2 cos(opening) along the angle. A weight below n - 4 is out of reach: the
        // two blocks meet opposite and the resultant overshoots.
        double c = (n - 2 - m) / 2.0;
        if (c > 1.0) {
            c = 1.0;
            residual = m - (n - 4);
        }
        opening = std::acos(c) * kDegreesPerRadian;
    }
    blockAngles.reserve(static_cast<size_t>(n));
    blockAngles.push_back(normalize_angle(angle + 180.0 + opening));
    blockAngles.push_back(normalize_angle(angle + 180.0 - opening));
    for (int32_t i = 2; i < n; ++i)
        blockAngles.push_back(angle);
    std::sort(blockAngles.begin(), blockAngles.end());
}

bool ProjectBalancer::ComputeSplit(int32_t r, int32_t p, SplitResult& result) const {
    result.Reset();
    double weight = 0.0, angle = 0.0;
    if (!GetCorrectionWeight(r, p, weight, angle))
        return false;
    result.weight = weight;
    result.angle = angle;
    if (IsSlidingBlocks()) {
        result.kind = 3;
        PlaceSlidingBlocks(angle, weight, setup_.slidingBlocks, result.blockAngles,
                           result.residual);
        return true;
    }
    const BalancingRun& e = *Entry(r, p);
    const int32_t n = ComponentCount(p);
    if (n >= 3) {
        result.kind = 2;
        if (e.splitComponent1 == e.splitComponent2) {
            SplitToNeighbours(angle, weight, n, result.component1, result.component2, result.mass1,
                              result.mass2);
        } else {
            result.component1 = e.splitComponent1;
            result.component2 = e.splitComponent2;
            SplitToComponents(angle, weight, n, result.component1, result.component2, result.mass1,
                              result.mass2);
        }
        return true;
    }
    if (HasSplitAngles(r, p)) {
        result.kind = 1;
        result.angle1 = e.splitAngle1;
        result.angle2 = e.splitAngle2;
        split_two_directions(angle, weight, e.splitAngle1, e.splitAngle2, result.mass1,
                             result.mass2);
    }
    return true;
}

}  // namespace r6600
