/*
 * Removes the constant part of a signal in place; Apply and ApplyTo share one filter state, so
 * blocks have to arrive in time order.
 */
#include "dsp/dc_blocker.h"

void DcBlocker::Init(double* buffer, int32_t length, double sample_rate) {
    buffer_ = buffer;
    length_ = length;
    InitForRate(sample_rate);
}

void DcBlocker::InitForRate(double sample_rate) {
    const double pole = sample_rate <= 32768.0   ? 0.9999808254239848
                        : sample_rate <= 65536.0 ? 0.9999904126660344
                                                 : 0.9999968042117985;
    // The taps 1 and -1 cancel a constant input.
    const double taps[6] = {1.0, -1.0, 0.0, 1.0, -pole, 0.0};
    state_.Init(taps, 1);
}

bool DcBlocker::Apply() {
    // False until Init has kept an array.
    return buffer_ != nullptr && ApplyTo(buffer_, length_);
}

bool DcBlocker::ApplyTo(double* values, int32_t n) {
    return state_.FilterInPlace(values, n);
}
