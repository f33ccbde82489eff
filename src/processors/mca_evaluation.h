#pragma once
// The severity scores of the motor-current analysis; the record they go into is
// storage/mca_result.h. Plain functions.

#include <array>
#include <cstdint>

#include "storage/mca_result.h"

// A score from its raw value y: above 255.5 gives 255; below 0 (or not a number) 1;
// otherwise y rounded half up, at least 1.
uint8_t mca_score(double y);
// The sideband line through (la, 85) and (lb, 170) at the sideband ratio x (dB); 170 when
// la = lb.
double sideband_value(double x, double la, double lb);
// 2125 x the largest |I_i - mean| / I_i of the three currents.
double unbalance_value(const std::array<double, 3>& currents);
// (85 / 15) x 20 log10(r) for the slot-to-noise ratio r: 15 dB gives 85.
double slot_value(double ratio);
