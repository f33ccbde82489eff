#pragma once
// HalfBandInterpolator: interpolation by 2^stages through a cascade of factor-2 stages,
// each a zero inserted after every sample, the 87-tap low-pass of the decimating stages
// (decimation_fir_tables.h) and a gain of 2 (which restores the amplitude the zeros take).
// The filter histories carry from call to call. One owner thread; Init allocates, and
// Interpolate grows its work array when a larger capacity comes.

#include <cstdint>

#include "dsp/half_band_stages.h"

class HalfBandInterpolator {
  public:
    // All fields back to nothing: no stages, no work array.
    void Reset() { Free(); }
    void Free() { stages_.Free(); }
    // Frees the old stages and builds `stages` new ones (zero history). False for a
    // negative count.
    bool Init(int32_t stages) { return stages_.Init(stages); }

    // m = n x 2^k; false for k < 0, n < 1 or an m beyond int.
    static bool multiply_by_powers_of_two(int32_t n, int32_t k, int32_t& m);
    // dst (room for capacity values) = src interpolated by every stage; true when the
    // result fills exactly the capacity. False when a stage would pass the capacity (dst
    // then holds the stages done so far) or the work array cannot grow.
    bool Interpolate(const double* src, int32_t n, double* dst, int32_t capacity);

  private:
    HalfBandStages stages_;
};
