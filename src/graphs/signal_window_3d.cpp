// Cascade plot areas: faces and depth, the cursor slice, gradient traces, the perspective
// frame, polar trace planes and the cascade's hit tests.

#include "graphs/signal_window_3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/definitions.h"
#include "graphs/plot_style.h"
#include "platform/gfx/region.h"
#include "system/gui/round_clamped.h"
#include "widgets/drawing_style_names.h"

namespace {

// The scheme's pens and brush of the cursor slice, and the first of the cascade colours.
constexpr size_t kCascadeCursorPen = 15;
constexpr size_t kCascadeCursorBrush = 5;
// DrawTraceGradient reads seven consecutive entries from here, 21 to 27, so the scheme's
// GraphColors must hold at least 28 colours.
constexpr size_t kFirstCascadeColour = 21;

void line(gfx::DrawContext& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// The squared pixel distance in 32 bits (pixels are clamped to +-10000).
int32_t distance2(gfx::Point a, gfx::Point b) {
    // With both points clamped, a difference reaches at most 20000, and 20000² + 20000² = 8e8
    // still fits below 2^31.
    const int32_t dx = a.x - b.x;
    const int32_t dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

// --- SignalWindow3D ------------------------------------------------------------------

SignalWindow3D::SignalWindow3D() {
    // DrawSlice takes its depth limits from GetFixedRange of this axis.
    zAxis.SetRangeMode(Axe::kFixedRange);
}

// The front face sits at the lower left and the back face at the upper right, each two thirds of
// the plot wide and high. The z axis runs in pixels along the diagonal between them. A plot of 900
// x 1200 gives h = 300, l = 400 and d = 500, so one depth pixel shifts a plane by 0.6 to the right
// and 0.8 upwards (shiftY is negative).
void SignalWindow3D::SetArea(const gfx::Rect& rect, int32_t headerLines, bool withAxes) {
    SignalWindow::SetArea(rect, headerLines, withAxes);
    const int32_t h = (plotRect.right - plotRect.left) / 3;
    const int32_t l = (plotRect.bottom - plotRect.top) / 3;
    frontFace = gfx::Rect(plotRect.left, plotRect.top + l, plotRect.right - h, plotRect.bottom);
    backFace = gfx::Rect(plotRect.left + h, plotRect.top, plotRect.right, plotRect.bottom - l);
    const int32_t d = int32_t(std::trunc(std::hypot(double(h), double(l))));
    xAxis.SetPixelRange(frontFace.left, frontFace.right);
    // Bottom comes first, so larger values lie higher on the screen, where pixel numbers are
    // smaller.
    yAxis.SetPixelRange(frontFace.bottom, frontFace.top);
    zAxis.SetPixelRange(0, d);
    // A plot under 3 pixels has no depth: no shift rather than a division by zero.
    shiftX = d > 0 ? double(h) / d : 0.0;
    shiftY = d > 0 ? -double(l) / d : 0.0;
}

int32_t SignalWindow3D::DepthPixel(double depthValue) const {
    return RoundClamped(zAxis.GetDataPixelTransform()->Apply(depthValue));
}

// Moves both axes onto the plane of a depth pixel, so that the flat mapping (XPixel, YPixel,
// PointAt) then yields points of that plane. With shifts of 0.6 and -0.8, pixel 250 gives the
// offsets 150 and -200. The offsets stay in force for every later mapping until another depth is
// set or ResetDepth runs.
void SignalWindow3D::SetDepthPixel(int32_t pixel) {
    xAxis.SetPixelOffset(int32_t(std::trunc(pixel * shiftX)));
    yAxis.SetPixelOffset(int32_t(std::trunc(pixel * shiftY)));
}

void SignalWindow3D::SetDepth(double depthValue) {
    SetDepthPixel(DepthPixel(depthValue));
}

void SignalWindow3D::ResetDepth() {
    xAxis.SetPixelOffset(0);
    yAxis.SetPixelOffset(0);
}

void SignalWindow3D::ClipOffAndResetDepth(gfx::DrawContext& dc) {
    dc.ClipNone();
    ResetDepth();
}

// Takes the limits through min and max, so it holds for a z axis whose pixels run either way; both
// ends count as inside.
bool SignalWindow3D::WithinZSpan(int32_t pixel) const {
    const int32_t a = zAxis.GetPixelOffset() + zAxis.GetFirstPixel();
    const int32_t b = zAxis.GetPixelOffset() + zAxis.GetLastPixel();
    return pixel >= std::min(a, b) && pixel <= std::max(a, b);
}

// Starts a new outline of at most n slice points in the shared buffer. The buffer only grows, so
// repeated drawing reuses its memory. A later call discards the points of the earlier one, so an
// outline must be drawn before the next begins.
void SignalWindow3D::BeginPolygon(size_t n) {
    if (n > capacity_) {
        points_.reserve(n);
        capacity_ = n;
    }
    points_.clear();
    usable_ = n;
}

// Adds nothing once the number of points given to BeginPolygon is reached. It leaves the axes
// shifted to depthPixel.
void SignalWindow3D::AddSlicePoint(double x, double y, int32_t depthPixel) {
    if (points_.size() >= usable_)
        return;
    SetDepthPixel(depthPixel);
    gfx::Point p{XPixelRounded(x), YPixelRounded(y)};
    // Between the top and the bottom of the shifted face.
    const int32_t off = yAxis.GetPixelOffset();
    const int32_t top = off + yAxis.GetLastPixel();
    const int32_t bottom = off + yAxis.GetFirstPixel();
    // A value beyond the Y range is drawn on the edge of its plane instead of spilling over other
    // planes.
    p.y = std::clamp(p.y, std::min(top, bottom), std::max(top, bottom));
    points_.push_back(p);
}

// A depth outside the z axis is left out, not moved to its edge, so the outline runs straight
// between the neighbours that remain.
void SignalWindow3D::AddSlicePointAtDepth(double x, double y, double depthValue) {
    const int32_t p = DepthPixel(depthValue);
    if (WithinZSpan(p))
        AddSlicePoint(x, y, p);
}

// Draws the cut through all traces at one X index as a polygon: floor point at the low depth, the
// values in order of rising depth, floor point at the high depth. sliceDepths must rise for the
// live value to land in its place. After a drawing the axes stay shifted to the last plane.
void SignalWindow3D::DrawSlice(gfx::DrawContext& dc, int32_t index, bool withLive,
                               double liveValue, double liveDepth, const double* sliceValues,
                               const double* sliceDepths, int32_t count) {
    const double x = double(index);
    const Axe::Range xr = xAxis.GetFixedRange();
    if (x < std::min(xr.first, xr.second) || x > std::max(xr.first, xr.second))
        return;
    const int32_t n = std::max(count, 0);
    // Room for the stored values, the two floor points and, if used, the live value.
    BeginPolygon(size_t(n) + (withLive ? 3 : 2));
    const Axe::Range zr = zAxis.GetFixedRange();
    const bool rising = zr.second > zr.first;
    const int32_t off = zAxis.GetPixelOffset();
    // The outline starts at the end of the z axis with the smaller depth value, whichever way the
    // range runs, to match the rising order of the slices.
    const int32_t start = off + (rising ? zAxis.GetFirstPixel() : zAxis.GetLastPixel());
    const int32_t end = off + (rising ? zAxis.GetLastPixel() : zAxis.GetFirstPixel());
    AddSlicePoint(x, 0.0, start);
    int32_t i = 0;
    if (withLive) {
        // Merges the live value into the stored ones. Stored depths 1, 2, 3 with a live depth of 2
        // give 1, live, 3: the live value replaces a stored slice at the same depth. A live depth
        // outside the range adds no point, and all stored slices remain.
        for (; i < n && sliceDepths[i] < liveDepth; ++i)
            AddSlicePointAtDepth(x, sliceValues[i], sliceDepths[i]);
        if (liveDepth >= std::min(zr.first, zr.second) &&
            liveDepth <= std::max(zr.first, zr.second)) {
            AddSlicePointAtDepth(x, liveValue, liveDepth);
            if (i < n && sliceDepths[i] == liveDepth)
                ++i;
        }
    }
    for (; i < n; ++i)
        AddSlicePointAtDepth(x, sliceValues[i], sliceDepths[i]);
    AddSlicePoint(x, 0.0, end);
    // With just the two floor points there is no area to draw.
    if (points_.size() < 3)
        return;
    const DrawingStyle& s = plot_style();
    const gfx::PenPtr oldPen = dc.SelectPen(s.GraphPens[kCascadeCursorPen]);
    const gfx::BrushPtr oldBrush = dc.SelectBrush(s.GraphBrushes[kCascadeCursorBrush]);
    // In XOR mode a second drawing of the same slice over unchanged content takes it away again,
    // so the cursor can move without redrawing the traces. The arguments and the axes must be the
    // same both times.
    const gfx::Rop2 oldRop = dc.SetROP2(gfx::Rop2::XorPen);
    dc.Polygon(points_);
    dc.SetROP2(oldRop);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void SignalWindow3D::DrawCursorSlice(gfx::DrawContext& dc, int32_t index, double liveValue,
                                     double liveDepth, const double* sliceValues,
                                     const double* sliceDepths, int32_t count) {
    DrawSlice(dc, index, true, liveValue, liveDepth, sliceValues, sliceDepths, count);
}

void SignalWindow3D::DrawCursorSliceStored(gfx::DrawContext& dc, int32_t index,
                                           const double* sliceValues, const double* sliceDepths,
                                           int32_t count) {
    DrawSlice(dc, index, false, 0.0, 0.0, sliceValues, sliceDepths, count);
}

// Fills the area under one trace by clipping to its outline and painting a gradient over the whole
// height of the plane. A pixel's colour thus depends on its height, not on the peak of the trace.
// The axes stay shifted to this depth afterwards.
void SignalWindow3D::DrawTraceGradient(gfx::DrawContext& dc, gfx::Colour colour,
                                       const double* values, int32_t first, int32_t last,
                                       double depthValue) {
    const int32_t p = DepthPixel(depthValue);
    if (!WithinZSpan(p) || values == nullptr || last < first)
        return;
    SetDepthPixel(p);
    const int32_t xo = xAxis.GetPixelOffset();
    const int32_t yo = yAxis.GetPixelOffset();
    // The plane's limits cut to the plot, since the outline replaces the plot's clip region below.
    // Right and bottom are one pixel past the last, as the exclusive edges of the filled
    // rectangles.
    const int32_t left = std::max(plotRect.left, xo + xAxis.GetFirstPixel());
    const int32_t right = std::min(xo + xAxis.GetLastPixel(), plotRect.right) + 1;
    const int32_t top = std::max(plotRect.top, yo + yAxis.GetLastPixel());
    const int32_t bottom = std::min(yo + yAxis.GetFirstPixel() + 1, plotRect.bottom + 1);
    // There is at most one column run per sample, so the samples and the two floor corners fit
    // without a reallocation.
    BeginPolygon(size_t(last - first) + 10);
    points_.push_back({left, bottom});
    // One point per pixel column at the column's highest valid value; a column without one
    // lies on the floor.
    const auto column_y = [&](double maximum) {
        return r6600::is_invalid(maximum) || maximum == -INVALID_VALUE ? bottom
                                                                         : YPixelRounded(maximum);
    };
    XColumnRuns(first, last, runs_);
    for (const XColumnRun& run : runs_)
        points_.push_back({run.column, column_y(ColumnMaximum(values, run.first, run.last))});
    points_.push_back({right, bottom});
    // std::clamp needs its lower limit not above the upper one; the max keeps that true when the
    // cut plane has no height.
    for (gfx::Point& q : points_)
        q.y = std::clamp(q.y, top, std::max(top, bottom));
    const gfx::Region outline = gfx::Region::FromPolygon(points_, gfx::FillRule::Winding);
    dc.SelectClipRgn(&outline);
    std::array<gfx::Colour, 7> colours;
    // A default-constructed colour selects the cascade colours of the scheme. Another colour fills
    // all seven stops, which makes the gradient a plain fill.
    if (colour == gfx::Colour()) {
        for (size_t k = 0; k < colours.size(); ++k)
            colours[k] = plot_style().GraphColors[kFirstCascadeColour + k];
    } else {
        colours.fill(colour);
    }
    // Seven colours bound six bands. The last band takes the remainder of the division: a height
    // of 100 gives five bands of 16 and a last one of 20.
    const int32_t band = (bottom - top) / 6;
    int32_t y = top;
    for (size_t k = 0; k < 6; ++k) {
        const int32_t next = k == 5 ? bottom : y + band;
        dc.GradientFillV(gfx::Rect(left, y, right, next), colours[k], colours[k + 1]);
        y = next;
    }
    // The clip becomes the plot region, whatever the caller had selected before; this also
    // detaches the local outline from later drawing.
    dc.SelectClipRgn(&plotRegion);
}

// Draws a line through points that each have their own depth, broken at missing x or y values, and
// installs the cursor that finds these points again. The axes stay shifted to the depth of the
// last point drawn.
void SignalWindow3D::DrawXYZ(gfx::DrawContext& dc, const ColorSet& style, const double* xs,
                             const double* ys, const double* depths, int32_t first, int32_t last,
                             bool markers) {
    InstallCursor(std::make_unique<Pt2Cursor3D>(*this, xs, ys, depths, first, last));
    const gfx::PenPtr oldPen = dc.SelectPen(style.pen);
    const gfx::BrushPtr oldBrush = dc.SelectBrush(style.brush);
    // Markers appear only while the points are sparse: on a z axis of 500 pixels, last - first
    // must be below 125.
    const bool marks =
        markers && last - first < std::abs(zAxis.GetLastPixel() - zAxis.GetFirstPixel()) / 4;
    gfx::Point p;
    int32_t i = first;
    while (i <= last) {
        for (; i <= last && (r6600::is_invalid(xs[i]) || r6600::is_invalid(ys[i])); ++i) {
        }
        if (i > last)
            break;
        // The shift must be set before each mapping, because neighbouring points may lie on
        // different planes.
        SetDepth(depths[i]);
        dc.MoveTo(PointAt(p, xs[i], ys[i]));
        if (marks)
            Circle(dc, p, 3);
        // A missing value ends the piece, and the outer loop starts the next with MoveTo. A lone
        // sample between two gaps therefore shows only its marker, if markers are on.
        for (++i; i <= last && !r6600::is_invalid(xs[i]) && !r6600::is_invalid(ys[i]); ++i) {
            SetDepth(depths[i]);
            dc.LineTo(PointAt(p, xs[i], ys[i]));
            if (marks)
                Circle(dc, p, 3);
        }
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void SignalWindow3D::DrawVector3D(gfx::DrawContext& dc, const gfx::PenPtr& pen, double x,
                                  double y, double depthValue) {
    if (r6600::is_invalid(x) || r6600::is_invalid(y))
        return;
    // Origin and tip are both mapped on this one plane; its shift stays set after the call.
    SetDepth(depthValue);
    const gfx::PenPtr old = dc.SelectPen(pen);
    gfx::Point a;
    gfx::Point b;
    dc.MoveTo(PointAt(a, 0.0, 0.0));
    dc.LineTo(PointAt(b, x, y));
    dc.SelectPen(old);
}

// Draws the edges of the back face, then each tick as a line along the depth that continues across
// the back face. Tick pixels are combined directly with the front face, so the ticks must have
// been placed with the axes at depth 0.
void SignalWindow3D::DrawFrame(gfx::DrawContext& dc, bool drawMinor) const {
    const gfx::PenPtr old = dc.SelectPen(plot::axes_pen());
    const gfx::Rect& b = backFace;
    const gfx::Rect& f = frontFace;
    dc.MoveTo(b.right, b.bottom + 1);
    dc.LineTo(b.left - 1, b.bottom + 1);
    dc.LineTo(b.left - 1, b.top);
    line(dc, b.left - 1, b.bottom + 1, f.left - 1, f.bottom + 1);
    // The way from a front-face point to its counterpart on the back face: dx is positive (right),
    // dy negative (up).
    const int32_t dx = b.left - f.left;
    const int32_t dy = b.bottom - f.bottom;
    for (const AxeValue& t : xAxis.GetValues().GetTicks()) {
        // A tick on the face's own edge is skipped, since the frame already has a line beside it.
        if (t.pixel == f.left || (!t.major && !drawMinor))
            continue;
        dc.SelectPen(t.major ? plot::grid_pen() : plot::grid_dotted_pen());
        dc.MoveTo(t.pixel, f.bottom);
        dc.LineTo(t.pixel + dx, b.bottom);
        dc.LineTo(t.pixel + dx, b.top);
    }
    for (const AxeValue& t : yAxis.GetValues().GetTicks()) {
        if (t.pixel == f.bottom || (!t.major && !drawMinor))
            continue;
        dc.SelectPen(t.major ? plot::grid_pen() : plot::grid_dotted_pen());
        dc.MoveTo(f.left - 1, t.pixel);
        dc.LineTo(b.left - 1, t.pixel + dy);
        dc.LineTo(b.right, t.pixel + dy);
    }
    dc.SelectPen(old);
}

void SignalWindow3D::SetCascadeCursor(const std::vector<CascadeEntry>* records,
                                      const double* depthValues, const double* liveValues,
                                      double liveDepth, int32_t first, int32_t last) {
    InstallCursor2(std::make_unique<Pt2Cursor2Cascade>(*this, records, depthValues, liveValues,
                                                       liveDepth, first, last));
}

// Zooms about the plane of the sample nearest to the pixel, because the same pixel stands for
// different values on different planes. The cursor of DrawXYZ takes precedence over the cascade's.
// Without a cursor, or when it finds no sample, the view stays as it is.
void SignalWindow3D::ZoomAt(int32_t x, int32_t y, double factor, bool zoomX, bool zoomY) {
    double depth = 0.0;
    if (cursor != nullptr) {
        const double* depths = cursor->DepthValues();
        int32_t index = 0;
        if (depths == nullptr || !cursor->IndexAt(gfx::Point{x, y}, index))
            return;
        depth = depths[index];
    } else if (cursor2 != nullptr) {
        const auto* cascade = dynamic_cast<const Pt2Cursor2Cascade*>(cursor2.get());
        int32_t index = 0;
        double second = -1.0;
        if (cascade == nullptr || !cascade->IndexAtDepth(gfx::Point{x, y}, index, second, depth))
            return;
    } else {
        return;
    }
    // Comes after the search, which resets the depth itself, and before the zoom, which must see
    // the shifted axes to turn the pixel into the right value.
    SetDepth(depth);
    if (zoomX)
        xAxis.ZoomAtPixel(x, factor);
    if (zoomY)
        yAxis.ZoomAtPixel(y, factor);
    ResetDepth();
}

// --- The cursors ---------------------------------------------------------------------

bool Pt2Cursor3D::IndexAt(gfx::Point point, int32_t& index) const {
    int32_t best = std::numeric_limits<int32_t>::max();
    bool found = false;
    gfx::Point p;
    for (int32_t i = first_; i <= last_; ++i) {
        if (r6600::is_invalid(xs_[i]) || r6600::is_invalid(ys_[i]))
            continue;
        area_.SetDepth(depths_[i]);
        const int32_t d = distance2(area_.PointAt(p, xs_[i], ys_[i]), point);
        if (d < best) {
            best = d;
            index = i;
            found = true;
        }
    }
    area_.ResetDepth();
    return found;
}

bool Pt2Cursor2Cascade::IndexAt(gfx::Point point, int32_t& index, double& second) const {
    double depth = 0.0;
    return IndexAtDepth(point, index, second, depth);
}

// Searches the stored records in order, then the live trace. A later sample must be strictly
// nearer to replace an earlier one, so on a tie a stored record wins over the live trace. The axes
// end at depth 0.
bool Pt2Cursor2Cascade::IndexAtDepth(gfx::Point point, int32_t& index, double& second,
                                     double& depth) const {
    second = -1.0;
    depth = -1.0;
    int32_t best = std::numeric_limits<int32_t>::max();
    gfx::Point p;
    const size_t n = records_ != nullptr ? records_->size() : 0;
    for (size_t k = 0; k < n; ++k) {
        const CascadeEntry& e = (*records_)[k];
        area_.SetDepth(depths_[k]);
        // Records may be shorter than the shown range: with last_ = 799 and 400 values the search
        // stops at 399.
        const int32_t last = std::min(last_, e.count - 1);
        for (int32_t i = first_; i <= last; ++i) {
            const int32_t d = distance2(area_.PointAt(p, double(i), e.values[size_t(i)]), point);
            if (d < best) {
                best = d;
                index = i;
                second = e.time;
                depth = depths_[k];
            }
        }
    }
    if (live_ != nullptr) {
        area_.SetDepth(liveDepth_);
        for (int32_t i = first_; i <= last_; ++i) {
            const int32_t d = distance2(area_.PointAt(p, double(i), live_[i]), point);
            if (d < best) {
                best = d;
                index = i;
                depth = liveDepth_;
            }
        }
    }
    area_.ResetDepth();
    // best only drops below its start value when some sample was taken.
    return best < std::numeric_limits<int32_t>::max();
}

// --- SignalWindow3DPolar --------------------------------------------------------------

void SignalWindow3DPolar::SetArea(const gfx::Rect& rect, int32_t headerLines, bool withAxes) {
    SignalWindow3D::SetArea(rect, headerLines, withAxes);
    const double w = std::abs(xAxis.GetLastPixel() - xAxis.GetFirstPixel());
    const double v = std::abs(yAxis.GetLastPixel() - yAxis.GetFirstPixel());
    // A zero span would make the factor infinite: no widening then.
    if (w <= 0.0 || v <= 0.0)
        return;
    if (v > w)
        yAxis.SetRangeFactor(v / w);
    else
        xAxis.SetRangeFactor(w / v);
}

void SignalWindow3DPolar::DrawGrid(gfx::DrawContext& dc, double depthValue) {
    // The centre is first mapped without a shift, as the reference for the ring radii, then on the
    // requested plane, where the rings are drawn.
    SetDepthPixel(0);
    const int32_t x0 = XPixelRounded(0.0);
    SetDepth(depthValue);
    const int32_t g = XPixelRounded(0.0);
    const int32_t l = YPixelRounded(0.0);
    const gfx::PenPtr oldPen = dc.SelectPen(plot::grid_dotted_pen());
    // Without a fill, the rings leave traces drawn earlier visible.
    const gfx::BrushPtr oldBrush = dc.SelectBrush(gfx::Brush::Null());
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    const int32_t xo = xAxis.GetPixelOffset();
    const int32_t yo = yAxis.GetPixelOffset();
    line(dc, g, frontFace.top + yo, g, frontFace.bottom + yo);
    line(dc, frontFace.left + xo, l, frontFace.right + xo, l);
    // Must follow SetDepth, because the subtraction of xo below relies on ticks that carry this
    // plane's offset.
    xAxis.UpdateTicks(dc);
    // The ticks are placed on the plane of this depth (its X offset xo in their pixels); a
    // ring's radius is the tick's distance from 0 on the plane of depth 0.
    for (const AxeValue& t : xAxis.GetValues().GetTicks()) {
        // With x0 = 200 and xo = 60, a tick at 310 becomes 250 and gives a ring of radius 50
        // around g = 260. Ticks at or left of the centre are passed over, so negative values do
        // not draw a ring again.
        const int32_t atDepth0 = t.pixel - xo;
        if (atDepth0 > x0)
            Circle(dc, gfx::Point{g, l}, atDepth0 - x0);
    }
    dc.SetBkMode(oldMode);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}
