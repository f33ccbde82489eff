#pragma once
// EnvelopeFollower: a peak detector with exponential release: a sample above the level
// becomes the level, otherwise the level decays by exp(-1 / (0.0047 fs)) per sample (a
// 4.7 ms time constant). Not rectified: only positive peaks are followed, a negative swing
// only lets the level decay. One owner thread.

#include <cstdint>

class EnvelopeFollower {
  public:
    // Level 0 and the decay for the sample rate fs (Hz).
    void Init(double sample_rate);
    // The level after the sample.
    double Step(double x);
    // Step on every value, each replaced by the level after it.
    void StepArray(double* values, int32_t n);

    double value = 0.0;
    double decay = 0.0;
};
