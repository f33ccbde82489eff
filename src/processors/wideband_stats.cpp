#include "processors/wideband_stats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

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

// The lane arrays of WidebandStats (kLanes values each).
struct LaneSums {
    double* minimum;
    double* maximum;
    double* squares;
    double* fourth;
    double* abs;
};

constexpr uint32_t kLanes = WidebandStats::kLanes;
using Vector = double __attribute__((vector_size(kLanes * sizeof(double))));

// `rounds` rounds of the lanes, sample j of a round into lane j: lane by lane the operations
// of WidebandStats::Add, side by side in vector registers. The file is built without
// contraction into fused multiply-adds, so every clone gives Add's bits.
__attribute__((target_clones("avx512f", "avx2", "default"))) void add_rounds(
    const LaneSums& sums, const double* values, std::ptrdiff_t stride, uint32_t rounds) {
    // Lanes in and out by memcpy, never by a function that takes or returns a Vector: the
    // default clone has no AVX registers to pass one in (clang refuses such a call).
    Vector lo, hi, squares, fourth, abs;
    std::memcpy(&lo, sums.minimum, sizeof lo);
    std::memcpy(&hi, sums.maximum, sizeof hi);
    std::memcpy(&squares, sums.squares, sizeof squares);
    std::memcpy(&fourth, sums.fourth, sizeof fourth);
    std::memcpy(&abs, sums.abs, sizeof abs);
    const Vector zero = {};
    for (uint32_t r = 0; r < rounds; ++r) {
        const double* x = values + static_cast<std::ptrdiff_t>(r) * kLanes * stride;
        Vector v;
        if (stride == 1) {
            std::memcpy(&v, x, sizeof v);
        } else {
            for (uint32_t j = 0; j < kLanes; ++j)
                v[j] = x[static_cast<std::ptrdiff_t>(j) * stride];
        }
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        const Vector square = v * v;
        squares += square;
        fourth += square * square;
        abs += v < zero ? -v : v;
    }
    std::memcpy(sums.minimum, &lo, sizeof lo);
    std::memcpy(sums.maximum, &hi, sizeof hi);
    std::memcpy(sums.squares, &squares, sizeof squares);
    std::memcpy(sums.fourth, &fourth, sizeof fourth);
    std::memcpy(sums.abs, &abs, sizeof abs);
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

void WidebandStats::Add(double x) {
    const uint32_t lane = count_ % kLanes;
    minimum_[lane] = x < minimum_[lane] ? x : minimum_[lane];
    maximum_[lane] = x > maximum_[lane] ? x : maximum_[lane];
    const double square = x * x;
    sumSquares_[lane] += square;
    sumFourth_[lane] += square * square;
    sumAbs_[lane] += x < 0.0 ? -x : x;  // as add_rounds' vector form
    ++count_;
}

void WidebandStats::AddRun(const double* values, std::ptrdiff_t stride, uint32_t count) {
    uint32_t i = 0;
    // One by one up to the first sample of lane 0, then whole rounds of the lanes, then the
    // rest one by one.
    for (; i < count && count_ % kLanes != 0; ++i)
        Add(values[static_cast<std::ptrdiff_t>(i) * stride]);
    const uint32_t rounds = (count - i) / kLanes;
    if (rounds > 0) {
        LaneSums sums{minimum_.data(), maximum_.data(), sumSquares_.data(), sumFourth_.data(),
                      sumAbs_.data()};
        add_rounds(sums, values + static_cast<std::ptrdiff_t>(i) * stride, stride, rounds);
        i += rounds * kLanes;
        count_ += rounds * kLanes;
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
