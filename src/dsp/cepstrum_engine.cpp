/*
 * Computes an averaged cepstrum with two transforms over buffers reserved in advance. Setup must
 * succeed first; Compute then takes a block through weighting, forward transform, averaging,
 * logarithm and inverse transform, and Magnitude reads what the last inverse left. A size of 0
 * marks the unset engine, on which Compute and Magnitude do nothing.
 */
#include "dsp/cepstrum_engine.h"

#include "core/sampling_tables.h"
#include "dsp/signal_statistics.h"
#include "platform/dsp/dsp_vector.h"

bool CepstrumEngine::Setup(const int32_t* lines, const r6600::TimeWindow* window, double sampleStep,
                           int32_t baseIndex, double scale, int32_t averages) {
    Clear();
    sampleStep_ = sampleStep;
    baseIndex_ = baseIndex;
    scale_ = scale;
    int32_t samples = 0;
    if (lines == nullptr || !r6600::round_lines(*lines, nullptr, &samples))
        return false;
    const auto n = static_cast<std::size_t>(samples);
    if (!fft_.Init(order_of_length(samples)) || !work_.ReserveDoubles(n) ||
        !zeros_.ReserveDoubles(n) || !outRe_.ReserveDoubles(n) || !outIm_.ReserveDoubles(n)) {
        Clear();
        return false;
    }
    // Serves as the imaginary input of both transforms, so it must stay 0 after this.
    platform::fill_values(0.0, zeros_.Doubles(), n);
    platform::fill_values(0.0, work_.Doubles(), n);
    platform::fill_values(0.0, outRe_.Doubles(), n);
    platform::fill_values(0.0, outIm_.Doubles(), n);
    if (window != nullptr && window->type != r6600::WindowRectangular) {
        if (!weights_.ReserveDoubles(n)) {
            Clear();
            return false;
        }
        window->FillWeights(weights_.Doubles(), samples, sampleStep, baseIndex);
        // The scale is folded into the weights, so Compute must not apply it again on the weighted
        // path; without weights it multiplies by scale_ itself.
        platform::multiply_constant(weights_.Doubles(), scale, weights_.Doubles(), n);
        weighted_ = true;
    }
    averager_.Init(samples, averages, 0, false);
    // Set last, so any earlier failure leaves the engine unset.
    size_ = samples;
    return true;
}

void CepstrumEngine::Compute(const double* block) {
    if (size_ == 0)
        return;
    const auto n = static_cast<std::size_t>(size_);
    double* work = work_.Doubles();
    if (weighted_)
        platform::multiply(block, weights_.Doubles(), work, n);
    else if (scale_ != 1.0)
        platform::multiply_constant(block, scale_, work, n);
    else
        platform::copy_values(block, work, n);
    // The magnitudes need no phase convention.
    if (!fft_.Forward(work, zeros_.Doubles(), outRe_.Doubles(), outIm_.Doubles(), false))
        return;
    platform::magnitude(outRe_.Doubles(), outIm_.Doubles(), work, n);
    // The averager works on the array that the logarithm then reads, so the logarithm is taken of
    // the averaged spectrum and not of single blocks.
    averager_.Add(work);
    log10_lifted(work, size_);
    if (!fft_.Inverse(work, zeros_.Doubles(), outRe_.Doubles(), outIm_.Doubles()))
        return;
    // The inverse is not divided by N, so value 0 is the sum of all the logarithms: 1024 values
    // averaging -3 give -3072, which would dwarf the rest. A single value has no neighbour to
    // copy.
    if (n > 1) {
        outRe_.Doubles()[0] = outRe_.Doubles()[1];
        outIm_.Doubles()[0] = outIm_.Doubles()[1];
    }
}

void CepstrumEngine::Magnitude(double* out, int32_t n) const {
    if (size_ == 0 || n <= 0)
        return;
    // Elements of out beyond Size() are left untouched, so a caller asking for more must fill them
    // itself.
    const auto count = static_cast<std::size_t>(n < size_ ? n : size_);
    platform::magnitude(outRe_.Doubles(), outIm_.Doubles(), out, count);
}

void CepstrumEngine::Clear() {
    size_ = 0;
    weighted_ = false;
    fft_.Free();
    work_.Release();
    zeros_.Release();
    outRe_.Release();
    outIm_.Release();
    weights_.Release();
    // Assigning a new vector gives the memory back, where clear() would keep its capacity.
    averager_.accumulator = std::vector<double>();
}
