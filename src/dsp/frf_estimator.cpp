#include "dsp/frf_estimator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/dsp/dsp_vector.h"
#include "storage/complex_degrees.h"

using r6600::kDegreesPerRadian;

namespace {

// The line loops run over every line of every block: they are compiled for the wider vector
// units too. Each element meets the same operations in every form (no fused multiply-adds,
// sqrt the correctly rounded instruction), so all give the same bits.
#define R6600_LINE_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))

// The auto and cross spectra of one block pair (interleaved lines) into the sums; the first
// block of an average replaces them. The arrays are distinct (restrict: six of them are
// more than the vectoriser checks at run time).
R6600_LINE_CLONES void add_spectra(const double* __restrict sx, const double* __restrict sy,
                                   double* __restrict gxx, double* __restrict gyy,
                                   double* __restrict gxy_re, double* __restrict gxy_im,
                                   std::size_t lines, bool first) {
    for (std::size_t k = 0; k < lines; ++k) {
        const double xr = sx[2 * k], xi = sx[2 * k + 1];
        const double yr = sy[2 * k], yi = sy[2 * k + 1];
        // conj(X) Y
        const double cr = xr * yr + xi * yi;
        const double ci = xr * yi - xi * yr;
        const double px = xr * xr + xi * xi;
        const double py = yr * yr + yi * yi;
        // Read before the choice, so that the loads are not conditional.
        const double sxx = gxx[k], syy = gyy[k], sre = gxy_re[k], sim = gxy_im[k];
        gxx[k] = first ? px : sxx + px;
        gyy[k] = first ? py : syy + py;
        gxy_re[k] = first ? cr : sre + cr;
        gxy_im[k] = first ? ci : sim + ci;
    }
}

R6600_LINE_CLONES void rms_of_sums(const double* power, double count, double factor, double* out,
                                   std::size_t lines) {
    for (std::size_t k = 0; k < lines; ++k)
        out[k] = std::sqrt(power[k] / count) * factor;
}

// out[k] = a[k] / b[k], or sqrt(a[k] / b[k]).
R6600_LINE_CLONES void line_ratios(const double* a, const double* b, double* out, std::size_t lines,
                                   bool root) {
    if (root) {
        for (std::size_t k = 0; k < lines; ++k)
            out[k] = std::sqrt(a[k] / b[k]);
    } else {
        for (std::size_t k = 0; k < lines; ++k)
            out[k] = a[k] / b[k];
    }
}

// Per line from the sums and the magnitude: coherence, real and imaginary part, the phase
// from radians into degrees; all 0 where P, Q or B is 0, the magnitude too unless `keep`.
// Selects instead of branches, so that the loop vectorises: what the zero lines compute is
// thrown away. The arrays are distinct.
R6600_LINE_CLONES void response_lines(const double* __restrict gxx, const double* __restrict gyy,
                                      const double* __restrict gxy_re,
                                      const double* __restrict gxy_im,
                                      const double* __restrict gxy_magnitude, double* __restrict re,
                                      double* __restrict im, double* __restrict coherence,
                                      double* __restrict magnitude, double* __restrict phase,
                                      std::size_t lines, bool keep) {
    for (std::size_t k = 0; k < lines; ++k) {
        const double p = gxx[k], q = gyy[k], b = gxy_magnitude[k];
        const bool empty = p == 0.0 || q == 0.0 || b == 0.0;
        const double m = magnitude[k];
        const double radians = phase[k];
        coherence[k] = empty ? 0.0 : (b / p) / (q / b);
        // The cosine and sine of the angle are the cross spectrum over its magnitude.
        re[k] = empty ? 0.0 : m * (gxy_re[k] / b);
        im[k] = empty ? 0.0 : m * (gxy_im[k] / b);
        phase[k] = empty ? 0.0 : radians * kDegreesPerRadian;
        magnitude[k] = empty && !keep ? 0.0 : m;
    }
}

}  // namespace

bool FrfEstimator::Setup(const uint32_t* averages, int32_t samples, int32_t lines,
                         const r6600::TimeWindow* windowX, const r6600::TimeWindow* windowY,
                         double sampleStep, int32_t baseIndex, bool phaseSignFlag) {
    Free();
    transform_.SetPhaseSignFlag(phaseSignFlag);
    if (averages == nullptr || samples < 1 || lines < 0 || lines > samples / 2 + 1)
        return false;
    samples_ = samples;
    lines_ = lines;
    sampleStep_ = sampleStep;
    baseIndex_ = baseIndex;
    target_ = *averages == 0 ? 1 : *averages;
    count_ = 0;
    const auto n = static_cast<std::size_t>(samples);
    if (!PrepareChannel(x_, windowX) || !PrepareChannel(y_, windowY) ||
        ((x_.weighted || y_.weighted) && !windowed_.ReserveDoubles(n))) {
        Free();
        return false;
    }
    const auto l = static_cast<std::size_t>(lines);
    for (std::vector<double>* v : {&gxx_, &gyy_, &gxyRe_, &gxyIm_, &gxyMagnitude_})
        v->assign(l, 0.0);
    transform_.SetLength(samples);
    return true;
}

bool FrfEstimator::PrepareChannel(Channel& channel, const r6600::TimeWindow* window) {
    channel.live = window;
    channel.copy = window != nullptr ? *window : r6600::TimeWindow{};
    channel.weighted = window != nullptr && window->type != r6600::WindowRectangular;
    const auto n = static_cast<std::size_t>(samples_);
    if (!channel.spectrum.ReserveDoubles(n + 2))
        return false;
    if (channel.weighted) {
        if (!channel.weights.ReserveDoubles(n))
            return false;
        FillWeights(channel);
    }
    return true;
}

void FrfEstimator::FillWeights(Channel& channel) {
    channel.copy.FillWeights(channel.weights.Doubles(), samples_, sampleStep_, baseIndex_);
}

void FrfEstimator::RefreshWindows() {
    for (Channel* channel : {&x_, &y_}) {
        if (!channel->weighted || channel->live == nullptr || channel->live->Equals(channel->copy))
            continue;
        channel->copy = *channel->live;
        FillWeights(*channel);
        count_ = 0;
    }
}

bool FrfEstimator::Transform(Channel& channel, const double* block) {
    const auto n = static_cast<std::size_t>(samples_);
    const double* source = block;
    if (channel.weighted) {
        platform::multiply(block, channel.weights.Doubles(), windowed_.Doubles(), n);
        source = windowed_.Doubles();
    }
    double* spectrum = channel.spectrum.Doubles();
    if (!transform_.Forward(source, spectrum, samples_))
        return false;
    spectrum[0] = 0.0;
    spectrum[1] = 0.0;
    return true;
}

void FrfEstimator::AddBlock(const double* x, const double* y) {
    if (samples_ == 0 || !Transform(x_, x) || !Transform(y_, y))
        return;
    if (++count_ > target_)
        count_ = 1;
    const std::size_t lines = LineCount();
    add_spectra(x_.spectrum.Doubles(), y_.spectrum.Doubles(), gxx_.data(), gyy_.data(),
                gxyRe_.data(), gxyIm_.data(), lines, count_ == 1);
    platform::magnitude(gxyRe_.data(), gxyIm_.data(), gxyMagnitude_.data(), lines);
}

void FrfEstimator::Amplitude(const std::vector<double>& power, double* out) const {
    if (count_ == 0) {
        platform::fill_values(DBL_MAX, out, LineCount());
        return;
    }
    rms_of_sums(power.data(), count_, amplitude_factor, out, LineCount());
}

void FrfEstimator::AmplitudeX(double* out) const {
    Amplitude(gxx_, out);
}

void FrfEstimator::AmplitudeY(double* out) const {
    Amplitude(gyy_, out);
}

uint32_t FrfEstimator::Response(Form form, double* re, double* im, double* coherence,
                                double* magnitude, double* phase) const {
    const std::size_t lines = LineCount();
    if (form == Form::YAmplitude)
        Amplitude(gyy_, magnitude);
    // The cross spectrum's angles in one pass of the vector kernel (radians until the loop).
    platform::phase(gxyRe_.data(), gxyIm_.data(), phase, lines);
    switch (form) {
        case Form::H1:
            line_ratios(gxyMagnitude_.data(), gxx_.data(), magnitude, lines, false);
            break;
        case Form::H2:
            line_ratios(gyy_.data(), gxyMagnitude_.data(), magnitude, lines, false);
            break;
        case Form::Hv:
            line_ratios(gyy_.data(), gxx_.data(), magnitude, lines, true);
            break;
        case Form::YAmplitude:
            break;
    }
    response_lines(gxx_.data(), gyy_.data(), gxyRe_.data(), gxyIm_.data(), gxyMagnitude_.data(), re,
                   im, coherence, magnitude, phase, lines, form == Form::YAmplitude);
    return count_;
}

uint32_t FrfEstimator::ResponseH1(double* re, double* im, double* coherence, double* magnitude,
                                  double* phase) const {
    return Response(Form::H1, re, im, coherence, magnitude, phase);
}

uint32_t FrfEstimator::ResponseH2(double* re, double* im, double* coherence, double* magnitude,
                                  double* phase) const {
    return Response(Form::H2, re, im, coherence, magnitude, phase);
}

uint32_t FrfEstimator::ResponseHv(double* re, double* im, double* coherence, double* magnitude,
                                  double* phase) const {
    return Response(Form::Hv, re, im, coherence, magnitude, phase);
}

uint32_t FrfEstimator::ResponseWithYAmplitude(double* re, double* im, double* coherence,
                                              double* amplitude, double* phase) const {
    return Response(Form::YAmplitude, re, im, coherence, amplitude, phase);
}

void FrfEstimator::Free() {
    samples_ = 0;
    lines_ = 0;
    count_ = 0;
    target_ = 1;
    for (Channel* channel : {&x_, &y_}) {
        channel->live = nullptr;
        channel->weighted = false;
        channel->weights.Release();
        channel->spectrum.Release();
    }
    windowed_.Release();
    transform_.Free();
    for (std::vector<double>* v : {&gxx_, &gyy_, &gxyRe_, &gxyIm_, &gxyMagnitude_})
        *v = std::vector<double>();
}
