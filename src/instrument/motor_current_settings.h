#pragma once
// The motor-current analysis settings (section "MCA"): the module's global record, whose
// 20 bytes are also the type parameters of the motor-current cell (type 32). The two
// conversions move the fields one to one; "differs" compares them field by field, the
// frequencies by their bits, so that the "not given" value -1 and a NaN compare as stored.

#include <array>
#include <cstdint>

#include "params/cell_settings.h"

struct MotorCurrentSettings {
    static constexpr int32_t kSize = 20;  // the record's size in bytes

    bool threeChannels = true;                 // "3 ch"
    std::array<uint8_t, 3> channels{0, 1, 2};  // "ch1" to "ch3", zero-based inputs
    int16_t polePairs = 1;                     // "pole pairs"
    int16_t rotorBars = 0;                     // "rotor bars"; 0 = not given
    float lineFrequency = -1.0f;               // "line freq", Hz; 0 or below: detect
    float speedFrequency = -1.0f;              // "speed freq", Hz; 0 or below: detect
};

r6600::McsaSettings to_cell_settings(const MotorCurrentSettings& s);
MotorCurrentSettings from_cell_settings(const r6600::McsaSettings& s);
// True when any field differs (floats compared by their bits).
bool motor_current_settings_differ(const MotorCurrentSettings& a, const MotorCurrentSettings& b);
