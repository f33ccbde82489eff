// Values drawn against their index: curves, envelopes, needles, bars, band bars, min/max
// bands and steps.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "core/definitions.h"
#include "graphs/plot_style.h"
#include "graphs/signal_window.h"
#include "platform/gfx/column_reduce.h"
#include "system/gui/round_clamped.h"
#include "widgets/drawing_style.h"
#include "widgets/polyline_reducer.h"

namespace {

void line(gfx::DrawContext& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// A mapped pixel that is a point: not the missing value (a logarithm of 0) and a number.
bool is_point(double pixel) {
    return pixel != INVALID_VALUE && pixel == pixel;
}

// Whether every step of a chain is monotonic, whether the whole chain decreases, and the
// open interval of raw values that map to a point. Only a logarithm loses values (those
// whose input is not positive); below a logarithm whose inner steps are all linear, the
// raw bound is the inner chain's inverse of 0, so validity needs no mapping per sample.
struct ChainShape {
    bool monotonic = true;
    bool decreasing = false;
    bool bounded = true;  // the interval below describes validity exactly
    double low = -INVALID_VALUE;
    double high = INVALID_VALUE;
    double margin = 0.0;  // around a bound, where rounding may decide
};

bool is_linear_step(const Transform* t) {
    return dynamic_cast<const TransformLin1*>(t) != nullptr ||
           dynamic_cast<const TransformLin2*>(t) != nullptr ||
           dynamic_cast<const TransformLin3*>(t) != nullptr ||
           dynamic_cast<const TransformIdentity*>(t) != nullptr;
}

// True when the chain has only linear steps; decreasing tells its direction.
bool linear_chain(const Transform* t, bool& decreasing) {
    decreasing = false;
    for (; t != nullptr; t = t->Inner()) {
        if (!is_linear_step(t))
            return false;
        if (const auto* p = dynamic_cast<const TransformWithParameters*>(t); p && p->Factor() < 0)
            decreasing = !decreasing;
    }
    return true;
}

ChainShape shape_of(const Transform* t) {
    ChainShape s;
    for (; t != nullptr; t = t->Inner()) {
        if (!t->IsMonotonic())
            s.monotonic = false;
        if (const auto* p = dynamic_cast<const TransformWithParameters*>(t); p && p->Factor() < 0)
            s.decreasing = !s.decreasing;
        if (is_linear_step(t))
            continue;
        bool innerDecreasing = false;
        if (dynamic_cast<const TransformLog1*>(t) == nullptr ||
            !linear_chain(t->Inner(), innerDecreasing)) {
            s.bounded = false;
            continue;
        }
        const double zero = t->Inner() != nullptr ? t->Inner()->Invert(0.0) : 0.0;
        if (innerDecreasing)
            s.high = std::min(s.high, zero);
        else
            s.low = std::max(s.low, zero);
        s.margin = std::max(s.margin, 1e-9 * std::max(1.0, std::abs(zero)));
    }
    return s;
}

// Walks the samples of values[first..last] that are not skipped (skip(i, v)) and map to a
// point as runs: begin(i, p) at the first sample of a run, next(i, p) for each following
// one, end() when a run ends.
template <class Skip, class Begin, class Next, class End>
void walk_runs_unless(const SignalWindow2D& area, const double* values, int32_t first, int32_t last,
                      Skip skip, Begin begin, Next next, End end) {
    bool inRun = false;
    for (int32_t i = first; i <= last; ++i) {
        const double v = values[i];
        const double py = skip(i, v) ? INVALID_VALUE : area.YPixel(v);
        const double px = area.XPixel(double(i));
        if (!is_point(py) || !is_point(px)) {
            if (inRun)
                end();
            inRun = false;
            continue;
        }
        const gfx::Point p{RoundClamped(px), RoundClamped(py)};
        if (inRun) {
            next(i, p);
        } else {
            begin(i, p);
            inRun = true;
        }
    }
    if (inRun)
        end();
}

// The runs of the valid samples.
template <class Begin, class Next, class End>
void walk_runs(const SignalWindow2D& area, const double* values, int32_t first, int32_t last,
               Begin begin, Next next, End end) {
    walk_runs_unless(
        area, values, first, last, [](int32_t, double v) { return r6600::is_invalid(v); }, begin,
        next, end);
}

// The highest point of each pixel column of each run: begin(p) at a run's first sample,
// done(top) when a column is finished (at a column change and at a run's end).
template <class Begin, class Done>
void walk_column_tops(const SignalWindow2D& area, const double* values, int32_t first, int32_t last,
                      Begin begin, Done done) {
    gfx::Point top;
    walk_runs(
        area, values, first, last,
        [&](int32_t, gfx::Point p) {
            begin(p);
            top = p;
        },
        [&](int32_t, gfx::Point p) {
            if (p.x == top.x) {
                top.y = std::min(top.y, p.y);
                return;
            }
            done(top);
            top = p;
        },
        [&] { done(top); });
}

}  // namespace

void SignalWindowProporcional::DrawCurve(gfx::DrawContext& dc, const gfx::PenPtr& pen,
                                         const double* values, int32_t first, int32_t last) {
    InstallCursor(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    bandAxis = false;
    dc.SelectPen(pen);
    if (values == nullptr || last < first)
        return;
    if (last - first > 4 * (plotRect.right - plotRect.left)) {
        // Dense: one stroke per pixel column from the column's entry, extremes and last y.
        const Transform* yt = yAxis.GetDataPixelTransform();
        const std::span<const double> data(values, size_t(last) + 1);
        const auto column_of = [this](int32_t i) { return XPixelRounded(double(i)); };
        const ChainShape shape = shape_of(yt);
        const auto valid = [yt, &shape](double v) {
            if (r6600::is_invalid(v))
                return false;
            // Clear of the bounds the interval decides; next to them (zeros of a dB axis)
            // the mapping itself, so rounding in the inverse never changes a pixel.
            if (shape.bounded) {
                if (v > shape.low + shape.margin && v < shape.high - shape.margin)
                    return true;
                if (v < shape.low - shape.margin || v > shape.high + shape.margin)
                    return false;
            }
            return is_point(yt->Apply(v));
        };
        const auto y_pixel = [yt](double v) { return RoundClamped(yt->Apply(v)); };
        std::vector<gfx::ColumnRecord<int>> columns;
        if (shape.monotonic) {
            std::vector<gfx::ColumnRecord<double>> raw;
            gfx::reduce_columns(data, first, last, column_of, valid, raw);
            columns = gfx::map_columns(std::span<const gfx::ColumnRecord<double>>(raw), y_pixel,
                                       shape.decreasing);
        } else {
            // A phase wrap reorders values: every sample is mapped before reducing.
            columns = gfx::reduce_columns_reference(data, first, last, column_of, valid, y_pixel);
        }
        gfx::draw_column_walk(dc, columns);
        return;
    }
    walk_runs(
        *this, values, first, last, [&](int32_t, gfx::Point p) { dc.MoveTo(p); },
        [&](int32_t, gfx::Point p) { dc.LineTo(p); }, [] {});
}

void SignalWindowProporcional::DrawCurveTop(gfx::DrawContext& dc, const gfx::PenPtr& pen,
                                            const double* values, int32_t first, int32_t last) {
    InstallCursor(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    bandAxis = false;
    if (values == nullptr)
        return;
    const gfx::PenPtr old = dc.SelectPen(pen);
    walk_column_tops(
        *this, values, first, last, [&](gfx::Point p) { dc.MoveTo(p); },
        [&](gfx::Point top) { dc.LineTo(top); });
    dc.SelectPen(old);
}

void SignalWindowProporcional::DrawNeedles(gfx::DrawContext& dc, const gfx::PenPtr& pen,
                                           const double* values, int32_t first, int32_t last) {
    InstallCursor(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    bandAxis = false;
    if (values == nullptr)
        return;
    const gfx::PenPtr old = dc.SelectPen(pen);
    const int32_t base = plotRect.bottom;
    const auto needle = [&](gfx::Point p) { line(dc, p.x, base, p.x, p.y); };
    if (last - first > 4 * (plotRect.right - plotRect.left)) {
        walk_column_tops(
            *this, values, first, last, [](gfx::Point) {}, needle);
    } else {
        const auto each = [&](int32_t, gfx::Point p) { needle(p); };
        walk_runs(*this, values, first, last, each, each, [] {});
    }
    dc.SelectPen(old);
}

void SignalWindowProporcional::DrawBars(gfx::DrawContext& dc, const ColorSet* style,
                                        const double* values, int32_t first, int32_t last,
                                        const double* markValues, const double* topValues) {
    InstallCursor(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    bandAxis = false;
    if (style != nullptr) {
        dc.SelectBrush(style->brush);
        dc.SelectPen(style->pen);
    }
    if (values == nullptr)
        return;
    const int32_t w = (plotRect.right - plotRect.left) / 80;
    const int32_t b = YPixelRounded(0.0);
    for (int32_t i = first; i <= last; ++i) {
        const int32_t x = XPixelRounded(i == 0 ? 0.5 : double(i));
        if (values[i] >= INVALID_VALUE) {
            // A missing value: a cross at the base line (above the plot bottom when the base
            // lies too low for it).
            const int32_t m = w / 2;
            const int32_t q = plotRect.bottom < b + m ? plotRect.bottom - w : b;
            const gfx::PenPtr old = dc.SelectPen(plot::undefined_value_pen());
            line(dc, x - m, q - m, x + m, q + m);
            line(dc, x - m, q + m, x + m, q - m);
            dc.SelectPen(old);
            continue;
        }
        const int32_t y = YPixelRounded(values[i]);
        dc.Rectangle(x - w, std::min(b, y), x + w, std::max(b, y) + 1);
        if (markValues == nullptr && topValues == nullptr)
            continue;
        const gfx::PenPtr old = dc.SelectPen(plot::signal_general_style().pen);
        if (markValues != nullptr) {
            const int32_t d = YPixelRounded(markValues[i]);
            if (d != y)
                dc.Rectangle(x - w + 1, d - (d == b ? 1 : 0), x + w - 1, d + 1 + (d != b ? 1 : 0));
        }
        if (topValues != nullptr) {
            const int32_t t = YPixelRounded(topValues[i]);
            if (t != y)
                dc.Rectangle(x - w + 1, t, x + w - 1, t - 2);
        }
        dc.SelectPen(old);
    }
}

void SignalWindowProporcional::DrawBandBars(gfx::DrawContext& dc, const double* values,
                                            int32_t first, int32_t last) {
    InstallCursor(std::make_unique<Pt2CursorOctBars>(xAxis));
    bandAxis = true;
    if (values == nullptr)
        return;
    const int32_t bottom = yAxis.GetPixelOffset() + yAxis.GetFirstPixel() + 1;
    for (int32_t i = first; i <= last; ++i) {
        if (r6600::is_invalid(values[i]))
            continue;  // a missing band shows nothing
        const int32_t left = XPixelRounded(double(i));
        const int32_t right = XPixelRounded(double(i) + 1.0);
        const int32_t top = YPixelRounded(values[i]);
        // Bars wider than 9 pixels keep a one-pixel gap; narrower ones touch.
        dc.Rectangle(left, top, right - left > 9 ? right - 1 : right, bottom);
    }
}

void SignalWindowProporcional::DrawBandBarsMap(gfx::DrawContext& dc,
                                               const std::map<int32_t, double>& bands,
                                               int32_t firstBand, int32_t lastBand,
                                               bool ascending) {
    InstallCursor(std::make_unique<Pt2CursorOctBars>(xAxis));
    bandAxis = true;
    const int32_t bottom = yAxis.GetPixelOffset() + yAxis.GetFirstPixel() + 1;
    for (auto it = bands.lower_bound(firstBand); it != bands.end() && it->first <= lastBand; ++it) {
        const int32_t n = it->first;
        const int32_t left = XPixelRounded(double(n));
        const int32_t next = XPixelRounded(double(n) + 1.0);
        const int32_t right =
            ascending ? std::max(next - 1, left + 1) : std::min(left - 1, next + 1);
        // At least a 3-pixel stub, however low the value.
        const int32_t top = std::min(YPixelRounded(it->second), bottom - 3);
        dc.Rectangle(left, top, right, bottom);
    }
}

void SignalWindowProporcional::DrawMinMaxBand(gfx::DrawContext& dc, const gfx::PenPtr& pen,
                                              const double* minValues, const double* maxValues,
                                              int32_t first, int32_t last) {
    InstallCursor(std::make_unique<Pt2CursorProporcional>(xAxis));
    bandAxis = false;
    if (minValues == nullptr || maxValues == nullptr || last < first)
        return;
    const gfx::PenPtr old = dc.SelectPen(pen);
    int32_t column = XPixelRounded(double(first));
    dc.MoveTo(column, YPixelRounded(minValues[first]));
    dc.LineTo(column, YPixelRounded(maxValues[first]));
    if (last - first > 2 * (plotRect.right - plotRect.left)) {
        constexpr double kFloatMax = 3.4028234663852886e38;
        double lo = kFloatMax;
        double hi = -kFloatMax;
        for (int32_t i = first + 1; i <= last; ++i) {
            const int32_t px = XPixelRounded(double(i));
            if (px > column) {
                dc.LineTo(column, YPixelRounded(lo));
                dc.LineTo(column, YPixelRounded(hi));
                lo = kFloatMax;
                hi = -kFloatMax;
            }
            lo = std::min(lo, minValues[i]);
            hi = std::max(hi, maxValues[i]);
            column = px;
        }
        dc.LineTo(column, YPixelRounded(lo));
        dc.LineTo(column, YPixelRounded(hi));
    } else {
        for (int32_t i = first + 1; i <= last; ++i) {
            const int32_t px = XPixelRounded(double(i));
            dc.LineTo(px, YPixelRounded(minValues[i]));
            dc.LineTo(px, YPixelRounded(maxValues[i]));
        }
    }
    dc.SelectPen(old);
}

void SignalWindow2D::DrawSteps(gfx::DrawContext& dc, const double* values, int32_t first,
                               int32_t last) const {
    if (values == nullptr)
        return;
    int32_t d = XPixelRounded(double(first));
    for (int32_t i = first; i <= last; ++i) {
        const int32_t e = XPixelRounded(double(i) + 1.0) - 1;
        const int32_t y = YPixelRounded(values[i]);
        // LineTo leaves out its end pixel: one more, two for a one-pixel step.
        line(dc, d, y, d == e ? e + 2 : e + 1, y);
        d = e + 1;
    }
}

void SignalWindow2D::DrawCurvePlus(widgets::LineTarget& target, const gfx::AaPen& pen,
                                   const double* values, int32_t first, int32_t last) const {
    if (values == nullptr)
        return;
    widgets::PolylineReducer polyline(target, pen);
    const auto add = [&](int32_t, gfx::Point p) { polyline.AddPoint(p.x, p.y); };
    // The lowest double marks a missing value here as well as the highest.
    walk_runs_unless(
        *this, values, first, last,
        [](int32_t, double v) { return r6600::is_invalid(v) || v <= -INVALID_VALUE; }, add, add,
        [&] { polyline.Flush(); });
}

void SignalWindow2D::DrawNeedlesMasked(widgets::LineTarget& target, const gfx::AaPen& pen,
                                       const double* values, const uint32_t* mask, int32_t first,
                                       int32_t last) const {
    if (values == nullptr)
        return;
    widgets::StemLineReducer needles(target, pen, plotRect.bottom);
    const auto masked = [mask](int32_t i, double v) {
        return r6600::is_invalid(v) ||
               (mask != nullptr && ((mask[uint32_t(i) / 32] >> (uint32_t(i) % 32)) & 1u) != 0);
    };
    const auto add = [&](int32_t, gfx::Point p) { needles.AddPoint(p.x, p.y); };
    walk_runs_unless(*this, values, first, last, masked, add, add, [] {});
    needles.Flush();
}

void SignalWindow2D::XColumnRuns(int32_t first, int32_t last,
                                 std::vector<XColumnRun>& runs) const {
    runs.clear();
    if (last < first)
        return;
    const auto column_of = [this](int32_t i) { return XPixelRounded(double(i)); };
    bool decreasing = false;
    const int32_t firstColumn = column_of(first);
    const int32_t lastColumn = column_of(last);
    if (!linear_chain(xAxis.GetDataPixelTransform(), decreasing) || decreasing ||
        lastColumn < firstColumn) {
        // Any other mapping: every sample mapped.
        XColumnRun run{firstColumn, first, first};
        for (int32_t i = first + 1; i <= last; ++i) {
            const int32_t px = column_of(i);
            if (px > run.column) {
                runs.push_back(run);
                run = XColumnRun{px, i, i};
            } else {
                run.last = i;
            }
        }
        runs.push_back(run);
        return;
    }
    // The columns never decrease: a run is the samples of one column, and its end is found
    // from the mean run length, then by doubling and halving.
    const int64_t samples = int64_t(last) - first + 1;
    const int64_t columns = int64_t(lastColumn) - firstColumn + 1;
    const int32_t mean = int32_t(std::max<int64_t>(1, samples / columns));
    int32_t i = first;
    int32_t column = firstColumn;
    while (i <= last) {
        // lo is in the run; hi (when at most last) is the first sample of the next column.
        int32_t lo = i;
        int32_t hi = last + 1;
        int32_t hiColumn = 0;
        const int32_t guess = int32_t(std::min<int64_t>(last, int64_t(i) + mean - 1));
        if (guess > i) {
            const int32_t c = column_of(guess);
            if (c > column) {
                hi = guess;
                hiColumn = c;
            } else {
                lo = guess;
            }
        }
        if (hi > last) {
            for (int64_t step = 1; lo < last; step *= 2) {
                const int32_t probe = int32_t(std::min<int64_t>(last, lo + step));
                const int32_t c = column_of(probe);
                if (c > column) {
                    hi = probe;
                    hiColumn = c;
                    break;
                }
                lo = probe;
            }
        }
        while (hi - lo > 1) {
            const int32_t mid = lo + (hi - lo) / 2;
            const int32_t c = column_of(mid);
            if (c > column) {
                hi = mid;
                hiColumn = c;
            } else {
                lo = mid;
            }
        }
        runs.push_back(XColumnRun{column, i, lo});
        i = lo + 1;
        column = hiColumn;
    }
}

namespace {

// Two doubles at once and their comparison masks (the compilers' vector extension).
using Pair = double __attribute__((vector_size(2 * sizeof(double))));
using PairMask = int64_t __attribute__((vector_size(2 * sizeof(int64_t))));

Pair select(PairMask mask, Pair a, Pair b) {
    return Pair((mask & PairMask(a)) | (~mask & PairMask(b)));
}

}  // namespace

double SignalWindow2D::ColumnMaximum(const double* values, int32_t first, int32_t last) {
    const auto valid_or_floor = [](double v) {
        return r6600::is_invalid(v) ? -INVALID_VALUE : v;
    };
    const double start = valid_or_floor(values[first]);
    if (std::isnan(start))
        return start;
    // Four running maxima, two by two: a NaN never enters them (v > m is false), so without
    // one their order does not matter. A missing value (as r6600::is_invalid tests it)
    // counts as the floor.
    const Pair top = {DBL_MAX, DBL_MAX};
    const Pair single = {double(FLT_MAX), double(FLT_MAX)};
    const Pair floor = {-INVALID_VALUE, -INVALID_VALUE};
    Pair m0 = {start, start};
    Pair m1 = m0;
    int32_t i = first + 1;
    for (; i + 3 <= last; i += 4) {
        Pair a;
        Pair b;
        std::memcpy(&a, values + i, sizeof a);
        std::memcpy(&b, values + i + 2, sizeof b);
        a = select((a >= top) | (a == single), floor, a);
        b = select((b >= top) | (b == single), floor, b);
        m0 = select(a > m0, a, m0);
        m1 = select(b > m1, b, m1);
    }
    double m = start;
    for (const double v : {m0[0], m0[1], m1[0], m1[1]})
        m = v > m ? v : m;
    for (; i <= last; ++i) {
        const double v = valid_or_floor(values[i]);
        m = v > m ? v : m;
    }
    return m;
}
