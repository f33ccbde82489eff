#pragma once
// CepstrumEngine: the magnitude of the cepstrum of a time block, averaged over blocks: the
// block is weighted, transformed (complex, divided by N), its magnitude spectrum averaged
// as RMS with the blocks before it (SpectrumAverager, restarting after the given number of
// averages), lifted so nothing is below 1e-06 and taken as decimal logarithm, then
// transformed back (complex inverse, not divided by N). Value 0 of the result (the
// zero-quefrency term) is replaced by value 1. Units: quefrency index i is i sample steps.
//
// Setup allocates; Compute and Magnitude neither allocate nor wait. Owned by the cepstrum
// processor and used by its thread.

#include <cstdint>

#include "core/time_window.h"
#include "dsp/spectrum_averager.h"
#include "dsp/transforms.h"
#include "platform/dsp/aligned_buffer.h"

class CepstrumEngine {
  public:
    CepstrumEngine() = default;

    // Frees the previous state, keeps step, base and scale; then, with a line count that
    // the core's line table holds, prepares blocks of N = its sample count: the weights of
    // a window record that is not rectangular (TimeWindow::FillWeights, times the scale)
    // and an RMS averager of `averages` spectra. Without a line count, or above the table,
    // the engine stays unset (Size() 0). False then, or when memory or the transform
    // cannot be had.
    bool Setup(const int32_t* lines, const r6600::TimeWindow* window, double sampleStep,
               int32_t baseIndex, double scale, int32_t averages);
    // One block of Size() samples. Nothing while unset.
    void Compute(const double* block);
    // |cepstrum| of the last block for min(n, Size()) values.
    void Magnitude(double* out, int32_t n) const;
    // Unset: arrays and the averager's accumulator freed.
    void Clear();
    // The next block starts a new average.
    void ResetAverage() { averager_.Reset(); }

    int32_t Size() const { return size_; }
    const SpectrumAverager& Averager() const { return averager_; }

  private:
    int32_t size_ = 0;
    double sampleStep_ = 0.0;
    int32_t baseIndex_ = 0;
    double scale_ = 1.0;
    bool weighted_ = false;
    ComplexFft fft_;
    // Work (N), zeros (N), transform output real and imaginary (N each), weights (N).
    platform::AlignedBuffer work_, zeros_, outRe_, outIm_, weights_;
    SpectrumAverager averager_;
};
