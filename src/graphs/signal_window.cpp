// Plot-area geometry: layout, clips, mapping, header and plot texts, zoom and drag.

#include "graphs/signal_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphs/plot_style.h"
#include "system/gui/round_clamped.h"
#include "system/gui/text_layout_helpers.h"
#include "system/gui/value_text_hooks.h"

namespace {

// A coordinate of the polar mapping: the offset rounded half away from zero, the sum
// clamped to the drawable range so that a huge or non-finite radius never reaches an
// undefined integer conversion (NaN lies off the plot); pixels inside any plot are unchanged.
int32_t polar_coordinate(int32_t centre, double offset) {
    const double v = centre + std::round(offset);
    return std::isnan(v) ? 10000 : RoundClamped(v);
}

}  // namespace

// --- SignalWindow -------------------------------------------------------------------

SignalWindow::~SignalWindow() {
    cursor2.reset();
    cursor.reset();
}

int32_t SignalWindow::LeftMargin() const {
    return plot::YLabelBand();
}

bool SignalWindow::CursorAt(gfx::Point point, int32_t& index) const {
    // Before a drawing call has left a cursor there is nothing to hit: the answer is false and
    // index keeps its value.
    return cursor != nullptr && cursor->IndexAt(point, index);
}

bool SignalWindow::Cursor2At(gfx::Point point, int32_t& index, double& second) const {
    return cursor2 != nullptr && cursor2->IndexAt(point, index, second);
}

// Empty on purpose of the base: an area kind that defines none of these four keeps its view as it
// is.
void SignalWindow::SetRange(int32_t, int32_t, bool) {}
void SignalWindow::ZoomAt(int32_t, int32_t, double, bool, bool) {}
void SignalWindow::DragTo(int32_t, int32_t, int32_t, int32_t) {}
void SignalWindow::SaveView() {}

// Derives the plot rectangle from the whole area. With axes the margins make room for the labels
// and headerLines is ignored; without them the plot starts below the header lines, so 2 lines of
// 15 pixels lower its top by 30. showYLabels must be set beforehand.
void SignalWindow::SetArea(const gfx::Rect& rect, int32_t headerLines, bool withAxes) {
    titleRect = rect;
    gfx::DrawContext measure;
    measure.SelectFont(withAxes ? plot::axis_font() : plot::small_bold_font());
    // Kept for the header lines, which are spaced by it later; they need this layout to have run
    // first.
    lineHeight = measure.GetTextMetrics().height;
    areaRect = rect;
    areaRegion = gfx::Region(areaRect);
    plotRect = areaRect;
    if (withAxes) {
        plotRect.right -= plot::EdgeMargin();
        plotRect.bottom -= plot::XLabelBand();
        plotRect.left += showYLabels ? LeftMargin() : plot::EdgeMargin();
    } else {
        plotRect.top += headerLines * lineHeight;
    }
    // A region leaves out its right and bottom edges, while curves and the frame use those pixels
    // of plotRect. Without the extra 1 the last column and row would be cut off.
    plotRegion = gfx::Region(
        gfx::Rect(plotRect.left, plotRect.top, plotRect.right + 1, plotRect.bottom + 1));
    fontIndex = 7;
}

void SignalWindow::ClipToPlot(gfx::DrawContext& dc) const {
    // The clip stays in the context until it is replaced or ClipOff removes it. ClipOff clears
    // clipping altogether and does not bring back an earlier region.
    dc.SelectClipRgn(&plotRegion);
}

void SignalWindow::ClipOff(gfx::DrawContext& dc) const {
    dc.ClipNone();
}

void SignalWindow::DrawTitle(gfx::DrawContext& dc, std::wstring_view title,
                             std::wstring_view suffix) const {
    // An empty title suppresses the suffix as well.
    if (title.empty())
        return;
    const gfx::FontPtr old = dc.SelectFont(plot::title_font());
    utils::draw_text_with_suffix(dc, titleRect, title, suffix);
    dc.SelectFont(old);
}

void SignalWindow::DrawHeaderLine(gfx::DrawContext& dc, std::wstring_view text, int32_t line,
                                  unsigned align) const {
    gfx::Rect r = areaRect;
    if (line > 0)
        r.top += line * lineHeight;
    dc.DrawText(text, r, align | gfx::DT_TOP | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}

void SignalWindow::DrawHeaderText(gfx::DrawContext& dc, std::wstring_view text,
                                  int32_t line) const {
    DrawHeaderLine(dc, text, line, gfx::DT_LEFT);
}

void SignalWindow::DrawHeaderTextRight(gfx::DrawContext& dc, std::wstring_view text,
                                       int32_t line) const {
    DrawHeaderLine(dc, text, line, gfx::DT_RIGHT);
}

void SignalWindow::DrawTextCentred(gfx::DrawContext& dc, std::wstring_view text) const {
    dc.DrawText(text, plotRect,
                gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}

void SignalWindow::DrawTextRight(gfx::DrawContext& dc, std::wstring_view text, int32_t line) const {
    gfx::Rect r = plotRect;
    // Spaced by the font now selected in the context, unlike the header lines.
    if (line > 0)
        r.top += line * dc.GetTextMetrics().height;
    dc.DrawText(text, r, gfx::DT_RIGHT | gfx::DT_TOP | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}

void SignalWindow::DrawCornerText(gfx::DrawContext& dc, std::wstring_view text) const {
    // Anchoring the text by its bottom right corner at the plot's top right corner makes it stand
    // above the plot, ending at its right edge. The old alignment goes back because it would shift
    // later text in this context.
    const unsigned old = dc.SetTextAlign(gfx::TA_RIGHT | gfx::TA_BOTTOM);
    dc.TextOut(plotRect.right, plotRect.top, text);
    dc.SetTextAlign(old);
}

void SignalWindow::DrawFrame(gfx::DrawContext& dc) const {
    const gfx::PenPtr old = dc.SelectPen(plot::cursor_pen());
    const gfx::Rect& p = plotRect;
    dc.MoveTo(p.left, p.top);
    dc.LineTo(p.left, p.bottom);
    dc.LineTo(p.right, p.bottom);
    dc.LineTo(p.right, p.top);
    dc.LineTo(p.left, p.top);
    dc.SelectPen(old);
}

void draw_text_bottom_right(gfx::DrawContext& dc, std::wstring_view text, const gfx::Rect& rect) {
    const unsigned old = dc.SetTextAlign(gfx::TA_RIGHT | gfx::TA_BOTTOM);
    // Keeps the text one pixel inside the right and bottom edges.
    dc.TextOut(rect.right - 1, rect.bottom - 1, text);
    dc.SetTextAlign(old);
}

void draw_text_top_left(gfx::DrawContext& dc, std::wstring_view text, const gfx::Rect& rect) {
    const unsigned old = dc.SetTextAlign(gfx::TA_LEFT | gfx::TA_TOP);
    dc.TextOut(rect.left + 2, rect.top, text);
    dc.SetTextAlign(old);
}

// --- SignalWindowDynamic: zoom and drag ----------------------------------------------

void SignalWindowDynamic::SaveView() {
    xAxis.SaveViewRange();
    yAxis.SaveViewRange();
}

void SignalWindowDynamic::DragTo(int32_t x0, int32_t y0, int32_t x, int32_t y) {
    xAxis.DragTo(x0, x);
    yAxis.DragTo(y0, y);
}

void SignalWindowDynamic::ZoomAt(int32_t x, int32_t y, double factor, bool zoomX, bool zoomY) {
    bool doX = zoomX;
    bool doY = zoomY;
    // On a flat plot the pointer's place picks the axis: left of the plot only Y zooms, and in the
    // lowest tenth of the area only X. With an area 500 high that strip is the last 50 pixels. The
    // left side is tested first and so wins in the corner. The rules only switch an axis off,
    // never on against zoomX or zoomY.
    if (!polar) {
        const int32_t tenth = (areaRect.bottom - areaRect.top) / 10;
        if (x < plotRect.left)
            doX = false;  // over the Y labels
        else if (y > areaRect.bottom - tenth)
            doY = false;  // over the X labels
    }
    if (doX)
        xAxis.ZoomAtPixel(x, factor);
    if (doY)
        yAxis.ZoomAtPixel(y, factor);
}

// --- SignalWindow2D: layout and mapping ----------------------------------------------

SignalWindow2D::SignalWindow2D() {
    xAxis.SetRangeMode(Axe::kFixedRange);
    yAxis.SetRangeMode(Axe::kDefaultRange);
}

gfx::Point& SignalWindow2D::PointAt(gfx::Point& out, double x, double y) const {
    out.y = YPixelRounded(y);
    out.x = XPixelRounded(x);
    return out;
}

void SignalWindow2D::SetArea(const gfx::Rect& rect, int32_t headerLines, bool withAxes) {
    SignalWindow::SetArea(rect, headerLines, withAxes);
    xAxis.SetPixelRange(plotRect.left, plotRect.right);
    // Bottom comes first, so larger values lie higher on the screen although pixel rows count
    // downwards.
    yAxis.SetPixelRange(plotRect.bottom, plotRect.top);
}

void SignalWindow2D::SetAreaEqualScale(const gfx::Rect& rect, int32_t headerLines, bool withAxes) {
    // Makes ZoomAt treat both axes alike, since label strips have no meaning here.
    polar = true;
    SignalWindow::SetArea(rect, headerLines, withAxes);
    xAxis.SetPixelRange(plotRect.left, plotRect.right);
    yAxis.SetPixelRange(plotRect.bottom, plotRect.top);
    const double w = std::abs(xAxis.GetLastPixel() - xAxis.GetFirstPixel());
    const double h = std::abs(yAxis.GetLastPixel() - yAxis.GetFirstPixel());
    // The longer side gets the ratio of the two lengths as its range factor and the shorter one 1,
    // so a unit is equally long on both axes. 400 by 200 pixels gives 2.0 for X and 1.0 for Y.
    if (h > w) {
        xAxis.SetRangeFactor(1.0);
        yAxis.SetRangeFactor(h / w);
    } else {
        // A plot without height takes 1.0 instead of dividing by zero.
        xAxis.SetRangeFactor(h > 0 ? w / h : 1.0);
        yAxis.SetRangeFactor(1.0);
    }
}

void SignalWindow2D::SetPhaseAxis() {
    const bool positive = utils::phase_range_setting() == 1;
    yAxis.SetTickKind(1);
    // Wrap and range follow the same setting and must change together: a phase of 270 fits 0 to
    // 360, but would lie outside -180 to 180, where it reads -90. The setting is read only here,
    // so a change needs another call.
    yAxis.SetPhaseWrap(positive);
    yAxis.SetRangeMode(Axe::kFixedRange);
    if (positive)
        yAxis.SetFixedRange(0.0, 360.0);
    else
        yAxis.SetFixedRange(-180.0, 180.0);
}

double SignalWindow2D::XPixel(double value) const {
    return xAxis.GetDataPixelTransform()->Apply(value);
}

double SignalWindow2D::YPixel(double value) const {
    return yAxis.GetDataPixelTransform()->Apply(value);
}

int32_t SignalWindow2D::XPixelRounded(double value) const {
    // The clamping also bounds the pixel differences that the cursors square in 32 bits.
    return RoundClamped(XPixel(value));
}

int32_t SignalWindow2D::YPixelRounded(double value) const {
    return RoundClamped(YPixel(value));
}

namespace {
bool within(int32_t pixel, const Axe& axis) {
    const int32_t a = axis.GetPixelOffset() + axis.GetFirstPixel();
    const int32_t b = axis.GetPixelOffset() + axis.GetLastPixel();
    // The Y axis runs from bottom to top, so its first pixel is the larger one; min and max accept
    // either direction. Both ends count as within.
    return pixel >= std::min(a, b) && pixel <= std::max(a, b);
}
}  // namespace

bool SignalWindow2D::WithinXSpan(int32_t pixel) const {
    return within(pixel, xAxis);
}

bool SignalWindow2D::WithinYSpan(int32_t pixel) const {
    return within(pixel, yAxis);
}

void SignalWindow2D::Circle(gfx::DrawContext& dc, gfx::Point p, int32_t r) {
    dc.Ellipse(gfx::Rect(p.x - r, p.y - r, p.x + r, p.y + r));
}

// --- SignalWindowProporcional --------------------------------------------------------

void SignalWindowProporcional::SetRange(int32_t first, int32_t last, bool roundMax) {
    // A band axis takes whole indices, and roundMax has no effect on it.
    if (bandAxis) {
        xAxis.SetIndexRange(first, last);
    } else {
        xAxis.SetRoundFixedMax(roundMax);
        xAxis.SetFixedRange(double(first), double(last));
    }
}

// --- SignalWindowCircular ------------------------------------------------------------

SignalWindowCircular::SignalWindowCircular() {
    polar = true;
    yAxis.GetValues().SetKeepInside(false);
    yAxis.GetValues().SetFallback(true);
}

void SignalWindowCircular::SetArea(const gfx::Rect& rect, int32_t headerLines, bool withAxes) {
    SignalWindow::SetArea(rect, headerLines, withAxes);
    // Room for the angle labels; the regions keep the plot of the base layout.
    plotRect.top += plot::AxisTextHeight();
    plotRect.right -= plot::AxisTextHeight();
    centreX = (plotRect.left + plotRect.right) / 2;
    centreY = (plotRect.top + plotRect.bottom) / 2;
    // Six times r spans the shorter side, so the outer circle of 3 r fits in it. A side of 310
    // gives r = 51 and radii of 51, 102 and 153; deriving all three from the truncated r keeps the
    // rings evenly spaced.
    const int32_t r = std::min(plotRect.Height(), plotRect.Width()) / 6;
    innerRadius = r;
    outerRadius = 3 * r;
    middleRadius = 2 * r;
    // The pixels of this axis are distances from the centre, so the scale starts on the inner
    // circle and ends on the outer one.
    yAxis.SetPixelRange(r, 3 * r);
}

gfx::Point SignalWindowCircular::PolarPixel(double d, double angle) const {
    // The angle is in radians, counted from the right and anticlockwise on the screen because of
    // the minus on the sine: distance 100 at a quarter turn lies 100 pixels above the centre.
    return {polar_coordinate(centreX, std::cos(angle) * d),
            polar_coordinate(centreY, -std::sin(angle) * d)};
}

gfx::Point& SignalWindowCircular::PointAt(gfx::Point& out, double radius, double angle) const {
    // The first value passes through the Y axis to become a distance; the angle is used unscaled.
    out = PolarPixel(YPixel(radius), angle);
    return out;
}
