#include "platform/dsp/decimating_fir.h"

#include <algorithm>
#include <cstring>

#include "platform/dsp/fir_kernel.h"
#include "platform/dsp/multirate.h"

namespace platform {

DecimatingFir DecimatingFir::Clone() const {
    DecimatingFir copy;
    copy.taps_ = taps_;
    copy.line_ = line_;
    copy.factor_ = factor_;
    copy.chunk_ = chunk_;
    return copy;
}

bool DecimatingFir::Init(const double* taps, size_t tap_count, size_t factor) {
    Free();
    if (taps == nullptr || tap_count == 0 || factor == 0)
        return false;
    taps_.assign(taps, taps + tap_count);
    chunk_ = detail::fir_strided_chunk(tap_count, factor);
    line_.assign(2 * (tap_count - 1), 0.0);
    factor_ = factor;
    return true;
}

void DecimatingFir::Free() {
    taps_.clear();
    taps_.shrink_to_fit();
    line_.clear();
    line_.shrink_to_fit();
    factor_ = 1;
    chunk_ = 0;
}

bool DecimatingFir::Filter(const double* in, size_t n, double* out, size_t capacity,
                           size_t& phase, size_t& written) {
    if (taps_.empty() || phase >= factor_)
        return false;
    const size_t count = down_sampled_count(n, factor_, phase);
    if (count > capacity)
        return false;

    if (n == 0) {
        written = 0;
        return true;
    }
    // Outputs whose taps reach back before this block read the history and the block's first
    // inputs from the line; all others read the block itself, so no input is copied but those
    // few and the next history.
    const size_t tap_count = taps_.size();
    const size_t history = tap_count - 1;
    const size_t per_call = std::max<size_t>(1, chunk_ / factor_);  // outputs per kernel call
    double* line = line_.data();
    size_t next = phase;  // block index of the next kept output
    size_t produced = 0;
    const auto run = [&](const double* newest_of_0, size_t end) {
        while (next < end) {
            const size_t here = std::min(per_call, (end - next + factor_ - 1) / factor_);
            detail::fir_outputs(taps_.data(), tap_count, newest_of_0 + next, factor_,
                                out + produced, here);
            produced += here;
            next += here * factor_;
        }
    };
    const size_t seam = std::min(n, history);
    if (seam > 0) {
        std::memcpy(line + history, in, seam * sizeof(double));
        run(line + history, seam);
    }
    run(in, n);
    if (history > 0) {
        if (n >= history)
            std::memcpy(line, in + n - history, history * sizeof(double));
        else
            std::memmove(line, line + n, history * sizeof(double));
    }
    written = count;
    phase = next - n;
    return true;
}

void DecimatingFir::Reset() {
    std::fill(line_.begin(), line_.end(), 0.0);
}

}  // namespace platform
