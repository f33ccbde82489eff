#pragma once
// A complex tone, block by block (the oscillator of a mixer).
//
// re[m] + j im[m] = amplitude e^(j (phase + 2 pi f m)), m = 0 .. n - 1, with f the relative
// frequency in cycles per sample and phase in radians. Afterwards phase has advanced by
// 2 pi f n and is reduced into [0, 2 pi), so consecutive blocks join without a step and
// the phase never grows. Each sample is computed from its own angle (no recursion), so a
// tone stays exact over any length. Stateless apart from the caller's phase; any thread.

#include <cstddef>

namespace platform {

void tone(double* re, double* im, std::size_t n, double amplitude, double rel_freq, double& phase);

}  // namespace platform
