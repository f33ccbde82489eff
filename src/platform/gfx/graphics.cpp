/*
 * Turns line, arc, ellipse and path requests into Cairo paths, then strokes or fills them in the
 * colour given. Each drawing method works on the Cairo context of its DrawContext, draws nothing
 * when there is none, and changes drawing settings between a save and a restore. Path only records
 * elements; build_path replays them when DrawPath or FillPath runs, and the ellipse methods take
 * the same route. Half a pixel is added just as coordinates enter the Cairo path, so everything
 * before that stays in integer-centred coordinates. The group methods share a counter that pairs
 * pushes with pops.
 */
#include "platform/gfx/graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/draw_context.h"

namespace gfx {

namespace {

// Radians per degree: 90 * kDegree is about 1.5708.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

bool finite(PointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
bool finite(const RectF& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

void set_argb(cairo_t* c, Argb a) {
    cairo_set_source_rgba(c, a.r / 255.0, a.g / 255.0, a.b / 255.0, a.a / 255.0);
}

// GDI+ puts pixel centres on integers; Cairo's pixel i spans [i, i + 1].
constexpr double kCentre = 0.5;

// Adds an elliptical arc (degrees, clockwise on screen) to the path, joined to what is
// there.
void arc_path(cairo_t* c, const RectF& r, float start, float sweep) {
    const double rx = r.width / 2.0, ry = r.height / 2.0;
    // The negated tests reject NaN as well as zero and negative radii. A zero radius must not
    // reach cairo_scale, which would put the context into an error state that cairo_restore does
    // not clear.
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(start) || !std::isfinite(sweep))
        return;
    // A sweep beyond a full turn draws the full ellipse.
    sweep = std::clamp(sweep, -360.0f, 360.0f);
    const double cx = r.x + rx + kCentre, cy = r.y + ry + kCentre;
    const double a0 = start * kDegree, a1 = (start + sweep) * kDegree;
    // Only the path is built under the scaled matrix. Restoring before the stroke keeps the line
    // equally wide all round, and the path itself survives cairo_restore.
    cairo_save(c);
    cairo_translate(c, cx, cy);
    cairo_scale(c, rx, ry);
    // cairo_arc raises an end angle that lies below the start by full turns, so a negative sweep
    // needs the other call: from 0 by -90 it would otherwise run 270 degrees clockwise.
    if (sweep >= 0) {
        cairo_arc(c, 0, 0, 1, a0, a1);
    } else {
        cairo_arc_negative(c, 0, 0, 1, a0, a1);
    }
    cairo_restore(c);
}

// Filled arrow head with its tip at `tip`, pointing away from `from`.
void arrow_head(cairo_t* c, PointF from, PointF tip, const AaPen& pen, const ArrowCap& cap) {
    const double dx = tip.x - from.x, dy = tip.y - from.y;
    const double len = std::hypot(dx, dy);
    // Coinciding points give no direction, so no head is drawn.
    if (!(len > 0))
        return;
    const double ux = dx / len, uy = dy / len;
    // With tip (10, 0), from (0, 0), pen width 2 and a cap 3 wide and 4 high, h is 8 and half is
    // 3. The base centre is then (2.5, 0.5) and the corners are (2.5, 3.5) and (2.5, -2.5).
    const double h = cap.height * pen.width, half = cap.width * pen.width / 2.0;
    const double bx = tip.x - ux * h + kCentre, by = tip.y - uy * h + kCentre;
    cairo_move_to(c, tip.x + kCentre, tip.y + kCentre);
    cairo_line_to(c, bx - uy * half, by + ux * half);
    cairo_line_to(c, bx + uy * half, by - ux * half);
    cairo_close_path(c);
    cairo_fill(c);
}

// The point at distance d from `tip` back towards `from`.
PointF pulled_back(PointF from, PointF tip, double d) {
    const double dx = tip.x - from.x, dy = tip.y - from.y;
    const double len = std::hypot(dx, dy);
    // A segment no longer than d collapses to `from`, so the result never passes the other end.
    // Otherwise from (0, 0), tip (10, 0) and d = 3 give (7, 0).
    if (!(len > d) || !(len > 0))
        return from;
    return {float(tip.x - dx / len * d), float(tip.y - dy / len * d)};
}

// Strokes the current path and leaves it empty. Every setting the stroke depends on is set here,
// but the caller must save and restore around it.
void stroke_with(cairo_t* c, const AaPen& pen) {
    if (!(pen.width > 0) || !std::isfinite(pen.width)) {
        // The path is not part of what cairo_save keeps, so an unused one has to be dropped here
        // or it would join the next drawing.
        cairo_new_path(c);
        return;
    }
    cairo_set_line_width(c, pen.width);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_MITER);
    if (pen.dashed) {
        const double dash[2] = {4.0 * pen.width, 4.0 * pen.width};
        cairo_set_dash(c, dash, 2, 0);
    } else {
        // Clears any dash pattern the context already had.
        cairo_set_dash(c, nullptr, 0, 0);
    }
    set_argb(c, pen.colour);
    cairo_stroke(c);
}

}  // namespace

void Path::AddLine(PointF a, PointF b) {
    elements_.push_back({Element::Line, a, b, {}, 0, 0});
}

void Path::AddLines(std::span<const PointF> points) {
    // n points give n - 1 lines. Writing i + 1 < size() instead of i < size() - 1 avoids unsigned
    // wrap-around for an empty span.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        AddLine(points[i], points[i + 1]);
}

void Path::AddArc(const RectF& r, float start_deg, float sweep_deg) {
    elements_.push_back({Element::Arc, {}, {}, r, start_deg, sweep_deg});
}

void Path::CloseFigure() {
    elements_.push_back({Element::Close, {}, {}, {}, 0, 0});
}

namespace {

// Appends the elements to the context's path. `open` tells whether a figure is under way: if so, a
// line is joined to it, even when its first point lies elsewhere; if not, the line starts a new
// figure.
void build_path(cairo_t* c, const Path& path) {
    bool open = false;
    for (const Path::Element& e : path.Elements()) {
        switch (e.kind) {
            case Path::Element::Line:
                // A non-finite piece is left out by itself, and the next piece joins what came
                // before it.
                if (!finite(e.a) || !finite(e.b))
                    break;
                if (open) {
                    cairo_line_to(c, e.a.x + kCentre, e.a.y + kCentre);
                } else {
                    cairo_move_to(c, e.a.x + kCentre, e.a.y + kCentre);
                    open = true;
                }
                cairo_line_to(c, e.b.x + kCentre, e.b.y + kCentre);
                break;
            case Path::Element::Arc:
                if (!finite(e.rect))
                    break;
                // cairo_arc joins the arc to the current point with a line, as a path of
                // connected pieces should.
                arc_path(c, e.rect, e.start, e.sweep);
                open = true;
                break;
            case Path::Element::Close:
                if (open)
                    cairo_close_path(c);
                open = false;
                // cairo_close_path leaves the current point at the figure's start. Without this
                // call an arc that follows would be tied to that point by a stray line.
                cairo_new_sub_path(c);
                break;
        }
    }
}

}  // namespace

Graphics::Graphics(DrawContext& dc) : dc_(dc) {}

Graphics::~Graphics() {
    while (groups_ > 0)
        EndGroup(255);
}

void Graphics::DrawLine(const AaPen& pen, PointF a, PointF b) {
    const PointF pts[2] = {a, b};
    DrawLines(pen, pts);
}

void Graphics::DrawLines(const AaPen& pen, std::span<const PointF> points) {
    cairo_t* c = dc_.Cairo();
    if (!c || points.size() < 2)
        return;
    // One bad point drops the whole polyline, unlike a path, which loses just the bad piece.
    for (const PointF& p : points) {
        if (!finite(p))
            return;
    }
    cairo_save(c);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
    PointF first = points[0], last = points.back();
    // Arrow caps sit on the line's ends; the line stops at their base.
    if (pen.startCap.height > 0)
        first = pulled_back(points[1], points[0], pen.startCap.height * pen.width);
    if (pen.endCap.height > 0)
        last = pulled_back(points[points.size() - 2], points.back(), pen.endCap.height * pen.width);
    cairo_move_to(c, first.x + kCentre, first.y + kCentre);
    // The inner points only; the two ends may have been moved back and are added separately.
    for (size_t i = 1; i + 1 < points.size(); ++i)
        cairo_line_to(c, points[i].x + kCentre, points[i].y + kCentre);
    cairo_line_to(c, last.x + kCentre, last.y + kCentre);
    stroke_with(c, pen);
    cairo_set_dash(c, nullptr, 0, 0);
    set_argb(c, pen.colour);
    if (pen.startCap.height > 0 && pen.startCap.width > 0)
        arrow_head(c, points[1], points[0], pen, pen.startCap);
    if (pen.endCap.height > 0 && pen.endCap.width > 0)
        arrow_head(c, points[points.size() - 2], points.back(), pen, pen.endCap);
    cairo_restore(c);
}

void Graphics::DrawArc(const AaPen& pen, const RectF& r, float start_deg, float sweep_deg) {
    cairo_t* c = dc_.Cairo();
    if (!c || !finite(r))
        return;
    cairo_save(c);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
    arc_path(c, r, start_deg, sweep_deg);
    // The stroke covers the full sweep, so the caps lie over its ends instead of shortening it as
    // DrawLines does.
    stroke_with(c, pen);
    // Arrow caps at the arc's ends, pointing along its tangent.
    const double rx = r.width / 2.0, ry = r.height / 2.0;
    if (rx > 0 && ry > 0 && std::isfinite(start_deg) && std::isfinite(sweep_deg)) {
        const double cx = r.x + rx, cy = r.y + ry;
        const double dir = sweep_deg >= 0 ? 1.0 : -1.0;
        auto cap_at = [&](double deg, double towards, const ArrowCap& cap) {
            if (!(cap.height > 0 && cap.width > 0))
                return;
            const double a = deg * kDegree;
            // For the rectangle (0, 0, 20, 10), start 0 and sweep 90, the end tip is (10, 10) and
            // `from` is (20, 10), so the head points left. At the start the direction is reversed,
            // so that head points away from the arc.
            const PointF tip{float(cx + rx * std::cos(a)), float(cy + ry * std::sin(a))};
            // The tangent direction the arc arrives from.
            const PointF from{float(tip.x - towards * -rx * std::sin(a)),
                              float(tip.y - towards * ry * std::cos(a))};
            set_argb(c, pen.colour);
            arrow_head(c, from, tip, pen, cap);
        };
        cap_at(start_deg + sweep_deg, dir, pen.endCap);
        cap_at(start_deg, -dir, pen.startCap);
    }
    cairo_restore(c);
}

void Graphics::DrawEllipse(const AaPen& pen, const RectF& r) {
    Path p;
    p.AddArc(r, 0, 360);
    // Closing joins the two ends, so the outline has no seam at three o'clock.
    p.CloseFigure();
    DrawPath(pen, p);
}

void Graphics::FillEllipse(Argb colour, const RectF& r) {
    Path p;
    p.AddArc(r, 0, 360);
    p.CloseFigure();
    FillPath(colour, p);
}

// Strokes the whole path at once. The pen's arrow caps are not used here.
void Graphics::DrawPath(const AaPen& pen, const Path& path) {
    cairo_t* c = dc_.Cairo();
    if (!c)
        return;
    cairo_save(c);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
    build_path(c, path);
    stroke_with(c, pen);
    cairo_restore(c);
}

void Graphics::FillPath(Argb colour, const Path& path) {
    cairo_t* c = dc_.Cairo();
    if (!c)
        return;
    cairo_save(c);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
    // Areas covered twice stay empty, so one ellipse inside another fills as a ring.
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
    build_path(c, path);
    set_argb(c, colour);
    cairo_fill(c);
    cairo_restore(c);
}

void Graphics::BeginGroup() {
    cairo_t* c = dc_.Cairo();
    if (!c)
        return;
    cairo_push_group(c);
    // Counted only after a real push, so that EndGroup never pops a group this object did not
    // open.
    ++groups_;
}

void Graphics::EndGroup(uint8_t alpha) {
    if (groups_ == 0)
        return;
    cairo_t* c = dc_.Cairo();
    if (!c)
        return;
    --groups_;
    // The popped group stays the context's source afterwards; the drawing methods here set their
    // own colour before each stroke or fill. An alpha of 128 paints at about 0.5.
    cairo_pop_group_to_source(c);
    cairo_paint_with_alpha(c, alpha / 255.0);
}

}  // namespace gfx
