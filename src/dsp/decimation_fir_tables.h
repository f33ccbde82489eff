#pragma once
// The built-in FIR low-pass tables of the decimating and interpolating stages: one per rate
// factor, shared by every stage of that factor. Designed by scripts/design_filters.py
// (which generates decimation_fir_tables.cpp): symmetric (linear phase, delay of
// taps / 2 samples at the high rate), DC gain 0.9993, passband within 0.015 dB of it up to
// 0.78 x the low rate's Nyquist frequency (the low rate / 2.56), stopband at least 97 dB
// below from that Nyquist frequency up.

#include <cstdint>
#include <span>

// 130 taps for the factor 3, 87 taps (the factor-2 table) for any other factor.
std::span<const double> decimation_fir_taps(int32_t factor);
