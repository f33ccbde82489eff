#pragma once
// WindowWeights: the time-window weights a processor puts on its blocks before the
// transform, filled at run set-up from the shapes of the DSP layer
// (platform/dsp/window_shapes.h): Hanning and flat top average 1 and peak at 2 and 4.6402.
// Those two depend on the length alone: all weights of one of them and one length share one
// read-only array in the process, and the four used last are kept for the next run, so a
// run's start takes no cosines for them and a run's processors read one array.
//
// count 0 means no weighting (the rectangular window). The transient and exponential shapes
// go to the object's own array, which only grows; all arrays are aligned for the
// transforms. A fill that cannot get memory leaves no weighting. Apply writes only a block
// of exactly `count` samples, so a block of another length never gets weights meant for a
// different one.
//
// Owned by one processor, used by its thread (the shared arrays are only read).

#include <cstdint>
#include <memory>

#include "platform/dsp/aligned_buffer.h"

class WindowWeights {
  public:
    // No weighting.
    void Clear() { count_ = 0; }
    // Each Fill sets count = n (n <= 0: no weighting) and fills as its shape says. False
    // when the array could not grow to n: then count and capacity are 0.
    // 1 for start <= i <= start + length.
    bool FillTransient(int32_t n, int32_t start, int32_t length);
    // 0 before start, 1 at start, then times factor per sample (a negative start begins at
    // factor^(-start)).
    bool FillExponential(int32_t n, int32_t start, double factor);
    bool FillFlatTop(int32_t n);
    bool FillHanning(int32_t n);

    // count 0: dst = src. n = count: dst = src x weights. Any other n: dst is left as it
    // is. True when dst was written. dst may be src.
    bool Apply(const double* src, double* dst, int32_t n) const;
    // As Apply, each value times k as well (dst = src x weights x k, or src x k without
    // weighting).
    bool ApplyScaled(const double* src, double* dst, int32_t n, double k) const;
    // As ApplyScaled, and in the same pass copy = src x f (n values) when it answers true.
    bool ApplyScaled(const double* src, double* dst, int32_t n, double k, double* copy,
                     double f) const;
    // n = count (not 0): x = x x weights. True when x now holds the weighted block (also
    // with no weighting), false for a block of another length.
    bool ApplyInPlace(double* x, int32_t n) const;

    int32_t Count() const { return count_; }
    // The own array's room, in weights.
    int32_t Capacity() const { return capacity_; }
    // The weights (Count() of them); none before the first fill.
    const double* Weights() const {
        return shared_ != nullptr ? shared_->Doubles() : weights_.Doubles();
    }

  private:
    // count = n in the own array with room for it; false (count and capacity 0) when memory
    // ran out or n <= 0.
    bool Size(int32_t n);
    // count = n on a shared array (n <= 0: no weighting); false without the array.
    bool UseShared(int32_t n, std::shared_ptr<const platform::AlignedBuffer> weights);

    int32_t count_ = 0;
    int32_t capacity_ = 0;
    platform::AlignedBuffer weights_;                        // transient, exponential
    std::shared_ptr<const platform::AlignedBuffer> shared_;  // Hanning, flat top
};
