// The two half-band cascades and the stages they share.

#include <algorithm>
#include <limits>
#include <new>

#include "dsp/decimation_fir_tables.h"
#include "dsp/half_band_decimator.h"
#include "dsp/half_band_interpolator.h"
#include "dsp/half_band_stages.h"
#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/multirate.h"

void HalfBandStages::Free() {
    filters.clear();
    work = std::vector<double>();
    count = 0;
}

bool HalfBandStages::Init(int32_t stages) {
    Free();
    if (stages < 0)
        return false;
    const auto taps = decimation_fir_taps(2);
    filters.resize(static_cast<std::size_t>(stages));
    for (FirState& filter : filters) {
        if (!filter.Init(taps.data(), static_cast<int32_t>(taps.size()))) {
            filters.clear();
            return false;
        }
    }
    count = stages;
    return true;
}

bool HalfBandStages::GrowWork(int32_t n) {
    if (n <= 0 || work.size() >= static_cast<std::size_t>(n))
        return true;
    try {
        work.resize(static_cast<std::size_t>(n));
        return true;
    } catch (const std::bad_alloc&) {
        work = std::vector<double>();
        return false;
    }
}

bool HalfBandDecimator::divisible_by_powers_of_two(int32_t n, int32_t k, int32_t& m) {
    if (k < 0 || n < 1)
        return false;
    for (int32_t i = 0; i < k; ++i) {
        if (n % 2 != 0)
            return false;
        n /= 2;
    }
    m = n;
    return true;
}

bool HalfBandDecimator::Decimate(const double* src, int32_t n, double* dst, int32_t expected) {
    if (n < 0)
        return false;
    platform::copy_values(src, dst, static_cast<std::size_t>(n));
    if (!stages_.GrowWork(n))
        return false;
    for (FirState& filter : stages_.filters) {
        if (n % 2 != 0)
            return false;
        filter.Filter(dst, stages_.work.data(), n);
        size_t phase = 0, written = 0;
        if (!platform::down_sample(stages_.work.data(), static_cast<size_t>(n), dst,
                                   static_cast<size_t>(n), 2, phase, written) ||
            phase != 0)
            return false;
        n = static_cast<int32_t>(written);
    }
    return n == expected;
}

bool HalfBandInterpolator::multiply_by_powers_of_two(int32_t n, int32_t k, int32_t& m) {
    if (k < 0 || n < 1)
        return false;
    int64_t value = n;
    for (int32_t i = 0; i < k; ++i) {
        value *= 2;
        if (value > std::numeric_limits<int32_t>::max())
            return false;
    }
    m = static_cast<int32_t>(value);
    return true;
}

bool HalfBandInterpolator::Interpolate(const double* src, int32_t n, double* dst,
                                       int32_t capacity) {
    if (n < 0 || n > capacity)
        return false;
    platform::copy_values(src, dst, static_cast<std::size_t>(n));
    if (!stages_.GrowWork(capacity))
        return false;
    for (FirState& filter : stages_.filters) {
        if (static_cast<int64_t>(n) * 2 > capacity)
            return false;
        if (!platform::up_sample(dst, static_cast<size_t>(n), stages_.work.data(), stages_.work.size(), 2, 0))
            return false;
        n *= 2;
        filter.Filter(stages_.work.data(), dst, n);
        platform::multiply_constant(dst, 2.0, dst, static_cast<std::size_t>(n));
    }
    return n == capacity;
}
