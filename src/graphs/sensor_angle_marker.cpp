/*
 * Lays a text label out in a square box just inside a circle around the plot centre, and draws it
 * with a ring and two opposite arrow arcs towards a second marker. Layout turns the stored angle,
 * text and circle into the box that drawing and the arcs read. Setting the angle or the text runs
 * it again with the stored circle, so the calls may come in either order, but the real circle must
 * be known before drawing.
 */
#include "graphs/sensor_angle_marker.h"

#include <algorithm>
#include <cmath>

#include "graphs/plot_style.h"
#include "platform/gfx/brush.h"
#include "system/gui/angle_helpers.h"
#include "system/gui/drawing_helpers.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr float kArcWidth = 2.0f;
constexpr float kArrowSize = 6.0f;
constexpr float kLongestArc = 30.0f;

const gfx::FontPtr& marker_font() {
    return drawing_style().Fonts[size_t(style::FontLabel)];
}

// Keeps the context's text colour, font, pen and brush and selects them again at the end.
class DcStateGuard {
  public:
    explicit DcStateGuard(gfx::DrawContext& dc)
        : dc_(dc), colour_(dc.GetTextColor()), font_(dc.GetFont()), pen_(dc.GetPen()),
          brush_(dc.GetBrush()) {}
    // Runs on every way out of the drawing scope, so the caller gets its context back even after
    // an exception.
    ~DcStateGuard() {
        dc_.SetTextColor(colour_);
        dc_.SelectFont(font_);
        dc_.SelectPen(pen_);
        dc_.SelectBrush(brush_);
    }
    DcStateGuard(const DcStateGuard&) = delete;
    DcStateGuard& operator=(const DcStateGuard&) = delete;

  private:
    gfx::DrawContext& dc_;
    gfx::Colour colour_;
    gfx::FontPtr font_;
    gfx::PenPtr pen_;
    gfx::BrushPtr brush_;
};

}  // namespace

void SensorAngleMarker::Set(float angleDeg, std::wstring text, gfx::Colour colour,
                            gfx::PenPtr pen) {
    angle_ = angleDeg;
    text_ = std::move(text);
    colour_ = colour;
    pen_ = std::move(pen);
    Layout(radius_, centreX_, centreY_);
}

void SensorAngleMarker::SetAngle(float angleDeg) {
    // Saves measuring the text again. A NaN never equals itself, so it is laid out at each call.
    if (angleDeg == angle_)
        return;
    angle_ = angleDeg;
    Layout(radius_, centreX_, centreY_);
}

void SensorAngleMarker::Layout(int32_t radius, int32_t centreX, int32_t centreY) {
    radius_ = radius;
    centreX_ = centreX;
    centreY_ = centreY;
    gfx::DrawContext screen;
    if (marker_font())
        screen.SelectFont(marker_font());
    const gfx::Size extent = screen.GetTextExtent(text_);
    // The larger extent makes the box square, so the ring is a circle; text of 14 by 16 pixels
    // gives d = 18.
    const int32_t d = std::max(extent.cx, extent.cy) + 2;
    // A probe without a mounting angle (stored as the largest float, or not a number) sits
    // at the top rather than at a meaningless place.
    const double a = std::isfinite(angle_) && std::fabs(angle_) < 1e30 ? angle_ * kDegToRad : 0.0;
    // Pulls the box centre in by half a box and one pixel. With radius 100, d = 18 and 90 degrees
    // it lies 90 right of the centre, and the box spans 81 to 99.
    const double r1 = double(radius - (d / 2 + 1));
    anchor_ = {centreX + int32_t(std::trunc(r1 * std::sin(a))),
               centreY - int32_t(std::trunc(r1 * std::cos(a)))};
    box_.left = anchor_.x - d / 2;
    box_.top = anchor_.y - d / 2;
    // Built from the left edge rather than from the anchor, so an odd d keeps its full width.
    box_.right = box_.left + d;
    box_.bottom = box_.top + d;
}

void SensorAngleMarker::Draw(gfx::DrawContext& dc) const {
    DcStateGuard keep(dc);
    dc.SetTextColor(colour_);
    if (marker_font())
        dc.SelectFont(marker_font());
    if (pen_)
        dc.SelectPen(pen_);
    // The ring is drawn after the text; a filling brush would cover it.
    dc.SelectBrush(gfx::Brush::Null());
    dc.DrawText(text_, box_, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    dc.Ellipse(box_);
}

SensorAngleMarker::ArrowArcs SensorAngleMarker::ArcsTo(const SensorAngleMarker& other) const {
    ArrowArcs arcs;
    // The arcs run through the middle of the label boxes, half a box inside the circle.
    const int32_t r2 = radius_ - (box_.right - box_.left) / 2;
    arcs.square = gfx::Rect(centreX_ - r2, centreY_ - r2, centreX_ + r2, centreY_ + r2);
    const double delta = double(other.angle_) - double(angle_);
    const double middle = double(angle_) + delta * 0.5;
    const int s = utils::rotation_sign(angle_, other.angle_);
    // Leaves 5 degrees of the gap free and caps the arc at 30. For angles 0 and 90 with a positive
    // sign, the sweep is 30 around 45 degrees.
    const double sweep = s * std::min(std::fabs(delta) - 5.0, double(kLongestArc));
    arcs.sweep = float(sweep);
    // Taking off 90 turns an angle from the top into one from the x axis: the example starts at 45
    // - 15 - 90 = -60, and its opposite arc at 120.
    arcs.firstStart = float(middle - sweep * 0.5 - 90.0);
    arcs.secondStart = float(middle + 180.0 - sweep * 0.5 - 90.0);
    return arcs;
}

void SensorAngleMarker::DrawArcsTo(gfx::DrawContext& dc, const SensorAngleMarker& other) const {
    const ArrowArcs arcs = ArcsTo(other);
    const gfx::ColorRef colour = plot::text_selected_colour().ToColorRef();
    utils::draw_arc_arrows(dc, colour, kArcWidth, arcs.square, arcs.firstStart, arcs.sweep, kArrowSize,
                    0.0f);
    utils::draw_arc_arrows(dc, colour, kArcWidth, arcs.square, arcs.secondStart, arcs.sweep, kArrowSize,
                    0.0f);
}
