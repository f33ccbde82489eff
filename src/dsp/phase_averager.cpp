#include "dsp/phase_averager.h"

#include <algorithm>

#include "core/signal_vector.h"
#include "platform/dsp/dsp_vector.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

void PhaseAverager::Init(int32_t n, int32_t length_in) {
    re_sum = std::vector<double>();
    im_sum = std::vector<double>();
    target = static_cast<uint32_t>(std::max(n, 1));
    length = std::max(length_in, 0);
    if (always_accumulate || target > 1) {
        re_sum.assign(static_cast<std::size_t>(length), 0.0);
        im_sum.assign(static_cast<std::size_t>(length), 0.0);
    }
    count = 0;
}

void PhaseAverager::Reset() {
    count = 0;
    std::fill(re_sum.begin(), re_sum.end(), 0.0);
    std::fill(im_sum.begin(), im_sum.end(), 0.0);
}

bool PhaseAverager::Accumulates() const {
    // Init allocates the sums exactly when averaging was asked for (and there are lines).
    return !re_sum.empty();
}

void PhaseAverager::BeginBlock() {
    if (restart_after_target && count >= target)
        Reset();
}

void PhaseAverager::EndWithPhaseOfSums(double* phase) {
    r6600::phase_degrees(re_sum.data(), im_sum.data(), phase, length);
    ++count;
}

void PhaseAverager::AddSplit(const double* re, const double* im, double* phase, int32_t n) {
    BeginBlock();
    const int32_t m = std::clamp(n, 0, length);
    if (!Accumulates()) {
        r6600::phase_degrees(re, im, phase, m);
        ++count;
        return;
    }
    const auto lines = static_cast<std::size_t>(m);
    platform::add(re_sum.data(), re, re_sum.data(), lines);
    platform::add(im_sum.data(), im, im_sum.data(), lines);
    EndWithPhaseOfSums(phase);
}

void PhaseAverager::AddComplex(const double* z, double* phase, int32_t n) {
    BeginBlock();
    const int32_t m = std::clamp(n, 0, length);
    const auto lines = static_cast<std::size_t>(m);
    if (!Accumulates()) {
        platform::phase_interleaved(z, phase, lines);
        platform::multiply_constant(phase, kDegreesPerRadian, phase, lines);
        ++count;
        return;
    }
    AddToSums(z, 0, m);
    EndWithPhaseOfSums(phase);
}

void PhaseAverager::BeginSums() {
    BeginBlock();
    if (Accumulates())
        ++count;
}

void PhaseAverager::AddToSums(const double* z, int32_t first, int32_t n) {
    n = std::min(n, length - first);
    if (!Accumulates() || first < 0 || n <= 0)
        return;
    double* re = re_sum.data() + first;
    double* im = im_sum.data() + first;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        re[i] += z[2 * i];
        im[i] += z[2 * i + 1];
    }
}

void PhaseAverager::AddTwoSided(const double* upper_re, const double* upper_im,
                                const double* lower_re, const double* lower_im, double* phase,
                                int32_t j, int32_t m) {
    BeginBlock();
    const bool centred = j >= 0 && j < length && m > 0;
    const int32_t upper = centred ? std::min(m, length - 1 - j) : 0;
    const int32_t lower = centred ? std::min(m, j) : 0;
    const bool accumulate = Accumulates();
    // One side: n values to the lines from `first` on.
    auto side = [&](const double* re, const double* im, int32_t first, int32_t n) {
        if (n <= 0)
            return;
        if (!accumulate) {
            r6600::phase_degrees(re, im, phase + first, n);
            return;
        }
        const auto lines = static_cast<std::size_t>(n);
        platform::add(re_sum.data() + first, re, re_sum.data() + first, lines);
        platform::add(im_sum.data() + first, im, im_sum.data() + first, lines);
    };
    side(upper_re, upper_im, j + 1, upper);
    // A cut lower side keeps the values next to the centre: the last ones of its arrays.
    if (lower > 0)
        side(lower_re + (m - lower), lower_im + (m - lower), j - lower, lower);
    if (accumulate)
        EndWithPhaseOfSums(phase);
    else
        ++count;
}
