#include "engine/remote/calib_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

double SeriesMedian(std::span<const double> series) {
    if (series.empty())
        return 0.0;
    std::vector<double> sorted(series.begin(), series.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    if (n % 2 == 1)
        return sorted[n / 2];
    return (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

double MaxAbsDeviation(double reference, std::span<const double> series) {
    double largest = 0.0;
    for (double x : series)
        largest = std::max(largest, std::abs(x - reference));
    return largest;
}

double DeviationPercent(double reference, double deviation) {
    if (reference == 0.0)
        return 0.0;
    return std::abs(deviation * 100.0 / reference);
}

double SeriesRms(std::span<const double> series) {
    if (series.empty())
        return 0.0;
    double sum = 0.0;
    for (double x : series)
        sum += x * x;
    return std::sqrt(sum / static_cast<double>(series.size()));
}

double UnitRelationFactor(int32_t n, double freq_hz) {
    constexpr double kTwoPi = 6.283185307179586;
    const double w = kTwoPi * freq_hz;
    double factor = 1.0;
    if (n < 0) {
        for (int64_t i = 0; i < -static_cast<int64_t>(n); ++i)
            factor *= w;
    } else {
        for (int32_t i = 0; i < n; ++i)
            factor /= w;
    }
    return factor;
}
