// Data cursors and the cursor-key stepping of flat plot areas.

#include "graphs/pt2_cursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/definitions.h"
#include "dsp/signal_statistics.h"
#include "graphs/signal_window.h"

namespace {

// With both points inside +-10000 a difference is at most 20000, so the sum reaches at most
// 800,000,000 and stays below the int32 limit of 2,147,483,647.
int32_t squared_distance(gfx::Point a, gfx::Point b) {
    const int32_t dx = a.x - b.x;
    const int32_t dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// An index from a double, limited to the int32 range (NaN gives 0).
int32_t to_index(double v) {
    // Only NaN differs from itself. It has to leave here, because std::clamp would pass it through
    // to an undefined integer conversion.
    if (!(v == v))
        return 0;
    v = std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                   double(std::numeric_limits<int32_t>::max()));
    return int32_t(v);
}

// The index in first..last whose point lies nearest to the pixel (squared distances; only a
// strictly smaller one wins, so ties keep the lower index). point_of(i, p) maps sample i
// into p, or returns false for a sample to skip.
template <class PointOf>
bool nearest_index(int32_t first, int32_t last, gfx::Point point, PointOf point_of,
                   int32_t& index) {
    bool found = false;
    int32_t best = 0;
    for (int32_t i = first; i <= last; ++i) {
        gfx::Point p;
        if (!point_of(i, p))
            continue;
        const int32_t d = squared_distance(p, point);
        // The first usable sample is taken at any distance, since best means nothing until found
        // is set. Only this branch writes index, so an empty or wholly skipped range leaves it
        // alone.
        if (!found || d < best) {
            found = true;
            best = d;
            index = i;
        }
    }
    return found;
}

// The raw X value under a pixel column.
double x_value_at(const Axe& axis, int32_t x) {
    return axis.GetDataPixelTransform()->Invert(double(x));
}

}  // namespace

bool Pt2Cursor1D::IndexAt(gfx::Point point, int32_t& index) const {
    const gfx::Rect& plot = area_.plotRect;
    // The top and bottom rows count as inside. The answer taken outside them is not held to
    // first_..last_, so the caller must limit it before reading a value.
    if (point.y < plot.top || point.y > plot.bottom) {
        index = to_index(std::round(x_value_at(area_.xAxis, point.x)));
        return true;
    }
    return nearest_index(
        first_, last_, point,
        [this](int32_t i, gfx::Point& p) {
            if (r6600::is_invalid(values_[i]))
                return false;
            area_.PointAt(p, double(i), values_[i]);
            return true;
        },
        index);
}

bool Pt2Cursor2D::IndexAt(gfx::Point point, int32_t& index) const {
    return nearest_index(
        first_, last_, point,
        [this](int32_t i, gfx::Point& p) {
            // One missing half is enough to skip the pair, since it then has no place on the plot.
            if (r6600::is_invalid(xs_[i]) || r6600::is_invalid(ys_[i]))
                return false;
            area_.PointAt(p, xs_[i], ys_[i]);
            return true;
        },
        index);
}

bool Pt2CursorOctBars::IndexAt(gfx::Point point, int32_t& index) const {
    // Bar i covers the X values from i up to i + 1, so 3.9 still belongs to bar 3; rounding would
    // answer 4.
    index = to_index(std::floor(x_value_at(axis_, point.x)));
    return true;
}

bool Pt2CursorProporcional::IndexAt(gfx::Point point, int32_t& index) const {
    // Each index owns half a unit on either side: 3.4 gives 3 and 3.6 gives 4.
    index = to_index(std::round(x_value_at(axis_, point.x)));
    return true;
}

// --- Cursor stepping -----------------------------------------------------------------

int64_t SignalWindow2D::ComputeCursorStep(int64_t visibleSpan, int32_t repeat,
                                          bool unitStep) const {
    return cursor_step(visibleSpan, repeat, unitStep, xAxis.GetLastPixel() - xAxis.GetFirstPixel());
}

// A plain step on a linear axis moves by a computed number of indices. Otherwise the search goes
// by pixel column: a plain step takes the first sample past the threshold, any other step the
// highest sample of the column it reaches.
int64_t SignalWindow2D::NextPeakRight(const double* values, int64_t first, int64_t last,
                                      int64_t current, int64_t visibleFirst, int64_t visibleLast,
                                      int32_t repeat, bool plainStep, bool unitStep) const {
    if (last < 1 || last < current)
        return 0;
    // A cursor scrolled out of view steps from the nearer visible edge.
    int64_t g = std::min(std::max(current, visibleFirst), visibleLast);
    if (plainStep && xAxis.GetScaleKind() == Axe::kLinear) {
        // Saturated: a step beyond the end stops at it below.
        const int64_t step = ComputeCursorStep(visibleLast - visibleFirst, repeat, unitStep);
        // The test subtracts from the limit because g + step could itself overflow.
        g = g > std::numeric_limits<int64_t>::max() - step ? std::numeric_limits<int64_t>::max()
                                                           : g + step;
    } else if (values != nullptr) {
        // The division drops the remainder: repeats 0 to 4 ask only for the next column, while
        // repeat 12 adds 2 and so asks for at least three columns.
        const int32_t threshold = XPixelRounded(double(current)) + repeat / 5;
        int32_t h = threshold;
        for (int64_t i = g + 1;; ++i) {
            if (i > last)
                break;
            // The last sample is accepted even when it shares the cursor's column; otherwise the
            // cursor could never reach the end of dense data.
            if (i == last)
                return last;
            const int32_t px = XPixelRounded(double(i));
            if (px > threshold) {
                if (plainStep)
                    return i;
                g = i;
                h = px;
                break;
            }
        }
        // Looks through the rest of the reached column. Values 2, 7, 7, 3 at indices 40 to 43 in
        // one column give 41, as an equal value does not replace the earlier one.
        for (int64_t j = g + 1; j <= last && XPixelRounded(double(j)) <= h; ++j)
            if (values[j] > values[g])
                g = j;
    }
    // The inner max keeps the bounds in order, which std::clamp requires; with last below first
    // the result is first.
    return std::clamp(g, first, std::max(first, last));
}

int64_t SignalWindow2D::NextPeakLeft(const double* values, int64_t first, int64_t last,
                                     int64_t current, int64_t visibleFirst, int64_t visibleLast,
                                     int32_t repeat, bool plainStep, bool unitStep) const {
    if (last < 1)
        return 0;
    // A current index beyond the data is first brought back to last, then into the visible range.
    int64_t g = std::min(std::max(std::min(current, last), visibleFirst), visibleLast);
    if (plainStep && xAxis.GetScaleKind() == Axe::kLinear) {
        const int64_t step = ComputeCursorStep(visibleLast - visibleFirst, repeat, unitStep);
        g = g < std::numeric_limits<int64_t>::min() + step ? std::numeric_limits<int64_t>::min()
                                                           : g - step;
    } else if (values != nullptr) {
        // Without values there is nothing to search: the index stays.
        const int32_t threshold = XPixelRounded(double(current)) - repeat / 5;
        int32_t h = threshold;
        for (int64_t i = g - 1;; --i) {
            if (i < 0)
                break;
            if (i == 0)
                return 0;
            const int32_t px = XPixelRounded(double(i));
            if (px < threshold) {
                if (plainStep)
                    return i;
                g = i;
                h = px;
                break;
            }
        }
        // The scan runs leftwards, so among equal peaks the highest index wins, the one nearest to
        // where the cursor came from.
        for (int64_t j = g - 1; j >= 0 && XPixelRounded(double(j)) >= h; --j)
            if (values[j] > values[g])
                g = j;
    }
    return std::clamp(g, first, std::max(first, last));
}

bool SignalWindow2D::StepRightByPixels(const double* xValues, int32_t current, int32_t fallback,
                                       int32_t count, int32_t minPixels, int32_t& index) const {
    if (xValues == nullptr || count <= 0)
        return false;
    // A negative current stands for no position yet and takes the fallback; if that is negative
    // too, the step lands on sample 0.
    int32_t i = current < 0 ? fallback : current;
    if (i >= count - 1)
        return false;
    if (i < 0) {
        index = 0;
        return true;
    }
    const double b = XPixel(xValues[i]);
    // Stops at the first sample at least minPixels from the start, or at the last one. Pixels 100,
    // 103, 107, 112 with minPixels 5 lead from index 0 to 2. minPixels must be above 0, or the
    // index stays put.
    while (i < count - 1 && XPixel(xValues[i]) - b < minPixels)
        ++i;
    index = i;
    return true;
}

bool SignalWindow2D::StepLeftByPixels(const double* xValues, int32_t current, int32_t fallback,
                                      int32_t count, int32_t minPixels, int32_t& index) const {
    if (xValues == nullptr || count <= 0)
        return false;
    int32_t i = current < 0 ? fallback : current;
    if (i <= 0)
        return false;
    if (i >= count) {
        index = count - 1;
        return true;
    }
    const double e = XPixel(xValues[i]);
    // Tests the sample before i, so the result is i - 1 and the step moves by at least one. From
    // pixel 112 in 100, 103, 107, 112, minPixels 6 passes over 107 and lands on 103.
    while (i - 1 > 0 && e - XPixel(xValues[i - 1]) < minPixels)
        --i;
    index = i - 1;
    return true;
}
