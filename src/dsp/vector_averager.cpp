/*
 * Accumulates complex spectra line by line and gives the running magnitude and phase after each
 * one. The count steers the work: at 1 a line's sums are overwritten, above 1 they are added to,
 * so a block restarts without clearing the arrays. The caller therefore feeds each line once per
 * spectrum and calls NextAverage only after the last line. The power array doubles as the record
 * of which lines are missing.
 */
#include "dsp/vector_averager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/definitions.h"
#include "core/phasor.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int32_t kPeak = 1;

}  // namespace

VectorAverager::VectorAverager() : phase_of(&VectorAverager::DefaultPhase) {}

double VectorAverager::DefaultPhase(double re, double im) {
    return r6600::normalize_angle(std::atan2(im, re) * kDegreesPerRadian);
}

// Leaves restart_after_target and a phase function that is already set as they are.
void VectorAverager::Init(int32_t lines, int32_t n, double limit, std::optional<int32_t> mode_in,
                          bool keep_min_max) {
    const auto size = static_cast<std::size_t>(std::max(lines, 0));
    for (std::vector<double>* v : {&power, &magnitude_sum, &re_sum, &im_sum})
        *v = std::vector<double>(size, 0.0);
    target = std::max(n, 1);
    count = 1;
    coherence_limit = limit;
    mode = mode_in.value_or(0);
    if (keep_min_max) {
        minimum.assign(size, r6600::invalid_double());
        maximum.assign(size, r6600::invalid_double());
    } else {
        minimum = std::vector<double>();
        maximum = std::vector<double>();
    }
    // Free drops the phase function; a new run set-up must not leave AddLine without one.
    if (!phase_of)
        phase_of = &VectorAverager::DefaultPhase;
}

void VectorAverager::SetPhaseFunction(PhaseFunction function) {
    phase_of = std::move(function);
}

void VectorAverager::NextAverage() {
    ++count;
    // With target 4 the count runs 1, 2, 3, 4, 1; without the restart it keeps growing.
    if (restart_after_target && count > target)
        count = 1;
}

void VectorAverager::Free() {
    // Assigning new vectors gives the storage back, which clear would not. AddLine then returns at
    // its size check and never reaches the empty phase function.
    for (std::vector<double>* v : {&power, &magnitude_sum, &re_sum, &im_sum, &minimum, &maximum})
        *v = std::vector<double>();
    phase_of = nullptr;
}

void VectorAverager::AddLine(int32_t i, double re, double im, double& out_magnitude,
                             double& out_phase) {
    if (i < 0 || static_cast<std::size_t>(i) >= power.size())
        return;
    const double marker = r6600::invalid_double();
    const bool extremes = static_cast<std::size_t>(i) < minimum.size() &&
                          static_cast<std::size_t>(i) < maximum.size();
    const bool missing = r6600::is_invalid(re) || r6600::is_invalid(im);

    if (count == 1) {
        if (missing) {
            // The marker in power alone is enough: later spectra stop at the check on it, so the
            // stale sums are not read before the next block overwrites them.
            power[i] = marker;
            out_magnitude = marker;
            out_phase = marker;
        } else {
            re_sum[i] = re;
            im_sum[i] = im;
            power[i] = re * re + im * im;
            magnitude_sum[i] = std::sqrt(power[i]);
            out_magnitude = magnitude_sum[i];
            out_phase = phase_of(re, im);
        }
        if (extremes) {
            minimum[i] = out_magnitude;
            maximum[i] = out_magnitude;
        }
        return;
    }

    if (missing) {
        power[i] = marker;
        magnitude_sum[i] = marker;
    }
    if (r6600::is_invalid(power[i])) {
        out_magnitude = marker;
        out_phase = marker;
        if (extremes) {
            minimum[i] = marker;
            maximum[i] = marker;
        }
        return;
    }

    const double p = re * re + im * im;
    const double a = std::sqrt(p);
    re_sum[i] += re;
    im_sum[i] += im;
    if (mode == kPeak) {
        power[i] = std::max(power[i], p);
        out_magnitude = std::sqrt(power[i]);
    } else {
        power[i] += p;
        // Magnitudes 3 and 4 over two spectra give sqrt(25 / 2), about 3.54.
        out_magnitude = std::sqrt(power[i] / count);
    }
    if (extremes) {
        minimum[i] = std::min(minimum[i], a);
        maximum[i] = std::max(maximum[i], a);
    }
    magnitude_sum[i] += a;

    // Values 1 and j give a resultant of 1.41 against a magnitude sum of 2, a ratio of 0.71: a
    // limit of 0.8 drops the phase, a limit of 0.5 gives 45 degrees.
    const double resultant = std::sqrt(re_sum[i] * re_sum[i] + im_sum[i] * im_sum[i]);
    // The zero test comes first, so that a line of zeros is not divided by 0.
    if (magnitude_sum[i] <= 0.0 || resultant / magnitude_sum[i] < coherence_limit)
        out_phase = marker;
    else
        out_phase = phase_of(re_sum[i], im_sum[i]);
}
