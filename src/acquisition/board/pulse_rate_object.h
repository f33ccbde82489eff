#pragma once
// A pulse-rate object installed in a frame decoder in place of its built-in speed
// estimator. At the end of every output block the decoder hands it the block's speed and
// pulse tracks, which it may rewrite, and takes its state byte (non-zero when the speed
// changed) as the decoder's speed state.
//
// Threads: called on the decoder's thread only.

#include <cstdint>

class PulseRateObject {
  public:
    virtual ~PulseRateObject() = default;

    // mode: 1 for a block of decoded samples. speeds and pulses: count entries each.
    virtual void Process(int32_t mode, double* speeds, uint8_t* pulses, int32_t count,
                         uint8_t& state) = 0;
};
