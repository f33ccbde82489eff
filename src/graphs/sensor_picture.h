#pragma once
// The picture of one shaft probe around an orbit plot (SensorPicture) and the geometry of a
// probe pair (ProbeGeometry) that turns the probes' gap values into the shaft's static
// centre.

#include <string>

#include "platform/gfx/colour.h"

// A probe's label drawn at its mounting angle around the orbit. Plain data; the orbit graph
// owns it and draws it.
struct SensorPicture {
    double angleDeg = 0.0;  // mounting angle, degrees
    std::wstring label;
    gfx::Colour colour;
};

// Two mounting angles in degrees (probe A, probe B). Valid only when |sin(a - b)| >= 0.5:
// closer pairs amplify the probes' noise too much for a usable centre.
class ProbeGeometry {
  public:
    void Set(double angleA, double angleB);
    bool IsValid() const;
    // The shaft coordinates (X, Y) of the gap pair; false (outputs 0) when not valid.
    bool Centre(double gapA, double gapB, double& x, double& y) const;
    double Det() const { return det_; }

  private:
    double angleA_ = 0.0;
    double angleB_ = 0.0;
    double det_ = 0.0;
};
