/*
 * Takes each angle from the block's starting phase and the sample index, and the next block's
 * phase likewise from index n.
 */
#include "platform/dsp/tone.h"

#include <cmath>
#include <numbers>

#include "platform/dsp/cycle_fraction.h"

namespace platform {

void tone(double* re, double* im, std::size_t n, double amplitude, double rel_freq, double& phase) {
    constexpr double two_pi = 2.0 * std::numbers::pi;
    const double start = phase;
    for (std::size_t m = 0; m < n; ++m) {
        const double angle = start + two_pi * detail::cycle_fraction(rel_freq, m);
        re[m] = amplitude * std::cos(angle);
        im[m] = amplitude * std::sin(angle);
    }
    double next = std::fmod(start + two_pi * detail::cycle_fraction(rel_freq, n), two_pi);
    if (next < 0.0)
        next += two_pi;
    // Adding 2 pi to a tiny negative remainder can round to 2 pi itself, which the range excludes.
    if (next >= two_pi)
        next = 0.0;
    phase = next;
}

}  // namespace platform
