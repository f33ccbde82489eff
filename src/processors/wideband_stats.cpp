#include "processors/wideband_stats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/definitions.h"

namespace {
constexpr double kSqrt2 = 1.4142135623730951;
}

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
    minimum_ = DBL_MAX;
    maximum_ = -DBL_MAX;
    sumSquares_ = sumFourth_ = sumAbs_ = 0.0;
    count_ = 0;
}

void WidebandStats::Add(double x) {
    minimum_ = std::min(minimum_, x);
    maximum_ = std::max(maximum_, x);
    const double square = x * x;
    sumSquares_ += square;
    sumFourth_ += square * square;
    sumAbs_ += std::fabs(x);
    ++count_;
}

void WidebandStats::AddBlock(const double* values, uint32_t count) {
    Reset();
    for (uint32_t i = 0; i < count; ++i)
        Add(values[i]);
}

double WidebandStats::Value(int32_t kind, double unitFactor) const {
    const double f = std::fabs(unitFactor);
    const double n = static_cast<double>(count_);
    const double meanSquare = count_ > 0 ? sumSquares_ / n : 0.0;
    const double rms = std::sqrt(meanSquare);
    const double peak = count_ > 0 ? std::max(std::fabs(minimum_), std::fabs(maximum_)) : 0.0;
    switch (kind) {
        case 0:
            return rms * f;
        case 1:
            return peak * f;
        case 2:
            return count_ > 0 ? (maximum_ - minimum_) * f : 0.0;
        case 3:
            // A block without energy has no crest factor.
            return meanSquare > 0.0 ? peak / rms : r6600::invalid_double();
        case 4:
            return meanSquare > 0.0 ? (sumFourth_ / n) / (meanSquare * meanSquare)
                                    : r6600::invalid_double();
        case 5:
            return count_ > 0 ? sumAbs_ / n * f : 0.0;
        case 6:
            return rms * f * kSqrt2;
        case 7:
            return rms * f * 2.0 * kSqrt2;
        default:
            return 0.0;
    }
}
