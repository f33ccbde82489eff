#pragma once
// ChannelRatioAverager: the averaged amplitude ratio, phase difference and coherence of two
// channels at one frequency, from one amplitude and phase per channel and block. The
// phase-shift processor's evaluation owns one.
//
// With X = a e^(jp) and Y = b e^(jq) it sums |X|^2, |Y|^2 and conj(X) Y over N blocks;
// the first block of an average (and every block with N = 1) gives b / a, q - p and
// coherence 1, later ones |sum conj(X) Y| / sum |X|^2, its angle and the coherence of the
// sums. Phases are degrees; the difference of a single block is not wrapped. The (N + 1)-th
// block starts a new average. An input that cannot give a ratio (a = 0, or a no-value
// marker) gives the no-value marker in all three outputs and changes nothing.
//
// Plain state, no allocation; used by its owner's thread.

#include <cstdint>

class ChannelRatioAverager {
  public:
    // N = averages (0 giving 1), count and sums 0.
    void Init(uint32_t averages);
    // count and sums 0.
    void Reset();
    // One block: amplitude and phase (degrees) of each channel.
    void Add(double a, double p, double b, double q, double& ratio, double& phaseDifference,
             double& coherence);

    uint32_t Count() const { return count_; }
    uint32_t Target() const { return target_; }

  private:
    uint32_t target_ = 1;
    uint32_t count_ = 0;
    double sumXX_ = 0.0;
    double sumYY_ = 0.0;
    double sumRe_ = 0.0;
    double sumIm_ = 0.0;
};
