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
    const int32_t n = BeginSpectrum(length);
    AddLines(spectrum, 0, n);
    EndSpectrum();
}

int32_t AvgSpec::BeginSpectrum(int32_t length) {
    if (!keep_single && target <= 1) {
        count = 1;
        step_ = Step::Pass;
        taken_ = 0;
        return 0;
    }
    taken_ = std::clamp(length, 0, static_cast<int32_t>(average.size()));
    if (count == 0) {
        step_ = Step::First;
        count = 1;
    } else {
        step_ = Step::Accumulate;
        ++count;
        StartExtremes();
    }
    return taken_;
}

void AvgSpec::AddLines(double* lines, int32_t first, int32_t n) {
    n = std::min(n, taken_ - first);
    if (first < 0 || n <= 0)
        return;
    switch (step_) {
        case Step::Pass:
            break;
        case Step::First:
            platform::copy_values(lines, average.data() + first, static_cast<std::size_t>(n));
            break;
        case Step::Accumulate:
            Accumulate(lines, first, n);
            break;
    }
}

void AvgSpec::EndSpectrum() {
    if (step_ != Step::Pass && minimum.size() > static_cast<std::size_t>(taken_))
        std::fill(minimum.begin() + taken_, minimum.end(), 0.0);
}

void AvgSpec::StartExtremes() {
    if (keeps_minimum_ && minimum.empty())
        minimum.assign(average.begin(), average.end());
    if (keeps_maximum_ && maximum.empty())
        maximum.assign(average.begin(), average.end());
}

void AvgSpecLinear::Accumulate(double* x, int32_t first, int32_t n) {
    add_and_divide(average.data() + first, x, count, n);
}

void AvgSpecExponential::Accumulate(double* x, int32_t first, int32_t n) {
    // A target of 0 (possible with keep_single) weighs like 1 rather than dividing by 0.
    const double w = 1.0 / std::min(count, std::max(target, 1u));
    double* a = average.data() + first;
    for (int32_t i = 0; i < n; ++i) {
        a[i] += w * (x[i] - a[i]);
        x[i] = a[i];
    }
}

void AvgSpecPeak::Accumulate(double* x, int32_t first, int32_t n) {
    double* a = average.data() + first;
    double* lo = minimum.data() + first;
    for (int32_t i = 0; i < n; ++i) {
        lo[i] = std::min(lo[i], x[i]);
        const double m = std::max(x[i], a[i]);
        a[i] = m;
        x[i] = m;
    }
}

void AvgSpecMinMaxAvg::Accumulate(double* x, int32_t first, int32_t n) {
    const double k = count;
    double* a = average.data() + first;
    double* lo = minimum.data() + first;
    double* hi = maximum.data() + first;
    for (int32_t i = 0; i < n; ++i) {
        lo[i] = std::min(lo[i], x[i]);
        hi[i] = std::max(hi[i], x[i]);
        a[i] += x[i];
        x[i] = a[i] / k;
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
