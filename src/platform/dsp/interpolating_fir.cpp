#include "platform/dsp/interpolating_fir.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/dsp/fir_kernel.h"

namespace platform {

InterpolatingFir InterpolatingFir::Clone() const {
    InterpolatingFir copy;
    copy.taps_ = taps_;
    copy.line_ = line_;
    copy.phase_rows_ = phase_rows_;
    copy.history_ = history_;
    copy.factor_ = factor_;
    copy.gain_ = gain_;
    return copy;
}

bool InterpolatingFir::Init(const double* taps, size_t tap_count, size_t factor, double gain) {
    Free();
    if (taps == nullptr || tap_count == 0 || factor == 0)
        return false;
    taps_.assign(taps, taps + tap_count);
    factor_ = factor;
    gain_ = gain;
    // An output reaches back (T - 1) / factor inputs from its own, and one more when its
    // input lies one group earlier.
    history_ = (tap_count - 1) / factor + 1;
    line_.assign(history_ + detail::kFirChunk, 0.0);
    if (factor <= kMaxRowFactor)
        phase_rows_.assign(factor * detail::kFirChunk, 0.0);
    return true;
}

void InterpolatingFir::Free() {
    taps_.clear();
    taps_.shrink_to_fit();
    line_.clear();
    line_.shrink_to_fit();
    phase_rows_.clear();
    phase_rows_.shrink_to_fit();
    history_ = 0;
    factor_ = 1;
    gain_ = 1.0;
}

bool InterpolatingFir::Filter(const double* in, size_t n, double* out, size_t capacity,
                              size_t phase) {
    if (taps_.empty() || phase >= factor_)
        return false;
    if (n > std::numeric_limits<size_t>::max() / factor_ || n * factor_ > capacity)
        return false;

    const size_t factor = factor_;
    const size_t tap_count = taps_.size();
    const double* taps = taps_.data();
    double* line = line_.data();
    double* rows = phase_rows_.empty() ? nullptr : phase_rows_.data();
    for (size_t done = 0; done < n;) {
        const size_t m = std::min(detail::kFirChunk, n - done);
        // The plain path multiplies the up-sampled stream by the gain: the same products.
        for (size_t i = 0; i < m; ++i)
            line[history_ + i] = in[done + i] * gain_;
        double* block_out = out + done * factor;
        // Output i x factor + r takes the taps k = k0, k0 + factor, ... with
        // k0 = (r - phase) mod factor; tap k0 meets input i, or input i - 1 when r < phase.
        for (size_t r = 0; r < factor; ++r) {
            const size_t k0 = (r + factor - phase) % factor;
            const size_t back = r < phase ? 1 : 0;
            const size_t terms = k0 < tap_count ? (tap_count - 1 - k0) / factor + 1 : 0;
            const double* newest = line + history_ - back;
            const double* phase_taps = terms > 0 ? taps + k0 : taps;
            if (rows != nullptr)
                detail::polyphase_outputs(phase_taps, factor, terms, newest,
                                          rows + r * detail::kFirChunk, 1, m);
            else
                detail::polyphase_outputs(phase_taps, factor, terms, newest, block_out + r,
                                          factor, m);
        }
        if (rows != nullptr)
            detail::interleave_rows(rows, detail::kFirChunk, factor, block_out, m);
        std::memmove(line, line + m, history_ * sizeof(double));
        done += m;
    }
    return true;
}

void InterpolatingFir::Reset() {
    std::fill(line_.begin(), line_.end(), 0.0);
}

}  // namespace platform
