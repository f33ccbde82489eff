#pragma once
// The bands of the octave banks seen from outside the bank: their nominal centre
// frequencies, the A, B, C and D frequency-weighting factors at those centres, and the
// overall levels of a set of band levels. Arrays run in the banks' order: ascending, index 0
// the lowest band of the lowest octave. Frequencies in Hz; the factors are linear (not dB).
// Free of state; any thread (the graphs call them on the user-interface thread).

#include <cstdint>

// The nominal centres of `total` bands of `bands_per_octave` bands per octave at `rate`:
// the top octave's list (16000 Hz alone for 1 band and for any count other than 3, 12 and
// 24; 20158.7, 16000, 12699.2 for 3; ...) halved once per octave below, and halved once more
// per halving of the rate below 65536 Hz (65536 and above keep it). Fills out[total - 1]
// down to out[0]; total is meant to be a whole number of octaves. False, with nothing
// written, for a rate that is not positive.
bool octave_band_centres(double rate, int32_t bands_per_octave, double* out, int32_t total);

// The linear weighting factor at each band centre (octave_band_centres of rate and
// bands_per_octave): weighting 1 A, 2 B, 3 C, 4 D; any other weighting gives 1.0 for every
// band. False, with nothing written, when the centres cannot be given.
bool band_weighting_factors(int32_t weighting, double rate, int32_t bands_per_octave, double* out,
                            int32_t count);

// total = sqrt(sum of levels^2); weighted_total = sqrt(sum of (weight x level)^2) with
// weights, else 0.
void overall_levels(const double* levels, const double* weights, int32_t count, double& total,
                    double& weighted_total);
