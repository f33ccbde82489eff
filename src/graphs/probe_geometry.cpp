/*
 * Turns the readings of two angled probes into a centre point and sets up the markers that show
 * where the probes sit. configure_probe_markers() gives the same two angles to the markers and to
 * the geometry, so drawing and calculation agree. place_probe_markers() needs the plot rectangle
 * to be laid out and must run again when it changes.
 */
#include "graphs/probe_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphs/plot_style.h"
#include "graphs/signal_window.h"
#include "storage/data_buffer.h"
#include "system/orbit_converter.h"
#include "texts/value_formats.h"

void ProbeGeometry::Set(double angleA, double angleB) {
    angleA_ = angleA;
    angleB_ = angleB;
    // The sine is 1 for probes 90 degrees apart and 0 for probes on one line, whose readings
    // cannot fix a point.
    det_ = std::sin((angleA - angleB) * std::numbers::pi / 180.0);
}

bool ProbeGeometry::IsValid() const {
    // Accepts probes 30 to 150 degrees apart; the small allowance keeps exactly 30 from failing by
    // rounding.
    return std::fabs(det_) >= 0.5 - 1e-9;
}

// On failure x and y are 0, which is also a possible centre, so callers must check the result.
bool ProbeGeometry::Centre(double gapA, double gapB, double& x, double& y) const {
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

void configure_probe_markers(const r6600::DataBuffer& buffer,
                              const std::vector<uint8_t>& channelCodes,
                              const std::vector<const ColorSet*>& channelColours,
                              SensorAngleMarker& probeA, SensorAngleMarker& probeB,
                              ProbeGeometry& geometry) {
    // Without codes the channels are 0 and 1, labelled A1 and B2.
    const int32_t chA = channelCodes.size() > 0 ? channelCodes[0] : 0;
    const int32_t chB = channelCodes.size() > 1 ? channelCodes[1] : 1;
    const ColorSet& general = plot::signal_general_style();
    // A listed colour set is dereferenced unchecked, so the entries must not be null.
    const ColorSet& a = channelColours.size() > 0 ? *channelColours[0] : general;
    const ColorSet& b = channelColours.size() > 1 ? *channelColours[1] : general;
    const float angleA = buffer.GetDcSensor(0).positionAngle;
    const float angleB = buffer.GetDcSensor(1).positionAngle;
    probeA.Set(angleA, L"A" + format_int(chA + 1), a.colour, a.pen);
    probeB.Set(angleB, L"B" + format_int(chB + 1), b.colour, b.pen);
    geometry.Set(angleA, angleB);
}

void place_probe_markers(const SignalWindow& area, SensorAngleMarker& probeA, SensorAngleMarker& probeB) {
    const gfx::Rect& p = area.plotRect;
    // Half the shorter side keeps the circle inside the plot: 300 x 200 gives radius 100.
    const int32_t radius = std::min(p.right - p.left, p.bottom - p.top) / 2;
    probeA.Layout(radius, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
    probeB.Layout(radius, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
}
