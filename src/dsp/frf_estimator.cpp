#include "dsp/frf_estimator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/dsp/dsp_vector.h"
#include "storage/complex_degrees.h"

using r6600::kDegreesPerRadian;

bool FrfEstimator::Setup(const uint32_t* averages, int32_t samples, int32_t lines,
                         const r6600::TimeWindow* windowX, const r6600::TimeWindow* windowY,
                         double sampleStep, int32_t baseIndex) {
    Free();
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
    const double* sx = x_.spectrum.Doubles();
    const double* sy = y_.spectrum.Doubles();
    const bool first = count_ == 1;
    for (int32_t k = 0; k < lines_; ++k) {
        const double xr = sx[2 * k], xi = sx[2 * k + 1];
        const double yr = sy[2 * k], yi = sy[2 * k + 1];
        // conj(X) Y
        const double cr = xr * yr + xi * yi;
        const double ci = xr * yi - xi * yr;
        const double px = xr * xr + xi * xi;
        const double py = yr * yr + yi * yi;
        if (first) {
            gxx_[k] = px;
            gyy_[k] = py;
            gxyRe_[k] = cr;
            gxyIm_[k] = ci;
        } else {
            gxx_[k] += px;
            gyy_[k] += py;
            gxyRe_[k] += cr;
            gxyIm_[k] += ci;
        }
        gxyMagnitude_[k] = std::sqrt(gxyRe_[k] * gxyRe_[k] + gxyIm_[k] * gxyIm_[k]);
    }
}

void FrfEstimator::Amplitude(const std::vector<double>& power, double* out) const {
    if (count_ == 0) {
        platform::fill_values(DBL_MAX, out, static_cast<std::size_t>(lines_));
        return;
    }
    for (int32_t k = 0; k < lines_; ++k)
        out[k] = std::sqrt(power[k] / count_) * amplitude_factor;
}

void FrfEstimator::AmplitudeX(double* out) const {
    Amplitude(gxx_, out);
}

void FrfEstimator::AmplitudeY(double* out) const {
    Amplitude(gyy_, out);
}

uint32_t FrfEstimator::Response(Form form, double* re, double* im, double* coherence,
                                double* magnitude, double* phase) const {
    if (form == Form::YAmplitude)
        Amplitude(gyy_, magnitude);
    // The cross spectrum's angles in one pass of the vector kernel (radians until the loop).
    platform::phase(gxyRe_.data(), gxyIm_.data(), phase,
                    static_cast<std::size_t>(std::max(lines_, 0)));
    for (int32_t k = 0; k < lines_; ++k) {
        const double p = gxx_[k], q = gyy_[k], b = gxyMagnitude_[k];
        if (p == 0.0 || q == 0.0 || b == 0.0) {
            coherence[k] = 0.0;
            re[k] = 0.0;
            im[k] = 0.0;
            phase[k] = 0.0;
            if (form != Form::YAmplitude)
                magnitude[k] = 0.0;
            continue;
        }
        coherence[k] = (b / p) / (q / b);
        switch (form) {
            case Form::H1:
                magnitude[k] = b / p;
                break;
            case Form::H2:
                magnitude[k] = q / b;
                break;
            case Form::Hv:
                magnitude[k] = std::sqrt(q / p);
                break;
            case Form::YAmplitude:
                break;
        }
        // The cosine and sine of the angle are the cross spectrum over its magnitude.
        re[k] = magnitude[k] * (gxyRe_[k] / b);
        im[k] = magnitude[k] * (gxyIm_[k] / b);
        phase[k] *= kDegreesPerRadian;
    }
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
