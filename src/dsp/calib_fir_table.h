#pragma once
// The FIR low-pass of the calibration measurement: 87 symmetric taps whose five middle taps
// are fixed values and whose sum (DC gain) is 0.99931; the band edges are those of the
// factor-2 decimation table (passband to 0.195 x the rate, stopband from a quarter of it,
// at least 94 dB down). Designed by scripts/design_filters.py, which generates
// calib_fir_table.cpp.

#include <span>

std::span<const double> calib_fir_taps();
