/*
 * Compares doubles exactly, without tolerance, and keeps the one shared record in a function-local
 * static, built on first use.
 */
#include "instrument/speed_check_settings.h"

bool SpeedCheckSettings::Equals(const SpeedCheckSettings& other) const {
    return enabled == other.enabled && channel == other.channel &&
           expected_speed == other.expected_speed && tolerance_percent == other.tolerance_percent &&
           resolution == other.resolution;
}

SpeedCheckSettings& speed_check_settings() {
    static SpeedCheckSettings settings;
    return settings;
}
