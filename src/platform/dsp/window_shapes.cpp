/*
 * Fills the caller's arrays with window weights, one independent function per shape. Hanning, flat
 * top and transient compute each weight from its index alone, while the exponential derives most
 * weights from the one before, so its loop has to run upwards.
 */
#include "platform/dsp/window_shapes.h"

#include <cmath>
#include <numbers>

namespace platform {

void fill_hanning(double* weights, std::size_t n) {
    // With one sample n - 1 is 0, the step infinite and its product with index 0 NaN. With n = 0
    // the divisor wraps round, but the loop writes nothing.
    if (n == 1) {
        weights[0] = 1.0;
        return;
    }
    const double step = 2.0 * std::numbers::pi / static_cast<double>(n - 1);
    for (std::size_t i = 0; i < n; ++i)
        weights[i] = 1.0 - std::cos(step * static_cast<double>(i));
}

void fill_flat_top(double* weights, std::size_t n) {
    if (n == 1) {
        weights[0] = 1.0;
        return;
    }
    const double step = 2.0 * std::numbers::pi / static_cast<double>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = step * static_cast<double>(i);
        weights[i] = 1.0 - 1.93 * std::cos(x) + 1.29 * std::cos(2.0 * x) -
                     0.388 * std::cos(3.0 * x) + 0.0322 * std::cos(4.0 * x);
    }
}

void fill_transient(double* weights, std::size_t n, int64_t start, int64_t length) {
    // Bounds in a wider type: start + length may leave int64 for absurd records.
    const long double first = static_cast<long double>(start);
    const long double last = first + static_cast<long double>(length);
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<long double>(i);
        weights[i] = x >= first && x <= last ? 1.0 : 0.0;
    }
}

void fill_exponential(double* weights, std::size_t n, int64_t start, double factor) {
    if (n == 0)
        return;
    std::size_t from;  // the first index the recursion fills
    if (start < 0) {
        // Start -2 with factor 0.5 gives weight 0 = 0.25, then 0.125 at index 1.
        weights[0] = std::pow(factor, -static_cast<double>(start));
        from = 1;
    } else {
        const auto s = static_cast<uint64_t>(start);
        for (std::size_t i = 0; i < n && i < s; ++i)
            weights[i] = 0.0;
        // A start at or past the end leaves a block of zeros; returning here keeps weights[s]
        // within the array.
        if (s >= n)
            return;
        weights[s] = 1.0;
        from = static_cast<std::size_t>(s) + 1;
    }
    for (std::size_t i = from; i < n; ++i) {
        const double w = weights[i - 1] * factor;
        // Once the product underflows to 0, the last positive weight repeats to the end.
        weights[i] = w > 0.0 ? w : weights[i - 1];
    }
}

}  // namespace platform
