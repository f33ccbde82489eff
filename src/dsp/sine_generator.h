#pragma once
// SineGenerator: a sine source, one sample per Next: A sin(p + 2 pi f t / fs) for t = 0,
// 1, ... The phase is accumulated and never wrapped, so a long run drifts as the sum of the
// steps does. One owner thread.

#include <cstddef>

class SineGenerator {
  public:
    // Amplitude A, start phase p (radians), frequency f (Hz), sample rate fs (Hz).
    SineGenerator(double amplitude, double start_phase, double frequency, double sample_rate);
    virtual ~SineGenerator() = default;

    // The next sample: the phase advances by one step, then A sin(phase).
    virtual double Next();
    // The next count samples into out, the phase advancing as count calls of Next advance it.
    // The sines come from the vector unit (platform/dsp/vector_math.h): within a few units in
    // the last place of Next's; past 2^23 radians from angle sums, within a few units in the
    // last place of the amplitude. This generator's own sine: an override of Next is not
    // called.
    void NextValues(double* out, std::size_t count);

    double amplitude;
    double step;   // radians per sample
    double phase;  // radians; one step before the next sample's
};
