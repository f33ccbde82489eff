#include "processors/wideband_stats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/definitions.h"

namespace {
constexpr double kSqrt2 = 1.4142135623730951;

template <typename Lanes>
double lane_sum(const Lanes& lanes) {
    double sum = 0.0;
    for (double v : lanes)
        sum += v;
    return sum;
}
}  // namespace

void WidebandStats::Setup(int32_t requestRate, int32_t cellRate, const int32_t* lengthField) {
    ratio_ = 0;
    blockLength_ = 4096;
    if (lengthField != nullptr && *lengthField > 0) {
        ratio_ =
            cellRate > 0 && requestRate > 0 ? static_cast<uint32_t>(requestRate / cellRate) : 0;
        const uint64_t length = static_cast<uint64_t>(ratio_) * static_cast<uint32_t>(*lengthField);
        blockLength_ = static_cast<uint32_t>(std::min<uint64_t>(length, UINT32_MAX));
    }
    Reset();
}

void WidebandStats::Reset() {
    minimum_.fill(DBL_MAX);
    maximum_.fill(-DBL_MAX);
    sumSquares_.fill(0.0);
    sumFourth_.fill(0.0);
    sumAbs_.fill(0.0);
    count_ = 0;
}

void WidebandStats::AddRun(const double* values, std::ptrdiff_t stride, uint32_t count) {
    uint32_t i = 0;
    // One by one up to the first sample of lane 0, then whole rounds of the lanes on local
    // copies (no stores through `this` in the loop), then the rest one by one.
    for (; i < count && count_ % kLanes != 0; ++i)
        Add(values[static_cast<std::ptrdiff_t>(i) * stride]);
    if (count - i >= kLanes) {
        Lanes lo = minimum_, hi = maximum_, squares = sumSquares_, fourth = sumFourth_,
              abs = sumAbs_;
        for (; count - i >= kLanes; i += kLanes) {
            const double* x = values + static_cast<std::ptrdiff_t>(i) * stride;
            for (uint32_t j = 0; j < kLanes; ++j) {
                const double v = x[static_cast<std::ptrdiff_t>(j) * stride];
                lo[j] = v < lo[j] ? v : lo[j];
                hi[j] = v > hi[j] ? v : hi[j];
                const double square = v * v;
                squares[j] += square;
                fourth[j] += square * square;
                abs[j] += std::fabs(v);
            }
            count_ += kLanes;
        }
        minimum_ = lo;
        maximum_ = hi;
        sumSquares_ = squares;
        sumFourth_ = fourth;
        sumAbs_ = abs;
    }
    for (; i < count; ++i)
        Add(values[static_cast<std::ptrdiff_t>(i) * stride]);
}

void WidebandStats::AddBlock(const double* values, uint32_t count) {
    Reset();
    AddRun(values, 1, count);
}

double WidebandStats::Minimum() const {
    double m = minimum_[0];
    for (double v : minimum_)
        m = v < m ? v : m;
    return m;
}

double WidebandStats::Maximum() const {
    double m = maximum_[0];
    for (double v : maximum_)
        m = v > m ? v : m;
    return m;
}

double WidebandStats::Value(int32_t kind, double unitFactor) const {
    const double f = std::fabs(unitFactor);
    const double n = static_cast<double>(count_);
    const double sumSquares = lane_sum(sumSquares_);
    const double meanSquare = count_ > 0 ? sumSquares / n : 0.0;
    const double rms = std::sqrt(meanSquare);
    const double minimum = Minimum();
    const double maximum = Maximum();
    const double peak = count_ > 0 ? std::max(std::fabs(minimum), std::fabs(maximum)) : 0.0;
    switch (kind) {
        case 0:
            return rms * f;
        case 1:
            return peak * f;
        case 2:
            return count_ > 0 ? (maximum - minimum) * f : 0.0;
        case 3:
            // A block without energy has no crest factor.
            return meanSquare > 0.0 ? peak / rms : r6600::invalid_double();
        case 4:
            return meanSquare > 0.0 ? (lane_sum(sumFourth_) / n) / (meanSquare * meanSquare)
                                    : r6600::invalid_double();
        case 5:
            return count_ > 0 ? lane_sum(sumAbs_) / n * f : 0.0;
        case 6:
            return rms * f * kSqrt2;
        case 7:
            return rms * f * 2.0 * kSqrt2;
        default:
            return 0.0;
    }
}
