// The motor-current settings against the cell's type-32 record: one conversion each way and
// the field-by-field comparison that decides whether the result panel is rebuilt.

#include "instrument/motor_current_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

MotorCurrentSettings sample() {
    MotorCurrentSettings s;
    s.threeChannels = false;
    s.channels = {3, 5, 7};
    s.polePairs = 2;
    s.rotorBars = -3;
    s.lineFrequency = 50.0f;
    s.speedFrequency = 24.5f;
    return s;
}

TEST(MotorCurrentSettings, ConvertsToTheCellRecordAndBack) {
    const r6600::McsaSettings cell = to_cell_settings(sample());
    EXPECT_FALSE(cell.threePhase);
    EXPECT_EQ(cell.channel, 3);
    EXPECT_EQ(cell.channel2, 5);
    EXPECT_EQ(cell.channel3, 7);
    EXPECT_EQ(cell.word1, 2);
    EXPECT_EQ(int16_t(cell.word2), -3);
    EXPECT_EQ(cell.value1, 50.0f);
    EXPECT_EQ(cell.value2, 24.5f);
    EXPECT_FALSE(motor_current_settings_differ(from_cell_settings(cell), sample()));
    // The defaults of both records are the same bytes.
    EXPECT_FALSE(motor_current_settings_differ(from_cell_settings(r6600::McsaSettings()),
                                               MotorCurrentSettings()));
}

TEST(MotorCurrentSettings, DifferFieldByFieldWithFrequenciesByBits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(MotorCurrentSettings&)> change;
        bool differs;
    };
    const Case cases[] = {
        {"unchanged", [](MotorCurrentSettings&) {}, false},
        {"three phases", [](MotorCurrentSettings& s) { s.threeChannels = true; }, true},
        {"third channel", [](MotorCurrentSettings& s) { s.channels[2] = 0; }, true},
        {"pole pairs", [](MotorCurrentSettings& s) { s.polePairs = 3; }, true},
        {"rotor bars", [](MotorCurrentSettings& s) { s.rotorBars = 0; }, true},
        {"line frequency", [](MotorCurrentSettings& s) { s.lineFrequency = 60.0f; }, true},
        {"speed frequency", [](MotorCurrentSettings& s) { s.speedFrequency = -0.0f; }, true},
    };
    for (const Case& c : cases) {
        MotorCurrentSettings s = sample();
        c.change(s);
        EXPECT_EQ(motor_current_settings_differ(s, sample()), c.differs) << c.what;
    }
    // NaN equals itself by its bits; zero and minus zero are different bytes.
    MotorCurrentSettings a, b;
    a.lineFrequency = b.lineFrequency = nan;
    EXPECT_FALSE(motor_current_settings_differ(a, b));
    a.speedFrequency = 0.0f;
    b.speedFrequency = -0.0f;
    EXPECT_TRUE(motor_current_settings_differ(a, b));
}

}  // namespace
