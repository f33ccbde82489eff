#pragma once
// The geometry of a probe pair (ProbeGeometry) that turns the probes' gap values into the
// shaft's static centre, and the set-up of a shaft graph's two probe markers.

#include <cstdint>
#include <string>
#include <vector>

#include "graphs/sensor_angle_marker.h"

struct ColorSet;
class SignalWindow;

namespace r6600 {
class DataBuffer;
}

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
    double AngleA() const { return angleA_; }
    double AngleB() const { return angleB_; }

  private:
    double angleA_ = 0.0;
    double angleB_ = 0.0;
    double det_ = 0.0;
};

// The two probe markers of a shaft graph: the mounting angles of the buffer's DC sensors,
// the labels "A" and "B" with the input numbers, the colours of the first and second
// channel; and the probe geometry of the two angles.
void configure_probe_markers(const r6600::DataBuffer& buffer,
                              const std::vector<uint8_t>& channelCodes,
                              const std::vector<const ColorSet*>& channelColours,
                              SensorAngleMarker& probeA, SensorAngleMarker& probeB, ProbeGeometry& geometry);
// Both markers on the circle of half the smaller side of the area's plot, centred in it.
void place_probe_markers(const SignalWindow& area, SensorAngleMarker& probeA, SensorAngleMarker& probeB);
