#pragma once
// FirState and IirState: the filter states that the transform layer's users hold: one FIR
// filter, or one cascade of biquads, over the DSP layer's kernels (platform/dsp). Both start
// without a filter; Init builds one from zero history (the taps are copied), Free drops it.
// Operations on a state without a filter, or with a negative count, answer false and leave
// the destination alone.
//
// FIR: y[t] = sum taps[k] x[t - k]. IIR: biquads of six taps each, b0, b1, b2, a0, a1, a2,
// divided by a0, direct form II transposed (platform/dsp/biquad_filter.h). The state carries
// from call to call, so a stream cut into blocks gives one long call's output. Init
// allocates, nothing else does. One owner thread.

#include <cstdint>

#include "platform/dsp/biquad_filter.h"
#include "platform/dsp/fir_filter.h"

class FirState {
  public:
    // False (no filter) for no taps.
    bool Init(const double* taps, int32_t tap_count);
    bool Filter(const double* src, double* dst, int32_t n);
    bool FilterInPlace(double* values, int32_t n);
    void Free() { filter_.Free(); }
    bool IsReady() const { return filter_.IsReady(); }

  private:
    platform::FirFilter filter_;
};

class IirState {
  public:
    // False (no filter) for no biquads or a biquad whose a0 is 0.
    bool Init(const double* taps, int32_t biquad_count);
    bool Filter(const double* src, double* dst, int32_t n);
    bool FilterInPlace(double* values, int32_t n);
    bool FilterOne(double src, double& dst);
    void Free() { filter_.Free(); }
    bool IsReady() const { return filter_.IsReady(); }
    // The kernel, for filtering several states side by side
    // (platform::BiquadCascade::FilterSideBySide).
    platform::BiquadCascade& Kernel() { return filter_; }

  private:
    platform::BiquadCascade filter_;
};
