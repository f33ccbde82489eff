// The DC sensor and tacho dialogs: unit conversions against the input's electrical unit,
// the group mode with mixed values, and the typed values with their limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/multi_edit_marks.h"
#include "dialogs/sensor_dc_dialog.h"
#include "dialogs/sensor_tacho_dialog.h"
#include "dialogs_fixture.h"

namespace {

// Each test gives a dialog its settings through Setup, works its rows inside Run and reads
// GetSensor or GetSettings. The dialogs take the electrical unit and the speed unit from the
// shared instrument and its globals, so a test sets these before Setup and TearDown resets them.
// Editing all DC inputs adds a step on either side: CompareDcRecords fills the marks for the
// dialog, and ApplyDcRecords uses the same marks to decide what is written back.
constexpr int kSensitivity = CSensorDCDialog::kSensitivity;
constexpr int kOffset = CSensorDCDialog::kOffset;
constexpr int kUnit = CSensorDCDialog::kUnit;
constexpr int kPosition = CSensorDCDialog::kPosition;
using TachoRow = CSensorTachoDlg::Row;

class SensorDcTachoTest : public test::SettingsDialogTest {
  protected:
    // The units are shared by all tests of the program, so they are reset here or later tests
    // would see other labels and conversions.
    void TearDown() override {
        instrument().dcInputInMilliamps = false;
        instrument_globals() = InstrumentGlobals();
        SettingsDialogTest::TearDown();
    }
};

TEST_F(SensorDcTachoTest, AUnitOfTheInputsQuantityGivesSensitivityAndOffset) {
    UseSoftKeys();
    struct Case {
        bool milliamps;
        std::wstring unit;
        float sensitivity;
        float offset;
        std::wstring label;
    };
    // A unit of the input's own quantity fixes the conversion: 1 V is 1000 mV, so sensitivity
    // becomes 1000 and offset 0. Any other unit keeps the 7 and 3 from before. V counts as such a
    // foreign unit once the input measures current.
    const std::vector<Case> cases{
        {false, L"V", 1000.0f, 0.0f, L"Sensitivity [mV / V]"},
        {false, L"mm/s", 7.0f, 3.0f, L"Sensitivity [mV / mm/s]"},
        {true, L"A", 1000.0f, 0.0f, L"Sensitivity [mA / A]"},
        {true, L"V", 7.0f, 3.0f, L"Sensitivity [mA / V]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.milliamps << " " << std::string(c.unit.begin(), c.unit.end()));
        // Set before Setup, as the labels and the conversion depend on it.
        instrument().dcInputInMilliamps = c.milliamps;
        r6600::DcSensorSettings s;
        // Values that differ from 1000 and 0 show whether choosing the unit replaced them or left
        // them.
        s.sensitivity = 7.0f;
        s.offset = 3.0f;
        CSensorDCDialog dialog;
        dialog.Setup(s, false, false);
        std::wstring label;
        std::wstring offsetLabel;
        EXPECT_TRUE(Run(dialog, [&] {
            OpenRow(dialog, kUnit);
            Choose(dialog, c.unit);
            // The labels are read while the dialog is open, after the new unit has changed them.
            label = LabelOf(dialog, kSensitivity);
            offsetLabel = LabelOf(dialog, kOffset);
            harness_.Key(ui::VK_LEFT);
        }));
        EXPECT_FLOAT_EQ(dialog.GetSensor().sensitivity, c.sensitivity);
        EXPECT_FLOAT_EQ(dialog.GetSensor().offset, c.offset);
        EXPECT_EQ(label, c.label);
        // The offset stays in the input's electrical unit, whatever unit is chosen for the sensor.
        EXPECT_EQ(offsetLabel, c.milliamps ? L"Offset [mA]" : L"Offset [mV]");
    }
}

TEST_F(SensorDcTachoTest, TypedSensitivityAndPositionAreCheckedAndFolded) {
    UseSoftKeys();
    CSensorDCDialog dialog;
    dialog.Setup(r6600::DcSensorSettings(), false, false);
    test::ShownBox refused;
    float afterNegative = 0.0f;
    float after270 = 0.0f;
    EXPECT_TRUE(Run(dialog, [&] {
        // Zero is refused with a message, while the negative value typed next is accepted with its
        // sign.
        TypeNext(L"0");
        AnswerNext(refused);
        OpenRow(dialog, kSensitivity);
        Choose(dialog, L"user");
        TypeNext(L"-2.5");
        OpenRow(dialog, kSensitivity);
        Choose(dialog, L"user");
        // A typed value is in the sensor as soon as the entry closes, before the dialog is saved.
        afterNegative = dialog.GetSensor().sensitivity;
        TypeNext(L"270");
        OpenRow(dialog, kPosition);
        Choose(dialog, L"user");
        after270 = dialog.GetSensor().positionAngle;
        TypeNext(L"540");
        OpenRow(dialog, kPosition);
        Choose(dialog, L"user");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(refused.message, L"Sensitivity: invalid value");
    EXPECT_FLOAT_EQ(afterNegative, -2.5f);
    // Angles are folded by full turns: 270 - 360 = -90 and 540 - 360 = 180, so 180 itself keeps
    // its positive sign.
    EXPECT_FLOAT_EQ(after270, -90.0f);
    EXPECT_FLOAT_EQ(dialog.GetSensor().positionAngle, 180.0f);
}

TEST_F(SensorDcTachoTest, PositionOptionsShowThePlacementPictureUnlessOnlyViewed) {
    UseSoftKeys();
    // Looks the window up anew on each call and gives null when the main window has none.
    const auto placement = [this]() -> SensorHelperWindow* {
        for (ui::Window* w : recMain_.Children())
            if (auto* h = dynamic_cast<SensorHelperWindow*>(w))
                return h;
        return nullptr;
    };
    {
        // The block ends this dialog before the next one is set up, so the count below sees only
        // the second dialog's window.
        CSensorDCDialog viewed;
        viewed.Setup(r6600::DcSensorSettings(), false, true);
        EXPECT_EQ(placement(), nullptr);
    }
    CSensorDCDialog dialog;
    dialog.Setup(r6600::DcSensorSettings(), false, false);
    // A second set-up keeps one window.
    dialog.Setup(r6600::DcSensorSettings(), false, false);
    int windows = 0;
    for (ui::Window* w : recMain_.Children())
        windows += dynamic_cast<SensorHelperWindow*>(w) != nullptr;
    EXPECT_EQ(windows, 1);
    bool shown = false, hidden = false;
    EXPECT_TRUE(Run(dialog, [&] {
        OpenRow(dialog, kPosition);
        shown = placement() != nullptr && placement()->IsWindowVisible();
        // This ESC closes only the option list; the dialog stays open until LEFT. The window is
        // hidden, not destroyed, so it can still be asked for its state.
        harness_.Key(ui::VK_ESCAPE);
        hidden = !placement()->IsWindowVisible();
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hidden);
}

TEST_F(SensorDcTachoTest, AllDcShowsMixedValuesAndSavingUntouchedChangesNothing) {
    UseSoftKeys();
    instrument().InitCnt(1, 1);
    r6600::DcSensorSettings volt;
    volt.unit = r6600::kUnitVolt;
    // Only record 1 becomes V; record 0 stays at mV, which makes the unit a mixed value.
    instrument().SetDcRecord(1, &volt);
    MultiEditMarks marks;
    // The marks get their size before the comparison fills them.
    marks.Resize(198);
    instrument().CompareDcRecords(marks);
    CSensorDCDialog dialog;
    dialog.Setup(*instrument().GetFirstDcRecord(), true, false);
    // The dialog is given a pointer to the marks, so they are declared first and outlive it.
    dialog.SetEditStates(&marks);
    std::vector<int> rows;
    std::wstring unit;
    std::wstring label;
    EXPECT_TRUE(Run(dialog, [&] {
        rows = RowIds(dialog);
        unit = ValueOf(dialog, kUnit);
        label = LabelOf(dialog, kSensitivity);
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(rows, (std::vector<int>{68, 69, 28, 64, 0}));
    // Blanks stand for values that differ between the records, and the sensitivity label shows "-"
    // where the unit would be.
    EXPECT_EQ(unit, L"    ");
    EXPECT_EQ(label, L"Sensitivity [mV / -]");
    EXPECT_FALSE(marks.AnyChanged());
    // No field is marked as changed, so the first record's values are not copied over the others
    // and each keeps its own unit.
    instrument().ApplyDcRecords(dialog.GetSensor(), marks);
    EXPECT_EQ(instrument().GetDcRecord(1)->unit, r6600::kUnitVolt);
    EXPECT_EQ(instrument().GetDcRecord(0)->unit, r6600::kUnitMillivolt);
}

TEST_F(SensorDcTachoTest, TachoValuesAreCheckedAgainstTheirLimits) {
    UseSoftKeys();
    instrument_globals().speedUnit = r6600::kUnitRpm.GetType();
    struct Case {
        int row;
        std::wstring typed;
        bool userOption;  // typed through "user" of the option list
        double stored;    // the field afterwards
        std::wstring message;
    };
    // Pulses lose their sign and fraction: -3 gives 3 and 2.7 gives 2. Speed is typed in RPM but
    // stored per second: 120 / 60 = 2, and the refused 0.3 leaves 0.5. A trigger level of 0 leaves
    // 1, while 12 brings the message and leaves the limit 10.
    const std::vector<Case> cases{
        {TachoRow::kPulses, L"-3", true, 3.0, L""},
        {TachoRow::kPulses, L"2.7", true, 2.0, L""},
        {TachoRow::kPulses, L"0", true, 1.0, L"Pulses per Rotation: must be greater than 0"},
        {TachoRow::kMinimumSpeed, L"0.3", true, 0.5, L"Min Speed: must be greater or equal to 0.6"},
        {TachoRow::kMinimumSpeed, L"120", true, 2.0, L""},
        {TachoRow::kTriggerLevel, L"0", false, 1.0, L"Trig Level [V]: must be greater than 0"},
        {TachoRow::kTriggerLevel, L"12", false, 10.0, L"Trig Level [V]: must be less or equal to 10"},
        {TachoRow::kTriggerLevel, L"2.5", false, 2.5, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << std::string(c.typed.begin(), c.typed.end()));
        // A new dialog with default settings for each case keeps one case's value from reaching
        // the next.
        CSensorTachoDlg dialog;
        dialog.Setup(r6600::TachoSensorSettings());
        test::ShownBox box;
        EXPECT_TRUE(Run(dialog, [&] {
            TypeNext(c.typed);
            // An answer is queued only where a message is expected; otherwise box stays empty,
            // which the last two checks rely on.
            if (!c.message.empty())
                AnswerNext(box);
            OpenRow(dialog, c.row);
            // The trigger level has no option list, so its row opens the text entry directly.
            if (c.userOption)
                Choose(dialog, L"user");
            harness_.Key(ui::VK_LEFT);
        }));
        const r6600::TachoSensorSettings& t = dialog.GetSettings();
        const double stored = c.row == TachoRow::kPulses         ? t.pulsesPerRevolution
                              : c.row == TachoRow::kMinimumSpeed ? t.minimumSpeed
                                                                 : double(t.triggerThreshold);
        EXPECT_DOUBLE_EQ(stored, c.stored);
        EXPECT_EQ(box.message, c.message);
        EXPECT_EQ(box.title, c.message.empty() ? L"" : L"Error");
    }
}

TEST_F(SensorDcTachoTest, TachoRowsShowTheSpeedUnitAndTheEdge) {
    UseSoftKeys();
    instrument_globals().speedUnit = r6600::kUnitRpm.GetType();
    r6600::TachoSensorSettings t;
    t.triggerEdge = 0;
    CSensorTachoDlg dialog;
    dialog.Setup(t);
    std::vector<std::wstring> edges;
    EXPECT_TRUE(Run(dialog, [&] {
        EXPECT_EQ(RowIds(dialog), (std::vector<int>{71, 72, 73, 75, 0}));
        EXPECT_EQ(LabelOf(dialog, TachoRow::kMinimumSpeed), L"Min Speed [RPM]");
        // The default of 0.5 turns per second is shown in RPM: 0.5 * 60 = 30.
        EXPECT_EQ(ValueOf(dialog, TachoRow::kMinimumSpeed), L"30");
        EXPECT_EQ(ValueOf(dialog, TachoRow::kTriggerEdge), L"rising");
        OpenRow(dialog, TachoRow::kTriggerEdge);
        edges = OptionTexts(dialog);
        Choose(dialog, L"falling");
        harness_.Key(ui::VK_LEFT);
    }));
    // The options stand in the order of the stored values: 0 is rising, 1 is falling.
    EXPECT_EQ(edges, (std::vector<std::wstring>{L"rising", L"falling"}));
    EXPECT_EQ(dialog.GetSettings().triggerEdge, 1);
}

}  // namespace
