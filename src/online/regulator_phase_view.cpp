/*
 * Compares two readings of a spectrum line by line, taking each line as a vector of amplitude and
 * phase. Build copies the lines into a view, and phase_change walks a reference and a current view
 * together and stops at the first line that differs enough. Whether a line is compared as a vector
 * or by amplitude alone depends on which of its values pass is_regulator_value.
 */
#include "online/regulator_phase_view.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace online {

// A NaN fails the first comparison, so it counts as no value as well.
bool is_regulator_value(double x) {
    return x < DBL_MAX && x != static_cast<double>(FLT_MAX);
}

void RegulatorPhaseView::Build(std::span<const double> amplitudeLines,
                               std::span<const double> phaseLines) {
    amplitudes.assign(amplitudeLines.begin(), amplitudeLines.end());
    phases.assign(phaseLines.begin(), phaseLines.end());
    inUse = 1;
}

void RegulatorPhaseView::Clear() {
    inUse = 0;
    amplitudes.clear();
    phases.clear();
}

bool phase_change(const RegulatorPhaseView& r, const RegulatorPhaseView& c, double a, double q,
                  double t, RegulatorPhaseChange& result) {
    if (r.amplitudes.empty() || r.phases.empty() || c.amplitudes.empty() || c.phases.empty())
        return false;
    if (r.amplitudes.size() != c.amplitudes.size())
        return false;
    const size_t n = std::min({r.amplitudes.size(), r.phases.size(), c.phases.size()});
    constexpr double kRad = std::numbers::pi / 180.0;
    for (size_t i = 0; i < n; ++i) {
        const double A = c.amplitudes[i];
        const double P = c.phases[i];
        const double A0 = r.amplitudes[i];
        const double P0 = r.phases[i];
        // A line that has dropped below t since the reference is passed over, not reported as
        // changed.
        if (!is_regulator_value(A) || A < t)
            continue;
        bool changed;
        if (!is_regulator_value(A0)) {
            changed = true;
        } else if (!is_regulator_value(P0)) {
            if (is_regulator_value(P)) {
                changed = true;
            } else {
                // Neither side has a phase, so the amplitudes alone are compared.
                const double d = std::fabs(A - A0);
                changed = d >= a && d / std::min(std::fabs(A), std::fabs(A0)) >= q;
            }
        } else if (!is_regulator_value(P)) {
            changed = true;
        } else {
            const double dx = A0 * std::cos(P0 * kRad) - A * std::cos(P * kRad);
            const double dy = A0 * std::sin(P0 * kRad) - A * std::sin(P * kRad);
            // Equal amplitudes can still differ: 10 at 0 degrees against 10 at 90 degrees gives d
            // = 14.1 and a ratio of 1.41.
            const double d = std::hypot(dx, dy);
            changed = d >= a && d / std::min(A, A0) >= q;
        }
        if (changed) {
            result.line = static_cast<int32_t>(i);
            result.refAmplitude = A0;
            result.refPhase = P0;
            result.amplitude = A;
            result.phase = P;
            return true;
        }
    }
    return false;
}

}  // namespace online
