#pragma once
// The settings of the spectral speed check: whether it runs, on which channel, the speed
// it expects and how far and how finely it searches around it. The instrument settings
// hold one record (speed_check_settings(), section "SPEED CHECK" of the settings file);
// the channel monitors of the measuring module keep a copy each. A plain value; the
// global record is edited on the user-interface thread while no measurement runs.

#include <cstdint>

struct SpeedCheckSettings {
    uint8_t enabled = 0;           // "use"
    uint8_t channel = 0;           // the monitors use its two low bits
    double expected_speed = 50.0;  // Hz; 0 searches the whole spectrum
    int32_t tolerance_percent = 5;
    double resolution = 0.5;  // Hz

    // All five fields equal.
    bool Equals(const SpeedCheckSettings& other) const;
};

// The instrument's record.
SpeedCheckSettings& speed_check_settings();
