#pragma once
// HalfBandDecimator: decimation by 2^stages through a cascade of factor-2 stages, each the
// 87-tap low-pass of the decimating stages (decimation_fir_tables.h) followed by keeping
// every second sample. The filter histories carry from call to call. One owner thread;
// Init allocates, and Decimate grows its work array when a longer block comes.

#include <cstdint>

#include "dsp/half_band_stages.h"

class HalfBandDecimator {
  public:
    // All fields back to nothing: no stages, no work array.
    void Reset() { Free(); }
    void Free() { stages_.Free(); }
    // Frees the old stages and builds `stages` new ones (zero history). False for a
    // negative count.
    bool Init(int32_t stages) { return stages_.Init(stages); }

    // m = n / 2^k when n halves k times without an odd value on the way; false otherwise,
    // and for k < 0 or n < 1.
    static bool divisible_by_powers_of_two(int32_t n, int32_t k, int32_t& m);
    // dst (room for n values) = src decimated by every stage; true when the result has
    // exactly `expected` samples. False for an odd length at a stage (dst then holds the
    // stages done so far) or when the work array cannot grow.
    bool Decimate(const double* src, int32_t n, double* dst, int32_t expected);

  private:
    HalfBandStages stages_;
};
