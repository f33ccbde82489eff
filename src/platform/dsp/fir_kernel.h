#pragma once
// The inner loop shared by the FIR kernels of this folder (private to platform_dsp).

#include <cstddef>

namespace platform::detail {

// Samples per chunk that a FIR kernel moves through its delay line at a time.
inline constexpr size_t kFirChunk = 512;

// out[j] = sum over k < tap_count, in ascending k, of taps[k] x newest[j x stride - k], for
// j < count; each sum starts from +0. newest points at the latest input of output 0; the
// tap_count - 1 values before it must be readable.
void fir_outputs(const double* taps, size_t tap_count, const double* newest, size_t stride,
                 double* out, size_t count);

}  // namespace platform::detail
