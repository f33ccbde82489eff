#include "processors/mca_evaluation.h"

#include <algorithm>
#include <cmath>

uint8_t mca_score(double y) {
    // A value that is no number (currents of 0 give 0 / 0) has no rounding: the best score.
    if (std::isnan(y) || y < 0.0)
        return 1;
    if (y > 255.5)
        return 255;
    // 255.5 itself rounds to 256, which a byte cannot hold.
    const double rounded = std::floor(y + 0.5);
    return static_cast<uint8_t>(std::clamp(rounded, 1.0, 255.0));
}

double sideband_value(double x, double la, double lb) {
    const double slope = la == lb ? 0.0 : -85.0 / (la - lb);
    return 170.0 + (x - lb) * slope;
}

double unbalance_value(const std::array<double, 3>& currents) {
    const double mean = (currents[0] + currents[1] + currents[2]) / 3.0;
    double u = 0.0;
    for (double i : currents) {
        const double d = std::fabs(i - mean) / i;
        if (std::isnan(d))
            return d;
        u = std::max(u, d);
    }
    return 2125.0 * u;
}

double slot_value(double ratio) {
    return 85.0 / 15.0 * 20.0 * std::log10(ratio);
}
