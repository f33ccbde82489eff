#pragma once
// The time-window shapes: the sample weights that spectra put on a block before the
// transform, for i = 0 .. n - 1.
//
// Hanning and flat top are scaled to average 1 over the block, so they peak at 2 and
// 4.6402; the noise-bandwidth factors that go with them (1.5 and 3.7693699432470793) are the
// caller's. A block of one sample weighs 1 in both. Stateless; any thread.

#include <cstddef>
#include <cstdint>

namespace platform {

// 1 - cos(2 pi i / (n - 1)).
void fill_hanning(double* weights, std::size_t n);
// 1 - 1.93 cos(2 pi i / (n - 1)) + 1.29 cos(4 pi i / (n - 1)) - 0.388 cos(6 pi i / (n - 1))
//   + 0.0322 cos(8 pi i / (n - 1)).
void fill_flat_top(double* weights, std::size_t n);
// 1 for start <= i <= start + length (both ends included), 0 elsewhere.
void fill_transient(double* weights, std::size_t n, int64_t start, int64_t length);
// 0 before start, 1 at start, then each weight the previous one times factor (a product
// that is not positive keeps the previous weight). A negative start begins below the peak:
// weight 0 is factor^(-start) and the decay runs from there.
void fill_exponential(double* weights, std::size_t n, int64_t start, double factor);

}  // namespace platform
