#pragma once
// The picture of one shaft probe around an orbit plot (SensorPicture) and the geometry of a
// probe pair (ProbeGeometry) that turns the probes' gap values into the shaft's static
// centre.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/colour.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/pen.h"

struct ColorSet;
class SignalWindow;

namespace r6600 {
class DataBuffer;
}

// A probe's label drawn at its mounting angle around the orbit: its text in its colour inside
// a circle drawn with its pen. Angles count from the top of the plot towards the right
// (clockwise), as the probe geometry projects onto (sin, cos). The orbit graph owns it; UI
// thread.
class SensorPicture {
  public:
    void Set(float angleDeg, std::wstring label, gfx::Colour colour, gfx::PenPtr pen);
    // Re-places the label only when the angle changed.
    void SetAngle(float angleDeg);
    // Puts the label on the circle of the radius around the centre at its angle.
    void Place(int32_t radius, int32_t centreX, int32_t centreY);
    void Draw(gfx::DrawContext& dc) const;
    // Joins this label and the other one with a line in this label's pen.
    void DrawPair(gfx::DrawContext& dc, const SensorPicture& other) const;

    float Angle() const { return angleDeg_; }
    const std::wstring& Label() const { return label_; }
    gfx::Point Position() const { return position_; }

  private:
    void Replace();

    float angleDeg_ = 0.0f;
    std::wstring label_;
    gfx::Colour colour_;
    gfx::PenPtr pen_;
    int32_t radius_ = 0;
    int32_t centreX_ = 0;
    int32_t centreY_ = 0;
    gfx::Point position_;
};

// Two mounting angles in degrees (probe A, probe B). Valid only when |sin(a - b)| >= 0.5:
// closer pairs amplify the probes' noise too much for a usable centre. The comparison allows
// 1e-9, since sin(30 degrees) is 0.49999999999999994 in doubles and a pair 30 degrees apart
// is valid.
class ProbeGeometry {
  public:
    void Set(double angleA, double angleB);
    bool IsValid() const;
    // The shaft coordinates (X, Y) of the gap pair; false (outputs 0) when not valid.
    bool Centre(double gapA, double gapB, double& x, double& y) const;
    double Det() const { return det_; }
    double AngleA() const { return angleA_; }
    double AngleB() const { return angleB_; }

  private:
    double angleA_ = 0.0;
    double angleB_ = 0.0;
    double det_ = 0.0;
};

// The two probe pictures of a shaft graph: the mounting angles of the buffer's DC sensors,
// the labels "A" and "B" with the input numbers, the colours of the first and second
// channel; and the probe geometry of the two angles.
void configure_probe_pictures(const r6600::DataBuffer& buffer,
                              const std::vector<uint8_t>& channelCodes,
                              const std::vector<const ColorSet*>& channelColours,
                              SensorPicture& probeA, SensorPicture& probeB, ProbeGeometry& geometry);
// Both pictures on the circle of half the smaller side of the area's plot, centred in it.
void place_probe_pictures(const SignalWindow& area, SensorPicture& probeA, SensorPicture& probeB);
