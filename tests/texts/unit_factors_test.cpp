/*
 * Checks the factor, name and unit record with which frequencies and speeds are shown, together
 * with the battery and temperature texts. The display functions read the instrument-wide settings,
 * which the tests set directly and the fixture puts back. Factor and name follow a changed setting
 * at once, while the default speed units of new definitions are set by the speed refresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "instrument/instrument_globals.h"
#include "core/unit.h"
#include "params/default_speed_units.h"
#include "texts/unit_factors.h"

namespace {

class DisplayUnits : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = instrument_globals(); }
    void TearDown() override {
        // The settings go back first because the refreshes work from them; without the speed
        // refresh, the default speed units set by a test would stay behind for the next one.
        instrument_globals() = saved_;
        RefreshFreqUnit();
        RefreshSpeedUnit();
    }
    InstrumentGlobals saved_;
};

TEST_F(DisplayUnits, NonFrequencyIdShowsHzButKeepsTheIdInTheRecord) {
    // The factor and the name fall back to Hz for such a code, but the record still carries it.
    instrument_globals().frequencyUnit = 2;  // metres
    EXPECT_EQ(FreqUnitFactor(), 1.0);
    EXPECT_EQ(FreqUnitName(), L"Hz");
    const r6600::Unit record = FreqUnitRecord();
    EXPECT_EQ(record.GetType(), 2);
    EXPECT_EQ(record.GetPrefix(), r6600::PrefixNone);
    EXPECT_EQ(record.GetSize(), r6600::Unit::GetSerializedSize());
}

TEST_F(DisplayUnits, RefreshAfterAChangeGivesTheNewUnit) {
    instrument_globals().frequencyUnit = 13;
    RefreshFreqUnit();
    EXPECT_EQ(FreqUnitRecord().GetType(), 13);
    instrument_globals().frequencyUnit = 14;  // RPM
    RefreshFreqUnit();
    EXPECT_EQ(FreqUnitRecord().GetType(), 14);
    EXPECT_EQ(FreqUnitFactor(), 60.0);
    EXPECT_EQ(FreqUnitName(), L"RPM");
    // A configured 0 is a code like any other (shown as Hz).
    instrument_globals().frequencyUnit = 0;
    // No refresh comes between the assignment and this call, so the name is read from the setting
    // itself.
    EXPECT_EQ(FreqUnitName(), L"Hz");
    EXPECT_EQ(FreqUnitRecord().GetType(), 0);
}

TEST_F(DisplayUnits, SpeedRefreshSetsTheDefaultSpeedUnitsOfNewDefinitions) {
    // Starting from 13 makes sure that the records really have to change when 14 follows.
    instrument_globals().speedUnit = 13;
    RefreshSpeedUnit();
    instrument_globals().speedUnit = 14;
    RefreshSpeedUnit();
    for (int i = 0; i < r6600::kDefaultSpeedUnitRecords; ++i)
        EXPECT_EQ(r6600::default_speed_unit_record(i), r6600::kUnitRpm) << i;
    EXPECT_EQ(SpeedUnitFactor(), 60.0);
    EXPECT_EQ(SpeedUnitRecord(), r6600::kUnitRpm);
    // The frequency refresh leaves them alone.
    instrument_globals().frequencyUnit = 13;
    RefreshFreqUnit();
    EXPECT_EQ(r6600::default_speed_unit_record(1), r6600::kUnitRpm);
}

// The dialogs divide typed values by these factors without a guard of their own.
TEST_F(DisplayUnits, EveryConfiguredCodeGivesAPositiveFiniteFactor) {
    // Two codes below zero and a few from the end of the unit table upwards are included, so codes
    // without a row are covered too.
    for (int32_t code = -2; code <= r6600::kUnitTypeCount + 2; ++code) {
        instrument_globals().frequencyUnit = code;
        instrument_globals().speedUnit = code;
        // The comparison rejects zero, negative values and NaN, and isfinite rejects infinity.
        EXPECT_TRUE(FreqUnitFactor() > 0.0 && std::isfinite(FreqUnitFactor())) << code;
        EXPECT_TRUE(SpeedUnitFactor() > 0.0 && std::isfinite(SpeedUnitFactor())) << code;
    }
}

TEST(FrequencyUnitLookup, FrequencyRowsOrHz) {
    std::wstring name;
    double factor = 0;
    EXPECT_TRUE(lookup_frequency_unit(14, name, factor));
    EXPECT_EQ(name, L"RPM");
    EXPECT_EQ(factor, 60.0);
    // Also true for a code that is no frequency; the "RPM" and 60 left by the first call must be
    // overwritten.
    EXPECT_TRUE(lookup_frequency_unit(2, name, factor));
    EXPECT_EQ(name, L"Hz");
    EXPECT_EQ(factor, 1.0);
}

TEST(ReadingTexts, BatteryAndTemperature) {
    EXPECT_EQ(battery_voltage_text({0, 3.456}), L"3.46 V");
    // A first value other than 0 is an error code and hides the reading of 20.0; the last value
    // selects the I2C wording. The code is shown with two lower-case hex digits.
    EXPECT_EQ(temperature_text({0x12, 20.0, 1, 1}), L"error I2C (0x12)");
    EXPECT_EQ(temperature_text({0xab, 20.0, 1, 0}), L"error (0xab)");
    EXPECT_EQ(temperature_text({0, 21.26, 0, 0}), L"21.3 \u00B0C");
    // Rounded to one decimal by magnitude: -3.06 gives -3.1.
    EXPECT_EQ(temperature_text({0, -3.06, 0, 0}), L"-3.1 \u00B0C");
}

}  // namespace
