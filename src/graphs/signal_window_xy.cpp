// Curves of value pairs on flat plots, and the polar drawing of circular plots.

#include <algorithm>
#include <cmath>

#include "graphs/plot_style.h"
#include "graphs/signal_window.h"
#include "system/gui/round_clamped.h"
#include "widgets/drawing_style.h"

namespace {

// Anything at or above the marker counts as missing. NaN does too, since its comparison is false.
bool valid(double v) {
    return v < INVALID_VALUE;
}

bool valid_pair(const double* xs, const double* ys, int32_t i) {
    return valid(xs[i]) && valid(ys[i]);
}

// The index of the next pair from i on with both values present; last + 1 when none.
int32_t first_valid_pair(const double* xs, const double* ys, int32_t i, int32_t last) {
    // The range test comes first, so no element past last is read.
    while (i <= last && !valid_pair(xs, ys, i))
        ++i;
    return i;
}

// Restores a context's pen and brush at the end of a scope.
class PenBrushScope {
  public:
    // Takes the pen and brush selected at this moment, so create the scope before selecting
    // others. The context must outlive it.
    explicit PenBrushScope(gfx::DrawContext& dc)
        : dc_(dc), pen_(dc.GetPen()), brush_(dc.GetBrush()) {}
    ~PenBrushScope() {
        dc_.SelectPen(pen_);
        dc_.SelectBrush(brush_);
    }
    // A copy would restore the pen and brush a second time, at the end of its own scope.
    PenBrushScope(const PenBrushScope&) = delete;
    PenBrushScope& operator=(const PenBrushScope&) = delete;

  private:
    gfx::DrawContext& dc_;
    gfx::PenPtr pen_;
    gfx::BrushPtr brush_;
};

}  // namespace

// Draws one unbroken line through the points. The cursor is installed and the pen selected before
// the argument check, so both happen even without data, and the pen stays selected afterwards.
// Circular plots reach this through DrawPolarCurve.
void SignalWindow2D::DrawXY(gfx::DrawContext& dc, const gfx::PenPtr& pen, const double* xs,
                            const double* ys, int32_t first, int32_t last) {
    InstallCursor(std::make_unique<Pt2Cursor2D>(*this, xs, ys, first, last));
    dc.SelectPen(pen);
    if (xs == nullptr || ys == nullptr || last < first)
        return;
    // No validity test: a missing value maps to a clamped, far-away pixel.
    gfx::Point previous;
    dc.MoveTo(PointAt(previous, xs[first], ys[first]));
    for (int32_t i = first + 1; i <= last; ++i) {
        gfx::Point p;
        PointAt(p, xs[i], ys[i]);
        // Neighbours that fall on the same pixel are drawn once, which saves line calls when the
        // data is dense.
        if (p != previous)
            dc.LineTo(p);
        previous = p;
    }
}

// Joins only the flagged points, each with a circle, by straight lines. Points without a flag are
// not drawn, yet their coordinates still matter as fallbacks. Pen and brush are restored on
// return.
void SignalWindow2D::DrawXYMarked(gfx::DrawContext& dc, const gfx::BrushPtr& brush,
                                  const gfx::PenPtr& pen, const double* xs, const double* ys,
                                  const uint8_t* flags, int32_t first, int32_t last) {
    InstallCursor(std::make_unique<Pt2Cursor2D>(*this, xs, ys, first, last));
    if (xs == nullptr || ys == nullptr || flags == nullptr)
        return;
    PenBrushScope scope(dc);
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
    // Unflagged points before the first flagged one are passed over, and their coordinates are not
    // used as fallbacks.
    int32_t i = first;
    while (i <= last && flags[i] == 0)
        ++i;
    if (i > last)
        return;
    // An unmappable coordinate starts at the plot's left or bottom edge and later keeps the
    // previous one.
    const double x0 = XPixel(xs[i]);
    const double y0 = YPixel(ys[i]);
    gfx::Point p{x0 == INVALID_VALUE ? plotRect.left : RoundClamped(x0),
                 y0 == INVALID_VALUE ? plotRect.bottom : RoundClamped(y0)};
    dc.MoveTo(p);
    Circle(dc, p, 5);
    // Each coordinate is carried forward separately, through unflagged points too. With flags 1,
    // 0, 1 and an unmappable x at the third point, the line ends at the second point's x and the
    // third point's y.
    for (++i; i <= last; ++i) {
        const double x = XPixel(xs[i]);
        const double y = YPixel(ys[i]);
        if (x != INVALID_VALUE)
            p.x = RoundClamped(x);
        if (y != INVALID_VALUE)
            p.y = RoundClamped(y);
        if (flags[i] != 0) {
            dc.LineTo(p);
            Circle(dc, p, 5);
        }
    }
}

// Draws one polyline per run of valid pairs, so a missing pair leaves a gap. The marker limit is
// one point per two pixels: an axis 400 pixels long shows them while last - first is below 200.
// The absolute value allows for an axis whose pixels run backwards.
void SignalWindow2D::DrawXYWithMarkers(gfx::DrawContext& dc, const ColorSet& style,
                                       const double* xs, const double* ys, int32_t first,
                                       int32_t last, bool markers) {
    InstallCursor(std::make_unique<Pt2Cursor2D>(*this, xs, ys, first, last));
    if (xs == nullptr || ys == nullptr)
        return;
    PenBrushScope scope(dc);
    dc.SelectPen(style.pen);
    dc.SelectBrush(style.brush);
    // Markers on the following points only when the points are few for the width.
    const bool markersOn =
        markers && last - first < std::abs(xAxis.GetLastPixel() - xAxis.GetFirstPixel()) / 2;
    int32_t i = first_valid_pair(xs, ys, first, last);
    // Each round handles one run. With pairs valid, valid, missing, valid, it puts a circle on the
    // first, draws a line to the second, and then starts again with a circle on the fourth, which
    // has no line.
    while (i <= last) {
        gfx::Point p;
        dc.MoveTo(PointAt(p, xs[i], ys[i]));
        Circle(dc, p, 3);  // every segment's start, markers or not
        for (++i; i <= last && valid_pair(xs, ys, i); ++i) {
            dc.LineTo(PointAt(p, xs[i], ys[i]));
            if (markersOn)
                Circle(dc, p, 3);
        }
        i = first_valid_pair(xs, ys, i, last);
    }
}

// Works in layers: the classifier's limit lines first, then the path, then the circles on top. The
// path has two variants, chosen by point count against plot width, and both break at missing
// pairs.
void SignalWindow2D::DrawTrajectory(gfx::DrawContext& dc, const ColorSet& style, const double* xs,
                                    const double* ys, int32_t first, int32_t last, bool allMarkers,
                                    TrajectoryClassifier* classifier, const double* zs) {
    InstallCursor(std::make_unique<Pt2Cursor2D>(*this, xs, ys, first, last));
    if (xs == nullptr || ys == nullptr)
        return;
    PenBrushScope scope(dc);
    dc.SelectPen(style.pen);
    dc.SelectBrush(style.brush);
    if (classifier != nullptr) {
        for (const auto& [level, pen] : classifier->LimitLines()) {
            dc.SelectPen(pen);
            const int32_t py = YPixelRounded(level);
            dc.MoveTo(plotRect.left, py);
            dc.LineTo(plotRect.right, py);
        }
        // The limit lines bring their own pens, so the path's pen has to be selected again.
        dc.SelectPen(style.pen);
    }

    if (last - first > plotRect.right - plotRect.left) {
        // Dense: per pixel column of a run its extremes, then on to the next column.
        bool inRun = false;
        int32_t column = 0;
        int32_t lo = 0;
        int32_t hi = 0;
        // Closes a pixel column by a stroke through its lowest and highest pixel. The line then
        // continues from hi, not from the last point of the column.
        const auto finish = [&] {
            dc.LineTo(column, lo);
            dc.LineTo(column, hi);
        };
        // Points at (10,50), (10,20), (10,70) and (11,40) give a move to (10,50), lines to (10,20)
        // and (10,70) when the column changes, and then a line to (11,40). Only neighbouring
        // points are merged, so a path returning to a column later draws it anew.
        for (int32_t i = first; i <= last; ++i) {
            if (!valid_pair(xs, ys, i)) {
                // The pending column must be drawn before the run ends, or its extremes would be
                // lost. The same holds after the loop.
                if (inRun)
                    finish();
                inRun = false;
                continue;
            }
            gfx::Point p;
            PointAt(p, xs[i], ys[i]);
            if (!inRun) {
                dc.MoveTo(p);
                Circle(dc, p, 3);
                inRun = true;
            } else if (p.x == column) {
                lo = std::min(lo, p.y);
                hi = std::max(hi, p.y);
                continue;
            } else {
                finish();
                dc.LineTo(p);
            }
            // Reached on a run's first point and on each change of column, so the zeros set before
            // the loop are never drawn.
            column = p.x;
            lo = hi = p.y;
        }
        if (inRun)
            finish();
    } else {
        bool inRun = false;
        for (int32_t i = first; i <= last; ++i) {
            if (!valid_pair(xs, ys, i)) {
                inRun = false;
                continue;
            }
            gfx::Point p;
            PointAt(p, xs[i], ys[i]);
            if (inRun)
                dc.LineTo(p);
            else
                dc.MoveTo(p);
            inRun = true;
        }
    }

    // Without allMarkers the loop stops after the first valid pair, so only the start of the path
    // gets a circle.
    for (int32_t i = first; i <= last; ++i) {
        if (!valid_pair(xs, ys, i))
            continue;
        // The brush is chosen for each point from its y and its z value. Without a zs array the
        // classifier is given the missing marker.
        if (classifier != nullptr)
            dc.SelectBrush(classifier->BrushFor(ys[i], zs != nullptr ? zs[i] : INVALID_VALUE));
        gfx::Point p;
        Circle(dc, PointAt(p, xs[i], ys[i]), 5);
        if (!allMarkers)
            break;
    }
}

// Leaves its pen and brush selected, unlike DrawVector, which puts the old pen back.
void SignalWindow2D::DrawDot(gfx::DrawContext& dc, double x, double y, int32_t radius,
                             const gfx::PenPtr& pen, const gfx::BrushPtr& brush) const {
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    gfx::Point p;
    Circle(dc, PointAt(p, x, y), radius);
}

// The line starts at the value origin (0, 0), wherever the axes place it, and a missing component
// draws nothing.
void SignalWindow2D::DrawVector(gfx::DrawContext& dc, const gfx::PenPtr& pen, double x,
                                double y) const {
    if (!valid(x) || !valid(y))
        return;
    const gfx::PenPtr old = dc.SelectPen(pen);
    gfx::Point p;
    dc.MoveTo(PointAt(p, 0.0, 0.0));
    dc.LineTo(PointAt(p, x, y));
    dc.SelectPen(old);
}

// Draws an arrow of fixed pixel length from the first point, showing which way the orbit sets out.
// The direction is taken towards the first point clearly away from the start, so that small jitter
// between neighbours does not decide it.
void SignalWindow2D::DrawOrbitArrow(gfx::DrawContext& dc, const double* xs, const double* ys,
                                    int32_t count, double rangeLow, double rangeHigh,
                                    int32_t length, const gfx::PenPtr& pen) const {
    if (xs == nullptr || ys == nullptr || count < 2)
        return;
    // A tenth of the range: from -50 to 50 a point must be more than 10 away from the start.
    const double threshold = std::abs(rangeHigh - rangeLow) / 10;
    double dx = 0;
    double dy = 0;
    // If no point passes the threshold, dx and dy keep the offset of the last point, which then
    // gives the direction.
    for (int32_t i = 1; i < count; ++i) {
        dx = xs[i] - xs[0];
        dy = ys[i] - ys[0];
        if (std::hypot(dx, dy) > threshold)
            break;
    }
    // A zero offset has no direction, so no arrow is drawn.
    if (dx == 0 && dy == 0)
        return;
    const double a = std::atan2(dy, dx);
    gfx::Point s;
    PointAt(s, xs[0], ys[0]);
    // With a length of 50 the barbs end 40 from the start point.
    const int32_t shortened = length - length / 5;
    const auto at = [&](double angle, int32_t l) {
        // Sine is subtracted because pixel rows grow downwards while values grow upwards.
        return gfx::Point{s.x + int32_t(std::trunc(std::cos(angle) * l)),
                          s.y - int32_t(std::trunc(std::sin(angle) * l))};
    };
    const gfx::Point tip = at(a, length);
    dc.SelectPen(pen);
    dc.MoveTo(s);
    dc.LineTo(tip);
    // The barbs run from the tip to points 0.2 radians either side of the shaft, with angle and
    // distance both measured from the start point, not from the tip.
    dc.LineTo(at(a - 0.2, shortened));
    dc.MoveTo(tip);
    dc.LineTo(at(a + 0.2, shortened));
}

// Puts a tick on each flagged point, one axis text height long, in the direction of the point's
// angle as seen from the value origin. The pen stays selected.
void SignalWindow2D::DrawDirectionTicks(gfx::DrawContext& dc, const gfx::PenPtr& pen,
                                        const double* xs, const double* ys, const uint8_t* flags,
                                        int32_t first, int32_t last) const {
    dc.SelectPen(pen);
    if (xs == nullptr || ys == nullptr || flags == nullptr)
        return;
    const int32_t l = plot::AxisTextHeight();
    for (int32_t i = first; i <= last; ++i) {
        if (flags[i] == 0)
            continue;
        gfx::Point p;
        PointAt(p, xs[i], ys[i]);
        // For a value of (3, 4) and a length of 12 the offsets 7.2 and 9.6 are cut to 7 and 9, so
        // the tick ends 7 pixels right of the point and 9 above it. At the origin itself the angle
        // is 0 and the tick points right.
        const double a = std::atan2(ys[i], xs[i]);
        const int32_t ox = int32_t(std::trunc(l * std::cos(a)));
        const int32_t oy = int32_t(std::trunc(l * std::sin(a)));
        gfx::Point end{p.x + ox, p.y - oy};
        // Away from the value origin, or towards it at the plot's edge.
        if (!plotRect.Contains(end))
            end = {p.x - ox, p.y + oy};
        dc.MoveTo(p);
        dc.LineTo(end);
    }
}

// --- Circular plots ------------------------------------------------------------------

void SignalWindowCircular::DrawPolarCurve(gfx::DrawContext& dc, const gfx::PenPtr& pen,
                                          const double* radii, const double* angles, int32_t first,
                                          int32_t last) {
    // PointAt is the polar mapping here: the value-pair curve draws radius against angle.
    DrawXY(dc, pen, radii, angles, first, last);
}

// The end point goes through the same PointAt mapping as the curves, so the line meets a curve
// point of equal radius and angle.
void SignalWindowCircular::DrawRadius(gfx::DrawContext& dc, const gfx::PenPtr& pen, double radius,
                                      double angle) const {
    dc.SelectPen(pen);
    dc.MoveTo(centreX, centreY);
    gfx::Point p;
    dc.LineTo(PointAt(p, radius, angle));
}

void SignalWindowCircular::DrawRadialTicks(gfx::DrawContext& dc, const gfx::PenPtr& pen,
                                           const uint8_t* flags, const double* angles,
                                           int32_t first, int32_t last) const {
    dc.SelectPen(pen);
    if (flags == nullptr || angles == nullptr)
        return;
    for (int32_t i = first; i <= last; ++i) {
        // Only the lowest bit counts here: a flag of 2 gives no tick, whereas DrawDirectionTicks
        // accepts any nonzero flag.
        if ((flags[i] & 1) == 0)
            continue;
        // The tick runs inwards from the outer circle along the radius.
        dc.MoveTo(PolarPixel(outerRadius, angles[i]));
        dc.LineTo(PolarPixel(outerRadius - plot::AxisTextHeight(), angles[i]));
    }
}

void SignalWindowCircular::DrawGrid(gfx::DrawContext& dc) const {
    dc.SelectPen(plot::grid_pen());
    // With the null brush the circles are outlines only. Otherwise each would be filled, and the
    // larger ones would cover the cross and the circles drawn before them.
    dc.SelectBrush(gfx::Brush::Null());
    dc.MoveTo(centreX, plotRect.top);
    dc.LineTo(centreX, plotRect.bottom);
    dc.MoveTo(plotRect.left, centreY);
    dc.LineTo(plotRect.right, centreY);
    const gfx::Point c{centreX, centreY};
    Circle(dc, c, innerRadius);
    Circle(dc, c, outerRadius);
    dc.SelectPen(plot::grid_dotted_pen());
    Circle(dc, c, middleRadius);
    // The solid grid pen and the null brush are still selected on return, so later drawing has to
    // select its own.
    dc.SelectPen(plot::grid_pen());
}
