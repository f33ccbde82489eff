#pragma once
// DcBlocker: a first-order DC-removing filter, y[t] = x[t] - x[t - 1] + p y[t - 1], one
// biquad 1, -1, 0, 1, -p, 0, with its pole p chosen by the sample rate fs:
//   fs <= 32768: 0.9999808254239848;  fs <= 65536: 0.9999904126660344;  above: 0.9999968042117985,
// exp(-2 pi x 0.1 / fs) at the board rates 32768, 65536 and 196608: a 0.1 Hz corner.
// It filters an array it does not own (Init) or any other one, in place, carrying its state.
// One owner thread.

#include <cstdint>

#include "dsp/filter_states.h"

class DcBlocker {
  public:
    // Keeps the array (not owned) and builds the biquad for the rate.
    void Init(double* buffer, int32_t length, double sample_rate);
    // Rebuilds the biquad only (zero state).
    void InitForRate(double sample_rate);
    // Filters the kept array in place.
    bool Apply();
    bool ApplyTo(double* values, int32_t n);

  private:
    int32_t length_ = 0;
    double* buffer_ = nullptr;  // not owned
    IirState state_;
};
