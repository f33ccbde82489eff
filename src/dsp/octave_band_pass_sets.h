#pragma once
// The built-in band-pass filters of the octave banks, designed for a 65536 Hz rate by
// scripts/design_filters.py (which generates octave_band_pass_sets.cpp): one set per band of
// the top octave for 1, 3, 12 and 24 bands per octave (40 sets). Band k (0 .. b - 1,
// ascending) of b bands per octave is centred at fc = 16000 x 2^((k - (b - 1) / 2) / b) Hz;
// its set is a 5th-order Butterworth band-pass (five biquad sections, tenth order) with unit
// gain at fc and -3 dB at fc x 2^(-1/(2b)) and fc x 2^(1/(2b)), so the bands of an octave
// tile 11314 .. 22627 Hz. Run at half the rate, a set passes the same band an octave lower.

#include <cstddef>
#include <cstdint>
#include <span>

// Coefficients of one set: five sections of b0 b1 b2 a0 a1 a2 (IirState's layout).
inline constexpr int32_t kBandPassSections = 5;
inline constexpr size_t kBandPassTaps = 6 * kBandPassSections;

// The set of top-octave band `band` of the family of `bands_per_octave` bands; empty for a
// family other than 1, 3, 12 and 24 or a band outside 0 .. bands_per_octave - 1.
std::span<const double> octave_band_pass_taps(int32_t bands_per_octave, int32_t band);
