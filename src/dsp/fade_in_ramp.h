#pragma once
// FadeInRamp: the rising half of a Hann window of length 2n laid over the first n samples of
// a stream, so a block stream starts without a click: sample k (counted across calls) is
// multiplied by 0.5 x (1 - cos(2 pi k / (2n - 1))) while k < n; later samples pass
// unchanged. n = 0 leaves every sample unchanged. The ramp stores no window: it counts
// samples in 64 bits and computes each factor, so a settling of any length costs nothing.
// One owner thread.

#include <cstdint>

class FadeInRamp {
  public:
    // Ramp length n in samples (negative counts as 0); the counter back to 0.
    void Setup(int64_t n);
    void Apply(double* values, int32_t count);

  private:
    int64_t length_ = 0;
    int64_t counter_ = 0;
    double divisor_ = -1.0;  // 2n - 1
};
