#include "params/severity_limits.h"

#include "core/definitions.h"

namespace r6600 {
namespace {

void apply_speed(SeverityLimits& limits, double speed) {
    double base = 1.1;
    if (speed < 10.0)
        base = 0.22;
    else if (speed < 50.0)
        base = 0.022 * speed;
    limits.warning = base * limits.multiplier;
    limits.danger = 2.0 * limits.warning;
    limits.ref100 = limits.danger;
}

}  // namespace

void SeverityLimits::ApplySpeedRule(double speedA, double speedB) {
    if (severityType != SeverityBySpeed)
        return;
    apply_speed(*this, (speedA + speedB) / 2.0);
    severityType = SeverityAbsolute;
}

void SeverityLimits::ApplySpeedRule(double speed) {
    if (severityType != SeverityBySpeed)
        return;
    apply_speed(*this, speed);
}

bool SeverityLimits::operator==(const SeverityLimits& other) const {
    return severityType == other.severityType && compare_double(warning, other.warning) &&
           compare_double(danger, other.danger) && compare_double(ref100, other.ref100) &&
           compare_double(multiplier, other.multiplier);
}

}  // namespace r6600
