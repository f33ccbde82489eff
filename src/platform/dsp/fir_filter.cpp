/*
 * Filters a stream in chunks, with one delay line holding past inputs directly before the new
 * ones. Init sizes that line and must succeed before Filter writes anything. Filter then copies,
 * sums and shifts per chunk, carrying history into the next call.
 */
#include "platform/dsp/fir_filter.h"

#include <algorithm>
#include <cstring>

#include "platform/dsp/fir_kernel.h"

namespace platform {

void fir_filter_reference(const double* taps, size_t tap_count, const double* in, double* out,
                          size_t n) {
    for (size_t t = 0; t < n; ++t) {
        double acc = 0.0;
        for (size_t k = 0; k < tap_count; ++k)
            acc += taps[k] * (k <= t ? in[t - k] : 0.0);
        out[t] = acc;
    }
}

FirFilter FirFilter::Clone() const {
    FirFilter copy;
    copy.taps_ = taps_;
    copy.line_ = line_;
    return copy;
}

bool FirFilter::Init(const double* taps, size_t tap_count) {
    // Freeing first means a rejected Init also drops the previous filter.
    Free();
    if (taps == nullptr || tap_count == 0)
        return false;
    taps_.assign(taps, taps + tap_count);
    // Four taps give 3 + 512 zeros.
    line_.assign(tap_count - 1 + detail::kFirChunk, 0.0);
    return true;
}

void FirFilter::Free() {
    taps_.clear();
    taps_.shrink_to_fit();
    line_.clear();
    line_.shrink_to_fit();
}

void FirFilter::Filter(const double* in, double* out, size_t n) {
    if (taps_.empty())
        return;
    const size_t history = taps_.size() - 1;
    double* line = line_.data();
    for (size_t done = 0; done < n;) {
        const size_t m = std::min(detail::kFirChunk, n - done);
        // The chunk is copied before any output of it is written, so out may be in.
        std::memcpy(line + history, in + done, m * sizeof(double));
        detail::fir_outputs(taps_.data(), taps_.size(), line + history, 1, out + done, m);
        // The regions overlap when history exceeds m: with 4 taps and m = 1, line[1..3] moves to
        // line[0..2].
        std::memmove(line, line + m, history * sizeof(double));
        done += m;
    }
}

double FirFilter::FilterOne(double x) {
    // Stays 0 without taps, since Filter then writes nothing.
    double y = 0.0;
    Filter(&x, &y, 1);
    return y;
}

void FirFilter::Reset() {
    std::fill(line_.begin(), line_.end(), 0.0);
}

}  // namespace platform
