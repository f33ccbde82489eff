#include "platform/dsp/fir_kernel.h"

namespace platform::detail {

namespace {

// Outputs computed together: the accumulators stay in registers and the loop over them
// vectorises, while every output still sums its products in ascending tap order.
constexpr size_t kTile = 8;

}  // namespace

void fir_outputs(const double* taps, size_t tap_count, const double* newest, size_t stride,
                 double* out, size_t count) {
    size_t j = 0;
    if (stride == 1) {
        for (; j + kTile <= count; j += kTile) {
            double acc[kTile] = {};
            const double* base = newest + j;
            for (size_t k = 0; k < tap_count; ++k) {
                const double h = taps[k];
                const double* x = base - k;
                for (size_t m = 0; m < kTile; ++m)
                    acc[m] += h * x[m];
            }
            for (size_t m = 0; m < kTile; ++m)
                out[j + m] = acc[m];
        }
    } else {
        for (; j + kTile <= count; j += kTile) {
            double acc[kTile] = {};
            const double* base = newest + j * stride;
            for (size_t k = 0; k < tap_count; ++k) {
                const double h = taps[k];
                const double* x = base - k;
                for (size_t m = 0; m < kTile; ++m)
                    acc[m] += h * x[m * stride];
            }
            for (size_t m = 0; m < kTile; ++m)
                out[j + m] = acc[m];
        }
    }
    for (; j < count; ++j) {
        double acc = 0.0;
        const double* x = newest + j * stride;
        for (size_t k = 0; k < tap_count; ++k)
            acc += taps[k] * x[-static_cast<std::ptrdiff_t>(k)];
        out[j] = acc;
    }
}

}  // namespace platform::detail
