#pragma once
// SineGenerator: a sine source, one sample per Next: A sin(p + 2 pi f t / fs) for t = 0,
// 1, ... The phase is accumulated and never wrapped, so a long run drifts as the sum of the
// steps does. One owner thread.

class SineGenerator {
  public:
    // Amplitude A, start phase p (radians), frequency f (Hz), sample rate fs (Hz).
    SineGenerator(double amplitude, double start_phase, double frequency, double sample_rate);
    virtual ~SineGenerator() = default;

    // The next sample: the phase advances by one step, then A sin(phase).
    virtual double Next();

    double amplitude;
    double step;   // radians per sample
    double phase;  // radians; one step before the next sample's
};
