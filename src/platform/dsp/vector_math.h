#pragma once
// Elementary functions over arrays of doubles, computed with the processor's wide vector
// units where it has them: the C library's vector variants (AVX-512 or AVX2, chosen once at
// run time), which agree with the scalar function to within 4 units in the last place; on
// other processors, and for the few values left over at the end, the scalar function.
//
// Plain loops, free of state and callable from any thread. out may be the same array as in
// but must not overlap it otherwise. A count of 0 does nothing.

#include <cstddef>

namespace platform {

// out[i] = sin(in[i]), in radians.
void sine_values(const double* in, double* out, size_t count);
// out[i] = cos(in[i]), in radians.
void cosine_values(const double* in, double* out, size_t count);
// out[i] = atan2(y[i], x[i]) in radians. Pairs with a zero, an infinite or a NaN member take
// the scalar function, so the signed zeros and the other special cases give exactly its
// results. out may be x or y.
void angle_values(const double* y, const double* x, double* out, size_t count);
// out[i] = log10(in[i]). Values that are not positive, normal and finite take the scalar
// function, so zeros, negative values, infinities and NaN give exactly its results.
void log10_values(const double* in, double* out, size_t count);

}  // namespace platform
