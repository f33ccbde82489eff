#pragma once
// One line of the Fourier transform at any frequency (the Goertzel job).
//
// X = sum over m = 0 .. n - 1 of src[m] e^(-j 2 pi f m), with f the relative frequency in
// cycles per sample (k / n puts it on line k of an n-point transform). The sign is that of
// the layer's transforms; the value is not scaled (the transforms divide by n, this does
// not). Units: those of the samples. An empty block gives 0.
//
// The fast kernel turns eight interleaved phasors (each over every eighth sample) and sets
// them exactly every 64 of their turns, so its error stays at a few units of the last place
// whatever n and f are (the classic second-order recursion loses accuracy near f = 0 and
// 1/2). Stateless; any thread.

#include <cstddef>

namespace platform {

void goertzel(const double* src, std::size_t n, double rel_freq, double& re, double& im);

// The same by the definition, one sine and cosine per sample in long double: the oracle.
void goertzel_reference(const double* src, std::size_t n, double rel_freq, double& re, double& im);

}  // namespace platform
