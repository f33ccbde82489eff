#pragma once
// The arithmetic of the online-tree point's condition values: the unbalance and looseness
// shares of the harmonic ratio, the bearing value of a median-smoothed acceleration spectrum
// and the half width of its median window in lines. Free of state; any thread.

#include <cstdint>
#include <span>
#include <vector>

// I = the power of the 2x .. (n-1)x harmonics over 1x. Unbalance: 1 below 0.2, 1.8 - 4 I
// below 0.4, else 0.2. Looseness: 0 below 0.1, 10 I - 1 below 0.2, else 1.
double unbalance_factor(double ratio);
double looseness_factor(double ratio);

// The half width w of the median window: halfSizeHz / lineStep rounded half away from zero
// (0 for a step that is not positive).
int32_t median_half_lines(double halfSizeHz, double lineStep);

// sqrt(e) with e = the sum of squares of lines w .. L - w - 1 of the running median (window
// 2w + 1, edges repeated) of the L amplitude lines, divided by the noise bandwidth. The
// missing value when no line is left (L <= 2w) or the bandwidth is not positive. work and
// ranks are the caller's scratch arrays (grown as needed).
double bearing_value(std::span<const double> amplitude, int32_t w, double noiseBandwidth,
                     std::vector<double>& work, std::vector<uint32_t>& ranks);
