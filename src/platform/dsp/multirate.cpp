/*
 * Both converters finish every check, with the output count known, before the first write, so a
 * refused call changes nothing.
 */
#include "platform/dsp/multirate.h"

#include <algorithm>
#include <limits>

namespace platform {

size_t down_sampled_count(size_t n, size_t factor, size_t phase) {
    if (factor == 0 || phase >= n)
        return 0;
    return (n - phase + factor - 1) / factor;
}

bool down_sample(const double* in, size_t n, double* out, size_t capacity, size_t factor,
                 size_t& phase, size_t& written) {
    if (factor == 0 || phase >= factor)
        return false;
    const size_t count = down_sampled_count(n, factor, phase);
    if (count > capacity)
        return false;
    for (size_t j = 0; j < count; ++j)
        out[j] = in[phase + j * factor];
    written = count;
    // Place of the next kept sample, counted from the next block's start: n = 10, factor 4, phase
    // 1 keeps 1, 5, 9 and leaves 1 + 12 - 10 = 3.
    phase = phase + count * factor - n;
    return true;
}

bool up_sample(const double* in, size_t n, double* out, size_t capacity, size_t factor,
               size_t phase) {
    if (factor == 0 || phase >= factor)
        return false;
    // The division comes first so that n * factor cannot wrap and pass the capacity test.
    if (n > std::numeric_limits<size_t>::max() / factor || n * factor > capacity)
        return false;
    std::fill(out, out + n * factor, 0.0);
    for (size_t i = 0; i < n; ++i)
        out[i * factor + phase] = in[i];
    return true;
}

}  // namespace platform
