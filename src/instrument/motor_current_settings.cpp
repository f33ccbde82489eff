#include "instrument/motor_current_settings.h"

#include <bit>

r6600::McsaSettings to_cell_settings(const MotorCurrentSettings& s) {
    r6600::McsaSettings c;
    c.threePhase = s.threeChannels;
    c.channel = s.channels[0];
    c.channel2 = s.channels[1];
    c.channel3 = s.channels[2];
    c.word1 = uint16_t(s.polePairs);
    c.word2 = uint16_t(s.rotorBars);
    c.value1 = s.lineFrequency;
    c.value2 = s.speedFrequency;
    return c;
}

MotorCurrentSettings from_cell_settings(const r6600::McsaSettings& c) {
    MotorCurrentSettings s;
    s.threeChannels = c.threePhase;
    s.channels = {c.channel, c.channel2, c.channel3};
    s.polePairs = int16_t(c.word1);
    s.rotorBars = int16_t(c.word2);
    s.lineFrequency = c.value1;
    s.speedFrequency = c.value2;
    return s;
}

bool motor_current_settings_differ(const MotorCurrentSettings& a, const MotorCurrentSettings& b) {
    return a.threeChannels != b.threeChannels || a.channels != b.channels ||
           a.polePairs != b.polePairs || a.rotorBars != b.rotorBars ||
           std::bit_cast<uint32_t>(a.lineFrequency) != std::bit_cast<uint32_t>(b.lineFrequency) ||
           std::bit_cast<uint32_t>(a.speedFrequency) != std::bit_cast<uint32_t>(b.speedFrequency);
}
