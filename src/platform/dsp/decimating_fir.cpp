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
    line_.assign(tap_count - 1 + chunk_, 0.0);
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

    const size_t history = taps_.size() - 1;
    double* line = line_.data();
    size_t next = phase;  // block index of the next kept output
    size_t produced = 0;
    for (size_t done = 0; done < n;) {
        const size_t m = std::min(chunk_, n - done);
        std::memcpy(line + history, in + done, m * sizeof(double));
        if (next < done + m) {
            const size_t here = (done + m - next + factor_ - 1) / factor_;
            detail::fir_outputs(taps_.data(), taps_.size(), line + history + (next - done),
                                factor_, out + produced, here);
            produced += here;
            next += here * factor_;
        }
        std::memmove(line, line + m, history * sizeof(double));
        done += m;
    }
    written = count;
    phase = next - n;
    return true;
}

void DecimatingFir::Reset() {
    std::fill(line_.begin(), line_.end(), 0.0);
}

}  // namespace platform
