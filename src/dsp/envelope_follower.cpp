#include "dsp/envelope_follower.h"

#include <cmath>

void EnvelopeFollower::Init(double sample_rate) {
    value = 0.0;
    decay = std::exp(-212.7659574468085 / sample_rate);
}

double EnvelopeFollower::Step(double x) {
    if (x > value)
        value = x;
    else
        value *= decay;
    return value;
}

void EnvelopeFollower::StepArray(double* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        values[i] = Step(values[i]);
}
