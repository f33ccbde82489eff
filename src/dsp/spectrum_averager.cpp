/*
 * Averages arrays in place over successive calls, with the state kept in accumulator and count.
 * Init sizes the accumulator, while Reset rewinds only count: old contents may stay, since the
 * call that brings count to 1 overwrites them. Add keeps a mean square there (the maximum in peak
 * hold), AddMean a plain sum, so one block must not mix the two. Both read and write length values
 * through the caller's pointer.
 */
#include "dsp/spectrum_averager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/dsp/dsp_vector.h"

namespace {

constexpr int32_t kPeakHold = 1;
constexpr int32_t kExponential = 2;

// acc = max(acc, v) element-wise; v = acc.
void hold_peak(double* acc, double* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        acc[i] = std::max(acc[i], v[i]);
        v[i] = acc[i];
    }
}

}  // namespace

void SpectrumAverager::Init(int32_t length_in, int32_t n, int32_t mode_in,
                            bool exponential_allowed) {
    accumulator = std::vector<double>();
    length = std::max(length_in, 0);
    target = static_cast<uint32_t>(std::max(n, 1));
    mode = (mode_in == kExponential && !exponential_allowed) ? 0 : mode_in;
    if (target > 1)
        accumulator.assign(static_cast<std::size_t>(length), 0.0);
    Reset();
}

bool SpectrumAverager::InitFrom(int32_t length_in, std::optional<uint32_t> n,
                                std::optional<int32_t> mode_in, bool exponential_allowed) {
    const uint32_t largest = std::numeric_limits<int32_t>::max();
    // Capped before the cast: a larger N would turn negative, and Init would make it 1 and switch
    // averaging off.
    const int32_t averages = n ? static_cast<int32_t>(std::min(*n, largest)) : 1;
    Init(length_in, averages, mode_in.value_or(0), exponential_allowed);
    return target <= 1;
}

void SpectrumAverager::Reset() {
    count = target > 1 ? 0 : 1;
}

void SpectrumAverager::Add(double* v) {
    if (target <= 1)
        return;
    if (mode == kExponential) {
        // With N = 3 the count runs 1, 2, 3, 3 here and 1, 2, 3, 1 in the other modes.
        if (count < target)
            ++count;
    } else if (++count > target) {
        count = 1;
    }
    double* acc = accumulator.data();
    const auto n = static_cast<std::size_t>(length);
    if (count == 1) {
        if (mode == kPeakHold)
            platform::copy_values(v, acc, n);
        else
            platform::multiply(v, v, acc, n);
        return;
    }
    if (mode == kPeakHold) {
        hold_peak(acc, v, n);
        return;
    }
    const double k = count;
    for (std::size_t i = 0; i < n; ++i) {
        // acc stays a mean, not a sum: 3 then 4 give 9, then 9 / 2 + 16 / 2 = 12.5, and v becomes
        // 3.54.
        acc[i] = acc[i] * (k - 1) / k + v[i] * v[i] / k;
        v[i] = std::sqrt(acc[i]);
    }
}

void SpectrumAverager::AddMean(double* v) {
    if (target <= 1)
        return;
    double* acc = accumulator.data();
    const auto n = static_cast<std::size_t>(length);
    if (++count > target)
        count = 1;
    if (count == 1) {
        platform::copy_values(v, acc, n);
        return;
    }
    if (mode == kPeakHold) {
        hold_peak(acc, v, n);
        return;
    }
    platform::add(acc, v, acc, n);
    platform::divide_constant(acc, static_cast<double>(count), v, n);
}
