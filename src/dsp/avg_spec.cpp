#include "dsp/avg_spec.h"

#include <algorithm>

#include "platform/dsp/dsp_vector.h"

namespace SignalAnalysis {

namespace {

// The linear law runs over every line of every block: it is compiled for the wider vector
// units too, with the same operations per element in every form (no fused multiply-adds),
// so all give the same bits.
#define R6600_AVERAGE_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))

R6600_AVERAGE_CLONES void add_and_divide(double* sums, double* x, double k, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        sums[i] += x[i];
        x[i] = sums[i] / k;
    }
}

}  // namespace

void AvgSpec::Init(uint32_t n, int32_t length) {
    target = n;
    if (keep_single || n > 1) {
        const auto size = static_cast<std::size_t>(std::max(length, 0));
        average.resize(size);
        // The extremes are copied from `average` on the second spectrum; room for them now
        // keeps that copy off the block path.
        if (keeps_minimum_)
            minimum.reserve(size);
        if (keeps_maximum_)
            maximum.reserve(size);
    }
    Reset();
}

void AvgSpec::Reset() {
    count = 0;
    minimum.clear();
    maximum.clear();
    std::fill(average.begin(), average.end(), 0.0);
}

void AvgSpec::Add(double* spectrum, int32_t length) {
    if (!keep_single && target <= 1) {
        count = 1;
        return;
    }
    const int32_t n = std::clamp(length, 0, static_cast<int32_t>(average.size()));
    if (count == 0) {
        platform::copy_values(spectrum, average.data(), static_cast<std::size_t>(n));
        count = 1;
    } else {
        ++count;
        Accumulate(spectrum, n);
    }
    if (minimum.size() > static_cast<std::size_t>(n))
        std::fill(minimum.begin() + n, minimum.end(), 0.0);
}

void AvgSpec::StartExtremes() {
    if (keeps_minimum_ && minimum.empty())
        minimum.assign(average.begin(), average.end());
    if (keeps_maximum_ && maximum.empty())
        maximum.assign(average.begin(), average.end());
}

void AvgSpecLinear::Accumulate(double* x, int32_t length) {
    add_and_divide(average.data(), x, count, length);
}

void AvgSpecExponential::Accumulate(double* x, int32_t length) {
    // A target of 0 (possible with keep_single) weighs like 1 rather than dividing by 0.
    const double w = 1.0 / std::min(count, std::max(target, 1u));
    for (int32_t i = 0; i < length; ++i) {
        average[i] += w * (x[i] - average[i]);
        x[i] = average[i];
    }
}

void AvgSpecPeak::Accumulate(double* x, int32_t length) {
    StartExtremes();
    for (int32_t i = 0; i < length; ++i) {
        minimum[i] = std::min(minimum[i], x[i]);
        const double m = std::max(x[i], average[i]);
        average[i] = m;
        x[i] = m;
    }
}

void AvgSpecMinMaxAvg::Accumulate(double* x, int32_t length) {
    StartExtremes();
    const double k = count;
    for (int32_t i = 0; i < length; ++i) {
        minimum[i] = std::min(minimum[i], x[i]);
        maximum[i] = std::max(maximum[i], x[i]);
        average[i] += x[i];
        x[i] = average[i] / k;
    }
}

std::unique_ptr<AvgSpec> create_avg_spec(int32_t averaging_type) {
    switch (averaging_type) {
        case 1:
            return std::make_unique<AvgSpecPeak>();
        case 2:
            return std::make_unique<AvgSpecExponential>();
        default:
            return std::make_unique<AvgSpecLinear>();
    }
}

}  // namespace SignalAnalysis
