/*
 * Turns two probe angles into stored sines and cosines, with which centre_line solves a pair of
 * gap readings for the shaft position. Set has to succeed first, otherwise both coordinates hold
 * no value.
 */
#include "storage/probe_angles.h"

#include <cmath>

#include "core/definitions.h"
#include "core/sensor_common.h"
#include "storage/value_buffer_helpers.h"

namespace r6600 {

bool ProbeAngles::Set(float a1, float a2) {
    // The answer follows the angles given now, also when they repeat the last ones.
    if (known_ && a1 == a1_ && a2 == a2_)
        return usable_;
    known_ = true;
    a1_ = a1;
    a2_ = a2;
    if (!is_valid_angle(a1) || !is_valid_angle(a2)) {
        s1 = c1 = s2 = c2 = d = 0.0;
        usable_ = false;
        return false;
    }
    const double r1 = a1 * kRadiansPerDegree;
    const double r2 = a2 * kRadiansPerDegree;
    s1 = std::sin(r1);
    c1 = std::cos(r1);
    s2 = std::sin(r2);
    c2 = std::cos(r2);
    d = std::sin(r1 - r2);
    // Angles 0 and 90 give |d| = 1 and pass; 0 and 20 give 0.34 and fail.
    usable_ = std::fabs(d) >= 0.5;
    return usable_;
}

void centre_line(const ProbeAngles& angles, double g1, double g2, double& x, double& y) {
    if (!angles.IsUsable() || is_invalid(g1) || is_invalid(g2)) {
        set_invalid(x);
        set_invalid(y);
        return;
    }
    // Solves g = -(x*s + y*c) for both probes; d is the determinant.
    x = (g2 * angles.c1 - g1 * angles.c2) / angles.d;
    y = (g1 * angles.s2 - g2 * angles.s1) / angles.d;
}

}  // namespace r6600
