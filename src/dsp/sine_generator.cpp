#include "dsp/sine_generator.h"

#include <cmath>
#include <numbers>

SineGenerator::SineGenerator(double amplitude_, double start_phase, double frequency,
                             double sample_rate)
    : amplitude(amplitude_),
      step(2.0 * std::numbers::pi * frequency / sample_rate),
      phase(start_phase - step) {}

double SineGenerator::Next() {
    phase += step;
    return amplitude * std::sin(phase);
}
