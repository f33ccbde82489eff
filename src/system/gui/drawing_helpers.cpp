/*
 * Draws text, lines and shapes on a context supplied by the caller, in two ways. Plain calls use
 * the pen, brush or font already selected there; anti-aliased calls build a short-lived Graphics
 * over the context and take their colour through to_argb or an Argb value. Text beside a point is
 * done in two steps, first a rectangle computed from the measured size, then the drawing, so the
 * placement can also be had without drawing. No state is kept between calls.
 */
#include "system/gui/drawing_helpers.h"

#include <cfloat>
#include <cmath>

#include "system/gui/round_clamped.h"
#include "system/gui/text_measure.h"

namespace utils {

namespace {

gfx::RectF to_rectf(const gfx::Rect& r) {
    return {float(r.left), float(r.top), float(r.Width()), float(r.Height())};
}

gfx::PointF to_pointf(gfx::Point p) {
    return {float(p.x), float(p.y)};
}

}  // namespace

bool is_invalid_float(float value) {
    // Positive infinity counts as missing too, while NaN compares false and does not.
    return value >= FLT_MAX;
}

float normalize_angle_360(float angle) {
    // The missing value has to leave before the remainder is taken, which would turn it into an
    // ordinary angle that callers could no longer recognise.
    if (is_invalid_float(angle) || (angle >= 0.0f && angle < 360.0f))
        return angle;
    // fmod keeps the sign of its argument: -450 gives -90, which the correction below turns into
    // 270.
    angle = std::fmod(angle, 360.0f);
    if (angle >= 360.0f) {
        angle -= 360.0f;
    } else if (angle < 0.0f) {
        angle += 360.0f;
    }
    return angle;
}

void draw_text_around_point(gfx::DrawContext& dc, std::wstring_view text, gfx::Point anchor,
                            float angle) {
    // The size is measured in the font selected now, so the caller selects the font before this
    // call.
    const gfx::Rect r = text_rect_around_point(measure_text(dc, text), anchor, angle);
    dc.DrawText(text, r, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}

gfx::Rect text_rect_around_point(gfx::Size size, gfx::Point anchor, float angle) {
    const double w = size.cx, h = size.cy;
    gfx::Rect r = gfx::Rect::FromSize(anchor, size);
    float a = normalize_angle_360(angle);
    // Moves 315 to 360 down to -45 to 0, so the sector around zero is one unbroken range: 350
    // becomes -10.
    if (a >= 315.0f)
        a -= 360.0f;
    // The missing value and NaN fall outside every sector and leave the text unshifted.
    int dx = 0, dy = 0;
    const double ad = a;
    // Text on the left. With h = 20, dy is -20 at -45 degrees, -10 at 0 and would reach 0 at 45.
    // Neighbouring sectors give the same offset at their shared boundary, so the text does not
    // jump as the angle changes.
    if (ad >= -45.0 && ad < 45.0) {
        dx = -size.cx;
        dy = RoundClamped(h * ad / 90.0 - h / 2.0);
    } else if (ad >= 45.0 && ad < 135.0) {
        // Text below, its top edge at the anchor. With w = 60, dx runs from -60 at 45 degrees
        // through -30 at 90 towards 0 at 135.
        dx = RoundClamped(w * ad / 90.0 - 1.5 * w);
    } else if (ad >= 135.0 && ad < 225.0) {
        // Text on the right, its left edge at the anchor. The slope is reversed: with h = 20, dy
        // runs from 0 at 135 degrees through -10 at 180 towards -20 at 225.
        dy = RoundClamped(1.5 * h - h * ad / 90.0);
    } else if (ad >= 225.0 && ad < 315.0) {
        // Text above. With w = 60, dx runs from 0 at 225 degrees through -30 at 270 towards -60 at
        // 315, where the first sector takes over.
        dx = RoundClamped(2.5 * w - w * ad / 90.0);
        dy = -size.cy;
    }
    return r.Offset(dx, dy);
}

gfx::ColorRef pen_color(const gfx::Pen& pen) {
    return pen.IsNull() ? 0 : pen.GetColour().ToColorRef();
}

gfx::ColorRef current_pen_color(const gfx::DrawContext& dc) {
    const gfx::PenPtr& pen = dc.GetPen();
    // Black stands both for a context without a pen pointer and for a null pen.
    return pen ? pen_color(*pen) : 0;
}

void draw_thick_hline(gfx::DrawContext& dc, int x1, int y1, int x2, int y2, int n) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    // n = 2 gives shifts of 0, 1 and 2 pixels each way, five lines in all; n of 0 or less leaves
    // the middle line alone. The shift is in y, so it thickens flat lines, while a vertical one
    // would only get longer.
    for (int i = 1; i <= n; ++i) {
        dc.MoveTo(x1, y1 - i);
        dc.LineTo(x2, y2 - i);
        dc.MoveTo(x1, y1 + i);
        dc.LineTo(x2, y2 + i);
    }
}

void draw_thick_vline(gfx::DrawContext& dc, int x1, int y1, int x2, int y2, int n) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    // The counterpart for upright lines: shifting in x widens them, but would only lengthen a
    // horizontal one.
    for (int i = 1; i <= n; ++i) {
        dc.MoveTo(x1 - i, y1);
        dc.LineTo(x2 - i, y2);
        dc.MoveTo(x1 + i, y1);
        dc.LineTo(x2 + i, y2);
    }
}

void fill_clip_box(gfx::DrawContext& dc, const gfx::BrushPtr& brush) {
    // The previous brush is held here during the fill so that it can be put back afterwards.
    gfx::BrushPtr previous = dc.SelectBrush(brush);
    dc.PatBlt(dc.GetClipBox());
    dc.SelectBrush(std::move(previous));
}

uint32_t gdiplus_color(gfx::ColorRef colour, uint8_t alpha) {
    return to_argb(colour, alpha).Value();
}

gfx::Argb to_argb(gfx::ColorRef colour, uint8_t alpha) {
    return gfx::Argb(gfx::Colour::FromColorRef(colour), alpha);
}

void draw_arc(gfx::DrawContext& dc, gfx::ColorRef colour, float width, const gfx::Rect& r,
              float start_deg, float sweep_deg) {
    gfx::Graphics g(dc);
    // The last angle is a sweep, not an end angle: start 270 with sweep 90 runs from the top to
    // three o'clock.
    g.DrawArc(gfx::AaPen(to_argb(colour), width), to_rectf(r), start_deg, sweep_deg);
}

void draw_arc_arrows(gfx::DrawContext& dc, gfx::ColorRef colour, float width, const gfx::Rect& r,
                     float start_deg, float sweep_deg, float end_cap, float start_cap) {
    gfx::AaPen pen(to_argb(colour), width);
    // One number sets both dimensions of a head. Caps scale with the pen, so a cap of 4 on a pen 2
    // wide is 8 pixels.
    pen.endCap = {end_cap, end_cap};
    pen.startCap = {start_cap, start_cap};
    gfx::Graphics g(dc);
    g.DrawArc(pen, to_rectf(r), start_deg, sweep_deg);
}

void draw_circle(gfx::DrawContext& dc, gfx::ColorRef colour, float width, gfx::Point centre,
                 int radius, bool dashed) {
    // Centre (50, 40) with radius 10 gives the box at (40, 30) with sides of 20.
    const gfx::RectF r{float(centre.x - radius), float(centre.y - radius), 2.0f * float(radius),
                       2.0f * float(radius)};
    gfx::Graphics g(dc);
    g.DrawEllipse(gfx::AaPen(to_argb(colour), width, dashed), r);
}

void draw_ellipse(gfx::DrawContext& dc, gfx::ColorRef colour, const gfx::Rect& r) {
    gfx::Graphics g(dc);
    g.DrawEllipse(gfx::AaPen(to_argb(colour), 1.0f), to_rectf(r));
}

void draw_check_mark(gfx::DrawContext& dc, const gfx::Rect& r) {
    const int cx = (r.left + r.right) / 2;
    const int half = (r.right - r.left) / 2;
    // For a rectangle from (0, 0) to (20, 20) the low point is (10, 15) and the tips are (0, 5)
    // and (20, 5). Only the width sets the size; the height merely centres the mark, so in a flat
    // rectangle it reaches past the edges.
    const int y0 = (r.top + r.bottom) / 2 + (r.right - r.left) / 4;
    const gfx::AaPen pen(gfx::Argb(dc.GetTextColor()), 1.0f);
    gfx::Graphics g(dc);
    g.DrawLine(pen, {float(cx), float(y0)}, {float(cx - half), float(y0 - half)});
    g.DrawLine(pen, {float(cx), float(y0)}, {float(cx + half), float(y0 - half)});
}

void fill_ellipse(gfx::DrawContext& dc, gfx::ColorRef colour, uint8_t alpha, const gfx::Rect& r) {
    gfx::Graphics g(dc);
    g.FillEllipse(to_argb(colour, alpha), to_rectf(r));
}

void draw_line_with_pen(gfx::DrawContext& dc, const gfx::AaPen& pen, gfx::Point from,
                        gfx::Point to) {
    gfx::Graphics g(dc);
    g.DrawLine(pen, to_pointf(from), to_pointf(to));
}

void draw_dashed_line(gfx::DrawContext& dc, gfx::ColorRef colour, uint8_t alpha, float width,
                      gfx::Point from, gfx::Point to) {
    // The final true selects the dashed pen; apart from that this is the same as draw_line.
    draw_line_with_pen(dc, gfx::AaPen(to_argb(colour, alpha), width, true), from, to);
}

void draw_line(gfx::DrawContext& dc, gfx::ColorRef colour, uint8_t alpha, float width,
               gfx::Point from, gfx::Point to) {
    draw_line_with_pen(dc, gfx::AaPen(to_argb(colour, alpha), width), from, to);
}

void draw_arrow_line(gfx::DrawContext& dc, gfx::ColorRef colour, float width, gfx::Point from,
                     gfx::Point to, float end_cap, float start_cap) {
    gfx::AaPen pen(to_argb(colour), width);
    pen.endCap = {end_cap, end_cap};
    pen.startCap = {start_cap, start_cap};
    // The direction matters: the end cap sits at "to", so swapping the points turns the arrow
    // round.
    draw_line_with_pen(dc, pen, from, to);
}

GdiplusRect to_gdiplus_rect(const gfx::Rect& r) {
    return {r.left, r.top, r.Width(), r.Height()};
}

void draw_round_rect(gfx::DrawContext* dc, const gfx::Rect& r, gfx::ColorRef colour, uint8_t radius,
                     float width) {
    if (dc == nullptr)
        return;
    const float left = float(r.left), top = float(r.top), right = float(r.right),
                bottom = float(r.bottom), rad = float(radius), d = 2.0f * rad;
    gfx::Path path;
    // The pieces run clockwise from the top side, each starting where the last one ended, so their
    // order must be kept. With left 0, right 100 and radius 10 the top side runs from 10 to 90 and
    // the first corner box starts at x = 80. The radius is not limited here; up to half the
    // shorter side the straight parts keep their direction.
    path.AddLine({left + rad, top}, {right - rad, top});
    path.AddArc({right - d, top, d, d}, 270.0f, 90.0f);
    path.AddLine({right, top + rad}, {right, bottom - rad});
    path.AddArc({right - d, bottom - d, d, d}, 0.0f, 90.0f);
    path.AddLine({right - rad, bottom}, {left + rad, bottom});
    path.AddArc({left, bottom - d, d, d}, 90.0f, 90.0f);
    path.AddLine({left, bottom - rad}, {left, top + rad});
    path.AddArc({left, top, d, d}, 180.0f, 90.0f);
    // Closing joins the last arc to the first line, so the outline has no loose ends there.
    path.CloseFigure();
    gfx::Graphics g(*dc);
    g.DrawPath(gfx::AaPen(to_argb(colour), width), path);
}

}  // namespace utils
