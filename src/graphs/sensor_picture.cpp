#include "graphs/sensor_picture.h"

#include <cmath>
#include <numbers>

#include "system/orbit_converter.h"

void ProbeGeometry::Set(double angleA, double angleB) {
    angleA_ = angleA;
    angleB_ = angleB;
    det_ = std::sin((angleA - angleB) * std::numbers::pi / 180.0);
}

bool ProbeGeometry::IsValid() const {
    return std::fabs(det_) >= 0.5;
}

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
