/*
 * Computes sums, RMS, peaks and ranks over sample ranges, and turns positions into indices and
 * cursor steps. The RMS, peak, rank and range functions return 0 for n <= 0 before touching the
 * array. They differ on a range beyond the array: some pull it in to the nearest sample, while
 * rms_in_range treats it as empty. Conversions from a double to an index or point count pass
 * through saturate.
 */
#include "dsp/signal_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/median.h"
#include "platform/dsp/vector_math.h"

namespace {

// A negative int cast to size_t would become a huge length.
size_t count_of(int32_t n) {
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// NaN is tested first because it fails both comparisons and its cast is undefined.
int32_t saturate(double x) {
    if (std::isnan(x))
        return 0;
    if (x >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (x <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

}  // namespace

double sum_of_squares(const double* values, int32_t n) {
    return platform::sum_of_squares(values, count_of(n));
}

double root_sum_square(const double* values, int32_t n) {
    return std::sqrt(sum_of_squares(values, n));
}

double rms_of(const double* values, int32_t n) {
    if (n <= 0)
        return 0.0;
    return std::sqrt(sum_of_squares(values, n) / n);
}

double sum_of_squares_in_range(const double* values, int32_t n, int32_t& first, int32_t& last) {
    if (n <= 0)
        return 0.0;
    // With n = 10, a range 12 .. 15 becomes 9 .. 9: one sample, not an empty range.
    first = std::clamp(first, 0, n - 1);
    last = std::clamp(last, 0, n - 1);
    if (last < first)
        last = first;
    return sum_of_squares(values + first, last - first + 1);
}

double peak_abs_in_range(const double* values, int32_t first, int32_t last, int32_t n,
                         double offset) {
    if (n <= 0)
        return 0.0;
    first = std::clamp(first, 0, n - 1);
    last = std::clamp(last, 0, n - 1);
    double lo = 0.0, hi = 0.0;
    if (last < first || !platform::min_max(values + first, count_of(last - first + 1), lo, hi))
        return 0.0;
    // The offset moves all samples alike, so the largest magnitude sits at one of the two
    // extremes.
    return std::max(std::fabs(lo + offset), std::fabs(hi + offset));
}

double rms_in_range(const double* values, int32_t first, int32_t last, int32_t n, double offset) {
    // Each end is limited on one side only, so 12 .. 15 with n = 10 becomes 12 .. 9 and counts as
    // empty.
    first = std::max(first, 0);
    last = std::min(last, n - 1);
    if (last < first)
        return 0.0;
    const int32_t count = last - first + 1;
    const double* v = values + first;
    double sum = 0.0;
    if (offset == 0.0) {
        sum = sum_of_squares(v, count);
    } else {
        for (int32_t i = 0; i < count; ++i)
            sum += (v[i] + offset) * (v[i] + offset);
    }
    return std::sqrt(sum / count);
}

double select_rank(const double* values, int32_t n, int32_t k) {
    if (n <= 0)
        return 0.0;
    std::vector<double> copy(values, values + n);
    const auto rank = static_cast<size_t>(std::clamp(k, 0, n - 1));
    return platform::select_rank_in_place(copy.data(), copy.size(), rank);
}

void log10_lifted(double* values, int32_t n) {
    const size_t count = count_of(n);
    double lo = 0.0, hi = 0.0;
    // The values -2, 0, 8 become 1e-06, 2.000001, 10.000001, and the smallest then gives -6. An
    // array of positive values is left unshifted.
    if (platform::min_max(values, count, lo, hi) && lo <= 0.0) {
        if (lo < 0.0)
            platform::add_constant(values, -lo, values, count);
        platform::add_constant(values, 1e-06, values, count);
    }
    platform::log10_values(values, values, count);
}

int32_t index_of_value(double x, double x_start, double x_step) {
    return saturate(std::round((x - x_start) / x_step));
}

void index_range_around(int32_t centre, int32_t k, int32_t& first, int32_t& last) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // Widened first, since centre - k can leave int32.
    first = static_cast<int32_t>(std::clamp(int64_t{centre} - k, lo, hi));
    last = static_cast<int32_t>(std::clamp(int64_t{centre} + k, lo, hi));
}

int32_t points_for_span(double step, int32_t minimum, double span) {
    // Both ends count: a span of 10 with step 2 gives 6 points.
    const int32_t points = saturate(std::trunc(span / step + 0.5) + 1.0);
    return std::max(minimum, points);
}

int64_t cursor_step(int64_t span, int32_t repeat, bool fine, int32_t width_px) {
    if (fine && repeat < 10)
        return 1;
    int64_t width = width_px < 0 ? -int64_t{width_px} : int64_t{width_px};
    if (width == 0)
        width = 1;
    const int64_t per_pixel = std::max<int64_t>(span / width, 1);
    // A span of 10000 over 500 pixels is 20 per pixel; repeat 23 gives a speed of 13 / 5 + 1 = 3,
    // so the step is 60.
    const int64_t speed = std::max<int64_t>(int64_t{repeat} - 10, 0) / 5 + 1;
    // Saturated: a step never wraps, whatever the span and the repeat.
    if (per_pixel > std::numeric_limits<int64_t>::max() / speed)
        return std::numeric_limits<int64_t>::max();
    return per_pixel * speed;
}
