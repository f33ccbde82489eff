/*
 * Turns polar values into device points and paints a polar diagram from them: grid, ticks, labels,
 * sectors, arcs, arrows and markers. Layout or DrawFrame has to run first, since they set the
 * centre, the radii, the margin and the scale that the other methods read. Points given by radius
 * and angle go through Locate or its degree form, and a drawing method skips an item whose point
 * cannot be computed. Text is measured in the font selected in the context, so a box computed
 * beforehand fits only if the same font is selected when drawing. Symbols and the inside,
 * on-circle and outside labels leave their box in lastLabelRect_.
 */
#include "system/gui/polar_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/definitions.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/pen.h"
#include "system/gui/rect_helpers.h"
#include "system/gui/drawing_helpers.h"
#include "system/gui/text_measure.h"
#include "system/gui/ui_texts.h"
#include "system/gui/value_text_hooks.h"

namespace {

// Largest offset from the centre, in pixels, on either axis. It keeps the later conversions to
// integers within range however large the radius is.
constexpr double kPointLimit = 1000000.0;
constexpr unsigned kCentredLine = gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE;
// The cloud's discs: opaque green, painted together at half opacity.
constexpr gfx::Argb kCloudColour(0xFF, 0x00, 0x80, 0x00);
constexpr uint8_t kCloudAlpha = 128;

int clamp_to_int(int64_t v) {
    return int(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Converting a double outside the range of int is undefined, so the value is saturated first and a
// NaN or infinity becomes 0. The fraction is cut towards zero: 92.5 gives 92 and -2.5 gives -2.
int trunc_to_int(double v) {
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

// Half the box's diagonal, rounded up: how far a label's centre stays from a circle so
// that the whole label stands on one side of it.
int half_diagonal(gfx::Size s) {
    // A box of 24 by 10 has a diagonal of 26, so the result is 13. The products are formed in
    // double and cannot overflow an int.
    return int(std::ceil(std::sqrt(double(s.cx) * s.cx + double(s.cy) * s.cy) / 2.0));
}

// The number of decimals of a value written with "%.*f" and 4 decimals, trailing zeros cut.
int decimals_of(double step) {
    // Large enough for the longest finite double: a sign, 309 digits, the point and 4 decimals.
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", 4, step);
    if (n <= 0 || size_t(n) >= sizeof buffer)
        return 0;
    std::string s(buffer, size_t(n));
    const size_t point = s.find('.');
    if (point == std::string::npos)
        return 0;
    // Stops at the point: "2.5000" becomes "2.5" and gives 1, while "25.0000" becomes "25." and
    // gives 0. A step below 0.00005 prints as "0.0000" and also gives 0.
    while (s.size() > point + 1 && s.back() == '0')
        s.pop_back();
    return int(s.size() - point - 1);
}

}  // namespace

int max_angle_label_size(gfx::DrawContext& dc) {
    // The diagonal of the text is the room it needs whatever the direction from the centre, so one
    // number serves for the whole circle.
    const gfx::Size s = measure_text(dc, L"-360\u00B0");
    return int(std::ceil(std::sqrt(double(s.cx) * s.cx + double(s.cy) * s.cy)));
}

bool rect_overlaps_any(const gfx::Rect& rect, const std::vector<gfx::Rect>& list) {
    return std::any_of(list.begin(), list.end(),
                       [&](const gfx::Rect& r) { return r.Intersects(rect); });
}

PolarPainter::PolarPainter(SkinResources skin) : skin_(std::move(skin)) {}

// --- Set-up ---

void PolarPainter::Layout(const gfx::Rect& bounds, double full_scale, int margin, int extra_left,
                          int extra_right, int extra_top, int extra_bottom, bool reduced) {
    bounds_ = bounds;
    plotRect_ =
        gfx::Rect(bounds.left + margin + extra_left, bounds.top + margin + extra_top,
                  bounds.right - margin - extra_right, bounds.bottom - margin - extra_bottom);
    centre_ = {(plotRect_.left + plotRect_.right) / 2, (plotRect_.top + plotRect_.bottom) / 2};
    // The smaller side decides, so the ring fits in the plot rectangle and a longer side leaves
    // spare room at both ends.
    outerRadius_ = std::min(plotRect_.Width(), plotRect_.Height()) / 2;
    // In the reduced form full scale lies at four fifths of the outer radius. With an outer radius
    // of 100 the plot radius is 80, and a full scale of 50 gives 1.6 pixels per unit, so the outer
    // ring stands for 62.5.
    plotRadius_ = reduced ? 4 * outerRadius_ / 5 : outerRadius_;
    margin_ = margin;
    // Has to come last, because the scale is computed from plotRadius_.
    SetScale(full_scale);
}

// A scale_ of 0 means that there is no usable scale; the marker, cloud and scale-label methods
// test for it and draw nothing. Call this again after a change of plotRadius_.
void PolarPainter::SetScale(double full_scale) {
    fullScale_ = full_scale;
    // An infinite or NaN scale would turn every marker into an undefined conversion.
    scale_ = std::isfinite(full_scale) && full_scale > 0 ? plotRadius_ / full_scale : 0.0;
}

void PolarPainter::SetZeroAngle(double degrees) {
    // Kept in radians, as Locate adds it to an angle in radians; sectorAngle_ by contrast is kept
    // in degrees.
    zeroAngle_ = degrees * kRadPerDeg;
}

void PolarPainter::SetSectorCount(int n) {
    // Fewer than one sector has no angle; the previous one stays rather than becoming
    // infinite.
    if (n >= 1)
        sectorAngle_ = 360.0 / n;
}

int PolarPainter::GridCircleCount() const {
    // Both counts give rings a quarter of plotRadius_ apart, up to integer rounding. The fifth
    // ring is the outer one, beyond full scale in the reduced form.
    return plotRadius_ < outerRadius_ ? 5 : 4;
}

// --- Geometry ---

bool PolarPainter::Locate(double radius, double angle_rad, gfx::Point& out) const {
    // The zero angle turns the whole diagram. When the result is false, out has not been written,
    // so callers have to test the result before using the point.
    const double b = angle_rad + zeroAngle_;
    if (!std::isfinite(radius) || !std::isfinite(b))
        return false;
    const double ox = std::round(std::clamp(radius * std::cos(b), -kPointLimit, kPointLimit));
    const double oy = std::round(std::clamp(radius * std::sin(b), -kPointLimit, kPointLimit));
    out.x = clamp_to_int(int64_t(centre_.x) + int64_t(ox));
    // Device y grows downwards, so a counter-clockwise angle is subtracted. With the centre at
    // (200, 200), a radius of 100 and 90 degrees, the point is (200, 100), or (200, 300) when
    // clockwise_ is set.
    out.y = clamp_to_int(clockwise_ ? int64_t(centre_.y) + int64_t(oy)
                                    : int64_t(centre_.y) - int64_t(oy));
    return true;
}

gfx::Point PolarPainter::PointAt(double radius, double angle_rad) const {
    gfx::Point p;
    // A point that cannot be computed becomes the centre here; code that has to leave such a point
    // out calls Locate instead.
    return Locate(radius, angle_rad, p) ? p : centre_;
}

gfx::Point PolarPainter::PointAtDegrees(double radius, double angle_deg) const {
    return PointAt(radius, angle_deg * kRadPerDeg);
}

gfx::Point PolarPainter::PointOfComplex(std::complex<double> value) const {
    // The magnitude is scaled to pixels here, whereas PointAt takes a radius already in pixels.
    // With a scale_ of 0 every finite value lands on the centre.
    return PointAt(std::abs(value) * scale_, std::arg(value));
}

gfx::Rect PolarPainter::BoxAt(gfx::Point p, gfx::Size size) const {
    // Half sizes are taken in double, so an odd size is not shortened: a box 15 wide around x =
    // 100 runs from 92.5 to 107.5, cut to 92 and 107, which is still 15.
    return gfx::Rect(trunc_to_int(p.x - size.cx / 2.0), trunc_to_int(p.y - size.cy / 2.0),
                     trunc_to_int(p.x + size.cx / 2.0), trunc_to_int(p.y + size.cy / 2.0));
}

// Gives the box that DrawLabelInside would use, without painting, so that it can be passed in an
// avoid list. A default rectangle is returned when the point cannot be computed.
gfx::Rect PolarPainter::LabelRectInside(gfx::DrawContext& dc, int radius, double angle_deg,
                                        std::wstring_view text) const {
    const gfx::Size size = measure_text(dc, text);
    gfx::Point p;
    if (!LocateDegrees(double(radius) - half_diagonal(size), angle_deg, p))
        return gfx::Rect();
    return BoxAt(p, size);
}

gfx::Rect PolarPainter::LabelRectAt(gfx::DrawContext& dc, int radius, double angle_deg,
                                    std::wstring_view text) const {
    const gfx::Size size = measure_text(dc, text);
    gfx::Point p;
    if (!LocateDegrees(radius, angle_deg, p))
        return gfx::Rect();
    return BoxAt(p, size);
}

gfx::Rect PolarPainter::Square(int radius) const {
    return gfx::Rect(centre_.x - radius, centre_.y - radius, centre_.x + radius,
                     centre_.y + radius);
}

std::wstring PolarPainter::AngleText(int angle, int from) {
    // With from at 181, an angle of 270 is written as -90 while 180 stays as it is. When the phase
    // range setting is 1, angles are written unchanged.
    if (angle >= from && utils::phase_range_setting() != 1)
        angle -= 360;
    return fmt::sprintf(L"%d\u00B0", angle);
}

// --- Drawing ---

void PolarPainter::DrawGrid(gfx::DrawContext& dc) {
    const int n = GridCircleCount();
    // Inner rings only; the outer one follows in the axis colour. Multiplying before dividing
    // keeps the rounding below one pixel: a radius of 100 gives 25, 50 and 75 for n = 4, and 20,
    // 40, 60 and 80 for n = 5.
    for (int i = 1; i < n; ++i)
        utils::draw_circle(dc, skin_.gridColour, 1.0f, centre_, outerRadius_ * i / n, true);
    utils::draw_circle(dc, skin_.axisColour, 2.0f, centre_, outerRadius_, false);

    const double diagonal = 0.70710678118654752440;  // cos and sin of 45 degrees
    // The margin is added to x and y separately, so the diagonals, like the axes, reach past the
    // ring.
    const int dx = margin_ + trunc_to_int(outerRadius_ * diagonal);
    const int dy = margin_ + trunc_to_int(outerRadius_ * diagonal);
    const gfx::Point c = centre_;
    utils::draw_dashed_line(dc, skin_.gridColour, 255, 0.5f, {c.x - dx, c.y - dy},
                            {c.x + dx, c.y + dy});
    utils::draw_dashed_line(dc, skin_.gridColour, 255, 0.5f, {c.x + dx, c.y - dy},
                            {c.x - dx, c.y + dy});

    const int reach = margin_ + outerRadius_;
    utils::draw_line(dc, skin_.axisColour, 255, 0.5f, {c.x, c.y + reach}, {c.x, c.y - reach});
    utils::draw_line(dc, skin_.axisColour, 255, 0.5f, {c.x + reach, c.y}, {c.x - reach, c.y});
}

void PolarPainter::DrawFrame(gfx::DrawContext& dc, const gfx::Rect& bounds, double full_scale,
                             const std::wstring& full_scale_text, bool flag) {
    // The font comes first, because the margins below are measured from its text.
    select_font_if(dc, skin_.diagramFont);
    const std::wstring right_text = L" 0\u00B0", top_text = L"90\u00B0", left_text = L"180\u00B0",
                       bottom_text = flag ? L"270\u00B0" : L"-90\u00B0";

    // The ring is 2 wide around the outer radius: a label starts a pixel beyond it.
    constexpr int kRingClear = 2;
    const int h = text_height(dc);
    // The same margin on all four sides keeps the diagram centred, and it has to hold the wider
    // side label or the text height. For labels 28 and 16 wide and a height of 14, m is 30 and
    // margin_ becomes 16.
    const int m = std::max({measure_text(dc, left_text).cx, measure_text(dc, right_text).cx, h}) +
                  kRingClear;
    bounds_ = bounds;
    plotRect_ = bounds.Inflate(-m, -m);
    centre_ = {(plotRect_.left + plotRect_.right) / 2, (plotRect_.top + plotRect_.bottom) / 2};
    outerRadius_ = std::min(plotRect_.Width(), plotRect_.Height()) / 2;
    plotRadius_ = outerRadius_;
    // The axes extend past the ring by this amount, which stops them one text height short of the
    // edge on the tighter side. As m is at least h + 2, it stays positive.
    margin_ = m - h;
    SetScale(full_scale);

    DrawGrid(dc);

    const unsigned previous_align = dc.GetTextAlign();
    dc.SetBkMode(gfx::BkMode::Transparent);
    const gfx::Point c = centre_;
    const int r = outerRadius_;
    // Each label beside its axis by the gap and off the ring: the axes reach past the ring
    // by the margin, and a marker at the label's angle sits on the ring.
    const int g = kFrameLabelGap;
    // The list describes the latest frame; without the clear, labels would pile up with each
    // redraw.
    frameLabels_.clear();
    const auto place = [&](const std::wstring& text, unsigned align, gfx::Point at) {
        dc.SetTextAlign(align);
        dc.TextOut(at.x, at.y, text);
        const gfx::Size size = measure_text(dc, text);
        // Works the text's box back from its anchor: with right alignment at x = 100 and a width
        // of 30, left is 70. Only the corner alignments used below are handled, not centred ones.
        const int left = (align & gfx::TA_RIGHT) != 0 ? at.x - size.cx : at.x;
        const int top = (align & gfx::TA_BOTTOM) != 0 ? at.y - size.cy : at.y;
        frameLabels_.push_back(
            {text, gfx::Rect(left, top, left + size.cx, top + size.cy), dc.GetTextColor()});
    };
    place(right_text, gfx::TA_LEFT | gfx::TA_BOTTOM, {c.x + r + kRingClear, c.y - g});
    place(top_text, gfx::TA_RIGHT | gfx::TA_BOTTOM, {c.x - g, c.y - r - kRingClear});
    place(left_text, gfx::TA_RIGHT | gfx::TA_TOP, {c.x - r - kRingClear, c.y + g});
    place(bottom_text, gfx::TA_LEFT | gfx::TA_TOP, {c.x + g, c.y + r + kRingClear});

    if (full_scale > 0) {
        // The text has to fit the corner to the right of the vertical axis and above the ring,
        // less 4 pixels each way.
        fit_font(skin_.fitFonts, dc, bounds.right - c.x - 4, c.y - r - bounds.top - 4,
                 full_scale_text, 5);
        dc.SetTextAlign(gfx::TA_RIGHT | gfx::TA_TOP);
        dc.TextOut(bounds.right - 1, bounds.top + 1, full_scale_text);
    }
    dc.SetTextAlign(previous_align);
}

void PolarPainter::DrawScaleLabels(gfx::DrawContext& dc) {
    // Passing this test also means that fullScale_ is finite and above zero, so the step below is
    // too.
    if (!(scale_ > 0))
        return;
    select_font_if(dc, skin_.diagramFont);
    // An opaque background blanks the grid lines behind the digits.
    const gfx::BkMode previous_mode = dc.SetBkMode(gfx::BkMode::Opaque);
    dc.SetBkColor(gfx::Colour::FromColorRef(skin_.backgroundColour));

    // Labels stand at quarters of full scale: for 10 the step is 2.5 with one decimal, giving 0,
    // 2.5, 5 and 7.5. The reduced form has a fifth label, full scale itself, since its ring lies
    // inside the outer one.
    const double step = fullScale_ / 4;
    const int n = GridCircleCount();
    const int decimals = decimals_of(step);
    const int th = text_height(dc);
    for (int k = 0; k < n; ++k) {
        const double value = k * step;
        const std::wstring text = step < 0.01
                                      ? utils::number_text(value, 3, true, true, true, false)
                                      : utils::fixed_trimmed_text(value, decimals, true);
        const int y = centre_.y - plotRadius_ * k / 4;
        const int tw = measure_text(dc, text).cx;
        dc.DrawText(text, gfx::Rect(centre_.x + 1, y - th, centre_.x + tw + 1, y),
                    gfx::DT_SINGLELINE);
    }
    dc.SetBkMode(previous_mode);
}

void PolarPainter::DrawAngleTicks(gfx::DrawContext& dc) {
    select_font_if(dc, skin_.diagramFont);
    const gfx::BkMode previous_mode = dc.SetBkMode(gfx::BkMode::Opaque);
    dc.SetBkColor(gfx::Colour::FromColorRef(skin_.backgroundColour));

    for (int a = 0; a < 360; a += 10) {
        if (a % 90 == 0)
            continue;  // the axes lie there
        int inner = outerRadius_ - outerRadius_ / 16, outer = outerRadius_;
        // Multiples of 30 get a longer tick. With an outer radius of 160 and a margin of 10, a
        // plain tick runs from 150 to 160 and a long one from 140 to 170.
        if (a % 30 == 0) {
            inner -= margin_;
            outer += margin_;
        }
        gfx::Point from, to;
        if (LocateDegrees(inner, a, from) && LocateDegrees(outer, a, to))
            utils::draw_line(dc, skin_.axisColour, 255, 0.5f, from, to);
    }
    // Labels follow the ticks so that their opaque background covers whatever lies under the text.
    // Multiples of 90 are labelled too, though they have no tick.
    for (int a = 0; a < 360; a += 30)
        DrawLabelCentred(dc, outerRadius_ - outerRadius_ / 10, a, AngleText(a, 181));
    dc.SetBkMode(previous_mode);
}

// Unlike DrawLabelAt, this leaves lastLabelRect_ alone.
void PolarPainter::DrawLabelCentred(gfx::DrawContext& dc, double radius, double angle,
                                    std::wstring_view text) {
    gfx::Point p;
    if (!LocateDegrees(radius, angle, p))
        return;
    dc.DrawText(text, BoxAt(p, measure_text(dc, text)), kCentredLine);
}

void PolarPainter::DrawAngleLabels(gfx::DrawContext& dc, int radius, int step,
                                   const std::vector<gfx::Rect>& avoid) {
    if (step <= 0)
        return;  // the angle would never reach 360
    for (int a = 0; a < 360; a += step) {
        const std::wstring text = AngleText(a, 181);
        gfx::Point p;
        if (!LocateDegrees(radius, a, p))
            continue;
        const gfx::Rect box = BoxAt(p, measure_text(dc, text));
        // A label that meets an avoided box is dropped, not moved.
        if (!rect_overlaps_any(box, avoid))
            dc.DrawText(text, box, kCentredLine);
    }
}

void PolarPainter::DrawSectorNumbers(gfx::DrawContext& dc, int radius, int step,
                                     const std::vector<gfx::Rect>& avoid) {
    if (step <= 0 || !(sectorAngle_ > 0))
        return;  // the angle would never pass 350
    // Numbers start at 1 for angle 0: with 8 sectors and a step of 2 they are 1, 3, 5 and 7 at 0,
    // 90, 180 and 270 degrees. The 64-bit counter cannot overflow when a large step is added.
    for (int64_t i = 0; double(i) * sectorAngle_ <= 350.0; i += step) {
        const std::wstring text = fmt::sprintf(L"%d", i + 1);
        gfx::Point p;
        if (!LocateDegrees(radius, double(i) * sectorAngle_, p))
            continue;
        const gfx::Rect box = BoxAt(p, measure_text(dc, text));
        if (!rect_overlaps_any(box, avoid))
            dc.DrawText(text, box, kCentredLine);
    }
}

void PolarPainter::DrawSectors(gfx::DrawContext& dc, int radius, int n) {
    if (n < 1)
        return;
    // Changes sectorAngle_ for good, so later sector numbers and sector symbols follow this count.
    SetSectorCount(n);
    const double a = sectorAngle_;
    for (int k = 0; k < n; ++k) {
        gfx::Point start, end;
        // Each wedge covers half a sector, centred on the sector's angle, and leaves a gap as wide
        // between neighbours. With n = 4 the first runs from -22.5 to 22.5 degrees.
        if (!LocateDegrees(radius, k * a - a / 4, start) ||
            !LocateDegrees(radius, k * a + a / 4, end))
            continue;
        // When angles grow clockwise the two ends trade places on screen; swapping them keeps the
        // narrow wedge instead of the rest of the disc.
        if (clockwise_)
            std::swap(start, end);
        dc.Pie(Square(radius), start, end);
    }
}

// The wedge covers the angles going up from the first to the second, so exchanging the arguments
// gives the rest of the disc.
void PolarPainter::DrawPie(gfx::DrawContext& dc, int radius, double from, double to) {
    gfx::Point start, end;
    if (!LocateDegrees(radius, from, start) || !LocateDegrees(radius, to, end))
        return;
    if (clockwise_)
        std::swap(start, end);
    dc.Pie(Square(radius), start, end);
}

void PolarPainter::DrawArc(gfx::DrawContext& dc, int radius, double from, double to) {
    gfx::Point start, end;
    if (!LocateDegrees(radius, from, start) || !LocateDegrees(radius, to, end))
        return;
    // This also drops an arc so short that both ends round to the same pixel.
    if (start == end)
        return;  // a full circle's end points coincide: nothing, as the arc call would do
    // The order of the arguments sets the way round: from 30 to 60 runs counter-clockwise when
    // clockwise_ is off, and 60 to 30 runs clockwise. Setting clockwise_ reverses both.
    const gfx::ArcDirection dir = (from < to) == clockwise_ ? gfx::ArcDirection::Clockwise
                                                            : gfx::ArcDirection::CounterClockwise;
    const gfx::ArcDirection previous = dc.SetArcDirection(dir);
    dc.Arc(Square(radius), start, end);
    dc.SetArcDirection(previous);
}

void PolarPainter::DrawArcArrow(gfx::DrawContext& dc, int radius, double centre_angle, double sweep,
                                bool flag) {
    // The helper takes a start angle and a sweep: a centre of 90 with a sweep of 40 starts at 70.
    // The flag decides which of the two ends gets the arrowhead.
    utils::draw_arc_arrows(dc, utils::current_pen_color(dc), 1.0f, Square(radius),
                           float(centre_angle - sweep / 2), float(sweep), flag ? 4.0f : 0.0f,
                           flag ? 0.0f : 4.0f);
}

void PolarPainter::DrawCircle(gfx::DrawContext& dc, int radius) {
    dc.Ellipse(Square(radius));
}

void PolarPainter::DrawCircleOutline(gfx::DrawContext& dc, int radius, float width) {
    utils::draw_circle(dc, utils::current_pen_color(dc), width, centre_, radius, false);
}

void PolarPainter::DrawTitle(gfx::DrawContext& dc, std::wstring_view text) {
    const unsigned previous = dc.SetTextAlign(gfx::TA_BOTTOM | gfx::TA_CENTER);
    dc.TextOut(centre_.x, centre_.y - outerRadius_ - margin_, text);
    dc.SetTextAlign(previous);
}

void PolarPainter::DrawSymbol(gfx::DrawContext& dc, int radius, double angle,
                              const gfx::VectorPicture* picture, int half_size) {
    gfx::Point p;
    if (!LocateDegrees(radius, angle, p))
        return;
    const gfx::Rect square(p.x - half_size, p.y - half_size, p.x + half_size, p.y + half_size);
    // Without a usable picture a plain ellipse takes its place, so the position is still marked.
    if (picture != nullptr && !picture->IsEmpty()) {
        picture->Draw(dc, square);
    } else {
        dc.Ellipse(square);
    }
    lastLabelRect_ = square;
}

void PolarPainter::DrawSectorSymbol(gfx::DrawContext& dc, int radius, int sector,
                                    const gfx::VectorPicture* picture, int half_size) {
    // Sectors count from 1, matching DrawSectorNumbers: with 8 sectors, sector 3 lies at 90
    // degrees.
    DrawSymbol(dc, radius, (sector - 1) * sectorAngle_, picture, half_size);
}

void PolarPainter::DrawRadialArrow(gfx::DrawContext& dc, int radius, int length, double angle,
                                   gfx::Rect& out) {
    gfx::Point tail, tip, reach;
    // All three points are needed before anything is painted; if one fails, out keeps the caller's
    // value.
    if (!LocateDegrees(double(radius) + length / 2, angle, tail) ||
        !LocateDegrees(radius, angle, tip) || !LocateDegrees(double(radius) + length, angle, reach))
        return;
    utils::draw_arrow_line(dc, utils::current_pen_color(dc), 1.0f, tail, tip, float(length / 2),
                           0.0f);
    // The reported box encloses a triangle as long and as wide as length, more than the arrow
    // itself covers. At angle 0 with a radius of 100 and a length of 20, its corners relative to
    // the centre are (100, 0), (120, 10) and (120, -10).
    const gfx::Point v = reach - tip;
    const gfx::Point half_normal{-v.y / 2, v.x / 2};
    out = utils::bounding_rect({tip, reach + half_normal, reach - half_normal});
}

void PolarPainter::DrawRadialTick(gfx::DrawContext& dc, int radius, double angle, int half_length) {
    gfx::Point from, to;
    if (!LocateDegrees(double(radius) + half_length, angle, from) ||
        !LocateDegrees(double(radius) - half_length, angle, to))
        return;
    dc.MoveTo(from);
    dc.LineTo(to);
}

void PolarPainter::DrawCross(gfx::DrawContext& dc, int radius, double angle, int half_size) {
    gfx::Point p;
    if (!LocateDegrees(radius, angle, p))
        return;
    const int s = half_size;
    // The red pen replaces the caller's, which is held here and handed back after the strokes;
    // later drawing with the current pen depends on that.
    gfx::PenPtr previous =
        dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 2, gfx::Colour(255, 0, 0)));
    dc.MoveTo(p.x - s, p.y - s);
    dc.LineTo(p.x + s, p.y + s);
    dc.MoveTo(p.x + s, p.y - s);
    dc.LineTo(p.x - s, p.y + s);
    dc.SelectPen(std::move(previous));
}

void PolarPainter::DrawRotation(gfx::DrawContext& dc, int radius, int kind) {
    // Other kinds draw neither the arc nor its label.
    if (kind != 0 && kind != 1)
        return;
    utils::draw_arc_arrows(dc, utils::current_pen_color(dc), 1.0f, Square(radius), 60.0f, 60.0f,
                           kind == 0 ? 4.0f : 0.0f, kind == 1 ? 4.0f : 0.0f);
    const std::wstring text = utils::ui_texts::rotation_label();
    const gfx::Size size = measure_text(dc, text);
    const int left = centre_.x - size.cx / 2, top = centre_.y + radius;
    const gfx::BkMode previous = dc.SetBkMode(gfx::BkMode::Transparent);
    dc.DrawText(text, gfx::Rect(left, top, left + size.cx, top + size.cy),
                gfx::DT_CENTER | gfx::DT_SINGLELINE);
    dc.SetBkMode(previous);
}

void PolarPainter::DrawRotationArrow(gfx::DrawContext& dc, bool flag) {
    // The distance from the bounds' top to the plot's top is added to the ring's radius, less 6
    // pixels. With an outer radius of 100 and a gap of 30 this gives 124.
    const int radius = outerRadius_ + (plotRect_.top - bounds_.top) - 6;
    utils::draw_arc_arrows(dc, skin_.axisColour, 2.0f, Square(radius), -100.0f, 20.0f,
                           flag ? 4.0f : 0.0f, flag ? 0.0f : 4.0f);
}

void PolarPainter::DrawLabelInside(gfx::DrawContext& dc, int radius, double angle,
                                   std::wstring_view text) {
    const gfx::Size size = measure_text(dc, text);
    gfx::Point p;
    // Moving the centre inwards by half the diagonal keeps the text within the circle at whatever
    // angle. A box of 24 by 10 on a radius of 100 is centred at 87.
    if (!LocateDegrees(double(radius) - half_diagonal(size), angle, p))
        return;
    lastLabelRect_ = BoxAt(p, size);
    dc.DrawText(text, lastLabelRect_, kCentredLine);
}

void PolarPainter::DrawLabelAt(gfx::DrawContext& dc, int radius, double angle,
                               std::wstring_view text) {
    const gfx::Size size = measure_text(dc, text);
    gfx::Point p;
    // On failure lastLabelRect_ still holds the previous label's box.
    if (!LocateDegrees(radius, angle, p))
        return;
    lastLabelRect_ = BoxAt(p, size);
    dc.DrawText(text, lastLabelRect_, kCentredLine);
}

void PolarPainter::DrawLabelOutside(gfx::DrawContext& dc, int radius, double angle,
                                    std::wstring_view text) {
    const gfx::Size size = measure_text(dc, text);
    gfx::Point p;
    // The mirror case of DrawLabelInside: the same 24 by 10 box is centred at 113 and stays clear
    // of the circle.
    if (!LocateDegrees(double(radius) + half_diagonal(size), angle, p))
        return;
    lastLabelRect_ = BoxAt(p, size);
    dc.DrawText(text, lastLabelRect_, kCentredLine);
}

// The angle is in degrees here, while DrawPointCloud takes radians.
void PolarPainter::DrawVectorMarker(gfx::DrawContext& dc, double magnitude, double angle) {
    if (r6600::is_invalid(magnitude) || r6600::is_invalid(angle) || !(scale_ > 0))
        return;
    gfx::Point p;
    if (!LocateDegrees(magnitude * scale_, angle, p))
        return;
    utils::fill_ellipse(dc, skin_.markerColour, 255, gfx::Rect(p.x - 5, p.y - 5, p.x + 5, p.y + 5));
}

void PolarPainter::DrawComplexMarker(gfx::DrawContext& dc, std::complex<double> value,
                                     gfx::ColorRef colour, uint8_t alpha, int half_size) {
    if (r6600::is_invalid(value.real()) || r6600::is_invalid(value.imag()) || !(scale_ > 0))
        return;
    gfx::Point p;
    // The scaled magnitude can still overflow to infinity; Locate then refuses it and no marker is
    // drawn.
    if (!Locate(std::abs(value) * scale_, std::arg(value), p))
        return;
    const int s = half_size;
    utils::fill_ellipse(dc, colour, alpha, gfx::Rect(p.x - s, p.y - s, p.x + s, p.y + s));
}

void PolarPainter::DrawPointCloud(gfx::DrawContext& dc, const std::vector<double>& magnitudes,
                                  const std::vector<double>& angles) {
    if (!(scale_ > 0) || bounds_.IsEmpty())
        return;
    // The discs are painted at the painter's device points, and only inside the bounds
    // (the picture the cloud is composed in has the bounds' size and place).
    gfx::SavedState saved(dc);
    // Intersecting with the existing clip region narrows it; selecting the bounds alone could let
    // the cloud paint where the caller had clipped.
    const gfx::Region clip = dc.GetClipRegion().Intersect(bounds_);
    dc.SelectClipRgn(&clip);
    gfx::Graphics g(dc);
    // The discs are collected opaque and blended once at the end, so places where many overlap are
    // no darker than a single disc.
    g.BeginGroup();
    // Lists of unequal length are read up to the end of the shorter one.
    const size_t n = std::min(magnitudes.size(), angles.size());
    for (size_t i = 0; i < n; ++i) {
        const double m = magnitudes[i], a = angles[i];
        if (r6600::is_invalid(m) || r6600::is_invalid(a))
            continue;
        // Going through x and y turns a negative magnitude into a positive one on the opposite
        // side: -2 at angle 0 becomes 2 at half a turn. If a square overflows, the radius is
        // infinite and the point is skipped.
        const double x = m * std::cos(a), y = m * std::sin(a);
        gfx::Point p;
        if (!Locate(std::sqrt(x * x + y * y) * scale_, std::atan2(y, x), p))
            continue;
        g.FillEllipse(kCloudColour, gfx::RectF{float(p.x - 3), float(p.y - 3), 6.0f, 6.0f});
    }
    g.EndGroup(kCloudAlpha);
}
