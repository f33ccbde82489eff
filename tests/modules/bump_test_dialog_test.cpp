// The bump-test settings: the unit list by measurement system and sensor, the default unit
// of a record without one, the typed number of hits and the range shown in the frequency
// unit.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "dialogs/dialogs_fixture.h"
#include "modules/bump_test_dialog.h"
#include "system/settings_records.h"
#include "texts/unit_factors.h"

namespace {

// What the dialog offers depends on global state as well as on the loaded record: the measurement
// system, the frequency unit and the sensor unit of input 0. Each test sets these before it loads
// the dialog, and TearDown puts the instrument globals back for the next one.
class BumpTestDialogTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        test::SettingsDialogTest::SetUp();
        UseSoftKeys();
        instrument().GetInputRecord(0)->unit = r6600::kUnitGAcceleration;
    }
    void TearDown() override {
        instrument_globals() = InstrumentGlobals();
        // The frequency unit is refreshed after the globals change, here as in the range test;
        // otherwise a test that chose RPM could leave it behind.
        RefreshFreqUnit();
        test::SettingsDialogTest::TearDown();
    }

    // The unit options offered for the record.
    std::vector<std::wstring> UnitOptions(const BumpTestSettings& settings) {
        BumpTestDialog dialog;
        dialog.Load(settings);
        std::vector<std::wstring> options;
        // The first Esc closes the option list and the second cancels the dialog, which is why Run
        // must return false.
        EXPECT_FALSE(Run(dialog, [&] {
            OpenRow(dialog, BumpTestDialog::kUnit);
            options = OptionTexts(dialog);
            harness_.Key(ui::VK_ESCAPE);
            harness_.Key(ui::VK_ESCAPE);
        }));
        return options;
    }
};

TEST_F(BumpTestDialogTest, TheUnitsFollowTheSystemAndEndWithAUserDefinedSensorUnit) {
    const std::vector<std::wstring> metric = UnitOptions(BumpTestSettings());
    // 0 selects the metric and 1 the imperial system; the sensor stays the same, so a difference
    // between the lists comes from the system alone.
    instrument_globals().unitsType = 1;
    const std::vector<std::wstring> imperial = UnitOptions(BumpTestSettings());
    EXPECT_NE(metric, imperial);
    EXPECT_NE(std::find(metric.begin(), metric.end(), L"mm/s"), metric.end());
    EXPECT_EQ(std::find(imperial.begin(), imperial.end(), L"mm/s"), imperial.end());
    EXPECT_NE(std::find(imperial.begin(), imperial.end(), r6600::kUnitIps.GetText()),
              imperial.end());
    EXPECT_EQ(std::find(metric.begin(), metric.end(), L"Hz"), metric.end())
        << "no frequency unit for a spectrum of an accelerometer";

    instrument_globals().unitsType = 0;
    r6600::Unit own;
    own.SetUser(L"Pa");
    // A user-defined unit belongs to no system, so it reaches the list only through the sensor, as
    // the last option.
    instrument().GetInputRecord(0)->unit = own;
    const std::vector<std::wstring> user = UnitOptions(BumpTestSettings());
    ASSERT_FALSE(user.empty());
    EXPECT_EQ(user.back(), L"Pa");
    EXPECT_NE(user, metric) << "the list follows the channel's sensor";
}

TEST_F(BumpTestDialogTest, ARecordWithoutUnitOpensWithTheSystemDefault) {
    struct Case {
        int32_t system;
        r6600::Unit expected;
    };
    for (const Case& c : {Case{0, r6600::kUnitMmPerS}, Case{1, r6600::kUnitIps}}) {
        instrument_globals().unitsType = c.system;
        BumpTestDialog dialog;
        dialog.Load(BumpTestSettings());
        std::wstring shown;
        // The Left key accepts the dialog, so Run returns true, unlike after Esc. The unit row
        // isn't touched: the default has to be filled in by the dialog itself.
        EXPECT_TRUE(Run(dialog, [&] {
            shown = ValueOf(dialog, BumpTestDialog::kUnit);
            harness_.Key(ui::VK_LEFT);
        }));
        // The default must be in the returned record and not merely on the screen.
        EXPECT_EQ(dialog.GetSettings().unit, c.expected) << c.system;
        EXPECT_EQ(shown, c.expected.GetText());
    }
}

// Too large a number is cut to the limit, 300 giving 255, while zero, negative and unreadable
// input leaves the old value.
TEST_F(BumpTestDialogTest, TypedHitsArePositiveAndAtMost255) {
    struct Case {
        std::wstring typed;
        int stored;
    };
    const std::vector<Case> cases{{L"300", 255}, {L"12", 12}, {L"0", 7},
                                  {L"-3", 7},    {L"abc", 7}, {L"1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        BumpTestSettings start;
        // 7 is neither a limit nor a typed value, so finding it afterwards proves that the entry
        // was ignored.
        start.hits = 7;
        BumpTestDialog dialog;
        dialog.Load(start);
        std::wstring shown;
        EXPECT_TRUE(Run(dialog, [&] {
            // The text is queued before the row is opened, because opening the hits row brings up
            // the entry that consumes it.
            TypeNext(c.typed);
            OpenRow(dialog, BumpTestDialog::kHits);
            shown = ValueOf(dialog, BumpTestDialog::kHits);
            harness_.Key(ui::VK_LEFT);
        }));
        EXPECT_EQ(dialog.GetSettings().hits, c.stored);
        EXPECT_EQ(shown, std::to_wstring(c.stored));
    }
}

// The record stays in Hz while the row works in RPM, a factor of 60: 400 Hz is shown as 24000, and
// choosing 192000 stores 3200 Hz.
TEST_F(BumpTestDialogTest, TheRangeIsShownAndChosenInTheFrequencyUnit) {
    instrument_globals().frequencyUnit = r6600::kUnitRpm.GetType();
    RefreshFreqUnit();
    BumpTestSettings start;
    start.rangeHz = 400.0f;
    // An odd value for a setting this test never edits, to show that accepting the dialog returns
    // it as loaded.
    start.pretrigPercent = 33;
    BumpTestDialog dialog;
    dialog.Load(start);
    std::wstring label, before, after;
    std::vector<std::wstring> options;
    EXPECT_TRUE(Run(dialog, [&] {
        label = LabelOf(dialog, BumpTestDialog::kRange);
        before = ValueOf(dialog, BumpTestDialog::kRange);
        OpenRow(dialog, BumpTestDialog::kRange);
        options = OptionTexts(dialog);
        Choose(dialog, L"192000");
        after = ValueOf(dialog, BumpTestDialog::kRange);
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(label, L"Range [RPM]");
    EXPECT_EQ(before, L"24000");
    EXPECT_EQ(options,
              (std::vector<std::wstring>{L"192000", L"96000", L"48000", L"24000", L"12000"}));
    EXPECT_EQ(after, L"192000");
    EXPECT_FLOAT_EQ(dialog.GetSettings().rangeHz, 3200.0f);
    EXPECT_EQ(dialog.GetSettings().pretrigPercent, 33) << "carried unchanged";
}

}  // namespace
