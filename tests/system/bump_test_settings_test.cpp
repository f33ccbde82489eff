/*
 * Checks equality of BumpTestSettings and the unit that EffectiveUnit gives when none is set. That
 * unit follows unitsType in the shared instrument globals, which the tests change directly, so the
 * fixture puts the globals back to their defaults before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "instrument/instrument_globals.h"
#include "core/unit.h"
#include "system/settings_records.h"

namespace {

class BumpTestSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { instrument_globals() = InstrumentGlobals(); }
    void TearDown() override { instrument_globals() = InstrumentGlobals(); }
};

TEST_F(BumpTestSettingsTest, DefaultsAreEqualAndEveryFieldBreaksEquality) {
    EXPECT_TRUE(BumpTestSettings() == BumpTestSettings());

    // Each entry moves one field off its default. A new field needs an entry here, as the loop
    // cannot notice one that operator== leaves out.
    const std::function<void(BumpTestSettings&)> changes[] = {
        [](BumpTestSettings& s) { s.channel = 1; },
        [](BumpTestSettings& s) { s.hits = 5; },
        [](BumpTestSettings& s) { s.rangeHz = 400.5f; },
        [](BumpTestSettings& s) { s.unit = r6600::kUnitMPerS; },
        // The same unit type with another prefix.
        [](BumpTestSettings& s) { s.unit = r6600::Unit::Sized(0, r6600::PrefixMilli); },
        [](BumpTestSettings& s) { s.negAveraging = true; },
        [](BumpTestSettings& s) { s.pretrigPercent = 24; },
        [](BumpTestSettings& s) { s.trigLevelPercent = 26; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        BumpTestSettings changed;
        changes[i](changed);
        EXPECT_FALSE(changed == BumpTestSettings()) << "change " << i;
        EXPECT_FALSE(BumpTestSettings() == changed) << "change " << i;
    }
}

TEST_F(BumpTestSettingsTest, NanRangeNeverEquals) {
    BumpTestSettings s;
    s.rangeHz = std::numeric_limits<float>::quiet_NaN();
    // Even a plain copy differs, because NaN compares unequal to itself.
    const BumpTestSettings copy = s;
    EXPECT_FALSE(s == copy);
}

TEST_F(BumpTestSettingsTest, NoUnitFollowsTheUnitSystem) {
    const BumpTestSettings s;
    EXPECT_TRUE(s.EffectiveUnit() == r6600::kUnitMmPerS);
    instrument_globals().unitsType = 1;
    EXPECT_TRUE(s.EffectiveUnit() == r6600::kUnitIps);
    instrument_globals().unitsType = 2;
    EXPECT_TRUE(s.EffectiveUnit() == r6600::kUnitMmPerS);
    // The unit is worked out at each call and not stored: the settings keep their empty unit, so a
    // later change of system still takes effect.
    EXPECT_TRUE(s.unit.IsEmpty());
}

TEST_F(BumpTestSettingsTest, ExplicitUnitIsKeptInEveryUnitSystem) {
    BumpTestSettings s;
    s.unit = r6600::kUnitGAcceleration;
    for (int system : {0, 1}) {
        instrument_globals().unitsType = system;
        EXPECT_TRUE(s.EffectiveUnit() == r6600::kUnitGAcceleration) << system;
    }
}

}  // namespace
