/*
 * Draws the ringed labels of two shaft probes around an orbit plot and converts their gap values
 * into a shaft position through OrbitConverter. One pair of sensor angles feeds both the labels
 * and the geometry, so the picture and the computed centre agree. Label settings and placement may
 * come in either order, because each recomputes the position from the stored values. The geometry
 * must get its angles before a centre is asked for; until then its stored sine is 0 and it reports
 * invalid.
 */
#include "graphs/sensor_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphs/plot_style.h"
#include "graphs/signal_window.h"
#include "storage/data_buffer.h"
#include "system/orbit_converter.h"
#include "texts/value_formats.h"

void SensorPicture::Set(float angleDeg, std::wstring label, gfx::Colour colour, gfx::PenPtr pen) {
    angleDeg_ = angleDeg;
    label_ = std::move(label);
    colour_ = colour;
    pen_ = std::move(pen);
    Replace();
}

void SensorPicture::SetAngle(float angleDeg) {
    if (angleDeg == angleDeg_)
        return;
    angleDeg_ = angleDeg;
    Replace();
}

void SensorPicture::Place(int32_t radius, int32_t centreX, int32_t centreY) {
    radius_ = radius;
    centreX_ = centreX;
    centreY_ = centreY;
    Replace();
}

void SensorPicture::Replace() {
    // A probe without a mounting angle (the largest float) sits at the top.
    const double a = std::isfinite(angleDeg_) && std::fabs(angleDeg_) < 1e30
                         ? angleDeg_ * std::numbers::pi / 180.0
                         : 0.0;
    // Sine goes to the right and cosine upwards, hence the minus on the downward pixel axis.
    // Radius 100 at 30 degrees gives 50 right and 87 up.
    position_ = {centreX_ + int32_t(std::lround(radius_ * std::sin(a))),
                 centreY_ - int32_t(std::lround(radius_ * std::cos(a)))};
}

void SensorPicture::Draw(gfx::DrawContext& dc) const {
    // Measured in whatever font the context holds, so the caller selects the label font first.
    const gfx::Size extent = dc.GetTextExtent(label_);
    const int32_t r = std::max(extent.cx, extent.cy) / 2 + 2;
    const gfx::PenPtr oldPen = pen_ ? dc.SelectPen(pen_) : nullptr;
    // Without a fill, the curve under the ring stays visible.
    const gfx::BrushPtr oldBrush = dc.SelectBrush(gfx::Brush::Null());
    dc.Ellipse(gfx::Rect(position_.x - r, position_.y - r, position_.x + r, position_.y + r));
    const gfx::Colour oldColour = dc.SetTextColor(colour_);
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    dc.DrawText(label_,
                gfx::Rect(position_.x - r, position_.y - r, position_.x + r, position_.y + r),
                gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectBrush(oldBrush);
    // oldPen is null when no pen of this label was selected, and then there is nothing to put
    // back.
    if (oldPen)
        dc.SelectPen(oldPen);
}

void SensorPicture::DrawPair(gfx::DrawContext& dc, const SensorPicture& other) const {
    const gfx::PenPtr oldPen = pen_ ? dc.SelectPen(pen_) : nullptr;
    dc.MoveTo(position_);
    dc.LineTo(other.position_);
    if (oldPen)
        dc.SelectPen(oldPen);
}

void ProbeGeometry::Set(double angleA, double angleB) {
    angleA_ = angleA;
    angleB_ = angleB;
    // Only the difference of the angles counts. 90 degrees apart gives a size of 1; 20 and 160
    // degrees both give about 0.34, so nearly opposite probes are rejected like nearly parallel
    // ones.
    det_ = std::sin((angleA - angleB) * std::numbers::pi / 180.0);
}

bool ProbeGeometry::IsValid() const {
    return std::fabs(det_) >= 0.5 - 1e-9;
}

bool ProbeGeometry::Centre(double gapA, double gapB, double& x, double& y) const {
    // Cleared before either test, so a refusal by the converter also leaves zeros.
    x = 0.0;
    y = 0.0;
    if (!IsValid())
        return false;
    OrbitConverter converter;
    if (!converter.Setup(angleA_, angleB_))
        return false;
    converter.ConvertPoint(gapA, gapB, x, y);
    return true;
}

void configure_probe_pictures(const r6600::DataBuffer& buffer,
                              const std::vector<uint8_t>& channelCodes,
                              const std::vector<const ColorSet*>& channelColours,
                              SensorPicture& probeA, SensorPicture& probeB,
                              ProbeGeometry& geometry) {
    // Codes count from 0 and labels from 1: code 3 gives "A4". Without codes the labels are "A1"
    // and "B2".
    const int32_t chA = channelCodes.size() > 0 ? channelCodes[0] : 0;
    const int32_t chB = channelCodes.size() > 1 ? channelCodes[1] : 1;
    const ColorSet& general = plot::signal_general_style();
    // With a single colour set, A uses it and B the general style. The pointers in the list must
    // not be null, as they are dereferenced unchecked.
    const ColorSet& a = channelColours.size() > 0 ? *channelColours[0] : general;
    const ColorSet& b = channelColours.size() > 1 ? *channelColours[1] : general;
    const float angleA = buffer.GetDcSensor(0).positionAngle;
    const float angleB = buffer.GetDcSensor(1).positionAngle;
    probeA.Set(angleA, L"A" + format_int(chA + 1), a.colour, a.pen);
    probeB.Set(angleB, L"B" + format_int(chB + 1), b.colour, b.pen);
    geometry.Set(angleA, angleB);
}

void place_probe_pictures(const SignalWindow& area, SensorPicture& probeA, SensorPicture& probeB) {
    const gfx::Rect& p = area.plotRect;
    // A plot of 400 by 300 pixels gives radius 150, so the circle touches the nearer pair of
    // sides.
    const int32_t radius = std::min(p.right - p.left, p.bottom - p.top) / 2;
    probeA.Place(radius, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
    probeB.Place(radius, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
}
