#include "platform/dsp/biquad_filter.h"

#include <algorithm>

namespace platform {

namespace {

// The five coefficients of a section divided by its a0; false for a0 == 0.
bool normalise(const double* taps, double* out) {
    const double a0 = taps[3];
    if (a0 == 0.0)
        return false;
    out[0] = taps[0] / a0;
    out[1] = taps[1] / a0;
    out[2] = taps[2] / a0;
    out[3] = taps[4] / a0;
    out[4] = taps[5] / a0;
    return true;
}

// One sample through one section; the same expression in the reference and the block loop,
// so both give the same bits.
inline double section_step(const double* c, double& s1, double& s2, double x) {
    const double y = c[0] * x + s1;
    s1 = c[1] * x - c[3] * y + s2;
    s2 = c[2] * x - c[4] * y;
    return y;
}

}  // namespace

bool biquad_cascade_reference(const double* taps, size_t sections, const double* in, double* out,
                              size_t n) {
    std::vector<double> c(5 * sections);
    for (size_t s = 0; s < sections; ++s)
        if (!normalise(taps + 6 * s, c.data() + 5 * s))
            return false;
    std::vector<double> state(2 * sections, 0.0);
    for (size_t t = 0; t < n; ++t) {
        double x = in[t];
        for (size_t s = 0; s < sections; ++s)
            x = section_step(c.data() + 5 * s, state[2 * s], state[2 * s + 1], x);
        out[t] = x;
    }
    return true;
}

BiquadCascade BiquadCascade::Clone() const {
    BiquadCascade copy;
    copy.coefficients_ = coefficients_;
    copy.state_ = state_;
    copy.sections_ = sections_;
    return copy;
}

bool BiquadCascade::Init(const double* taps, size_t sections) {
    Free();
    if (taps == nullptr || sections == 0)
        return false;
    std::vector<double> c(5 * sections);
    for (size_t s = 0; s < sections; ++s)
        if (!normalise(taps + 6 * s, c.data() + 5 * s))
            return false;
    coefficients_ = std::move(c);
    state_.assign(2 * sections, 0.0);
    sections_ = sections;
    return true;
}

void BiquadCascade::Free() {
    coefficients_.clear();
    coefficients_.shrink_to_fit();
    state_.clear();
    state_.shrink_to_fit();
    sections_ = 0;
}

void BiquadCascade::Filter(const double* in, double* out, size_t n) {
    if (sections_ == 0 || n == 0)
        return;
    // Section by section over the whole block: each section's state stays in registers and
    // every sample meets the same operations in the same order as in the reference.
    const double* src = in;
    for (size_t s = 0; s < sections_; ++s) {
        const double* c = coefficients_.data() + 5 * s;
        double s1 = state_[2 * s];
        double s2 = state_[2 * s + 1];
        for (size_t t = 0; t < n; ++t)
            out[t] = section_step(c, s1, s2, src[t]);
        state_[2 * s] = s1;
        state_[2 * s + 1] = s2;
        src = out;
    }
}

double BiquadCascade::FilterOne(double x) {
    double y = x;
    Filter(&x, &y, 1);
    return y;
}

void BiquadCascade::Reset() {
    std::fill(state_.begin(), state_.end(), 0.0);
}

}  // namespace platform
