// The measuring-point dialog: its sections by mode, the rows that depend on the unit, the ISO
// group and the bearing kind, typed and chosen values, the ICP question, the named sensors
// and the recently used bearings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/multi_edit_marks.h"
#include "dialogs/ac_point_dialog.h"
#include "dialogs/sensor_list.h"
#include "dialogs_fixture.h"
#include "system/app_paths.h"

namespace {

using Row = AcPointDialog::Row;
constexpr int kSensitivity = AcPointDialog::kSensitivity;
constexpr int kUnit = AcPointDialog::kUnit;
constexpr int kName = AcPointDialog::kName;
constexpr int kPosition = AcPointDialog::kPosition;

r6600::AcSensorSettings sensor(const r6600::Unit& unit, bool icp = false) {
    r6600::AcSensorSettings s;
    s.unit = unit;
    s.icp = icp;
    return s;
}

// The ISO group travels in option1; the other fields keep their defaults.
r6600::ChannelOption iso(uint8_t group) {
    r6600::ChannelOption o;
    o.option1 = group;
    return o;
}

r6600::BearingDefinition named_bearing(const std::wstring& name) {
    r6600::BearingDefinition b = r6600::default_bearing_definition();
    b.SetName(name);
    b.rollingElements = 9.0;
    return b;
}

// Run opens the dialog, carries out the script and returns true when the dialog was accepted, here
// with the left soft key, and false after Escape. TypeNext and AnswerNext only queue an input for
// the editor or message box that a later step opens, so they have to come before that step.
class AcPointDialogTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        // The recent bearings belong to the shared instrument object, so entries left by another
        // test would show up in the option lists.
        instrument().bearings.clear();
    }
    void TearDown() override {
        instrument().bearings.clear();
        // Puts back the unit system, which one of the tests switches to imperial.
        instrument_globals() = InstrumentGlobals();
        SettingsDialogTest::TearDown();
    }
    // The names of "sensors.json" in their order, as python3's json reads them.
    static std::string ListedNames() {
        // Reads the file from disk in a separate process, so the result shows what was really
        // saved and not what the dialog holds in memory.
        return test::run_python(R"(
import json, sys
print(','.join(s['name'] for s in json.load(open(sys.argv[1], encoding='utf-8'))['sensors']))
)",
                                std::filesystem::path(sensors_json_path()));
    }
};

// Each mode edits a different part of the point, and the expected ids are in display order with 0
// last. Within a channel the unit decides on two of the rows: 74 appears for micrometres and
// volts, 90 for mm/s and micrometres. The all-ISO mode shows 90 although it has no sensor unit.
TEST_F(AcPointDialogTest, ModesShowTheirSectionsAndRowsFollowUnitAndGroup) {
    UseSoftKeys();
    enum Mode { kChannel, kAllAc, kAllBearings, kAllIso };
    struct Case {
        const char* name;
        Mode mode;
        r6600::Unit unit;
        uint8_t group;
        std::vector<int> rows;
    };
    const std::vector<Case> cases{
        {"all AC", kAllAc, r6600::kUnitVolt, 0, {67, 68, 28, 64, 0}},
        {"channel g", kChannel, r6600::kUnitGAcceleration, 0, {67, 68, 28, 64, 70, 89, 91, 0}},
        {"channel mm/s", kChannel, r6600::kUnitMmPerS, 4, {67, 68, 28, 64, 70, 89, 90, 91, 0}},
        {"channel um", kChannel, r6600::kUnitMicrometre, 1,
         {67, 68, 28, 64, 70, 74, 89, 90, 91, 0}},
        {"channel V", kChannel, r6600::kUnitVolt, 5, {67, 68, 28, 64, 70, 74, 89, 91, 0}},
        {"all bearings", kAllBearings, r6600::kUnitVolt, 0, {91, 0}},
        {"all ISO", kAllIso, r6600::kUnitVolt, 2, {89, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcPointDialog dialog;
        switch (c.mode) {
            case kChannel:
                dialog.SetupChannel(sensor(c.unit), r6600::ChannelBearing(), iso(c.group));
                break;
            case kAllAc:
                dialog.SetupAllAc(sensor(c.unit));
                break;
            case kAllBearings:
                dialog.SetupAllBearings(r6600::ChannelBearing());
                break;
            case kAllIso:
                dialog.SetupAllIso(iso(c.group));
                break;
        }
        std::vector<int> rows;
        // The ids are collected while the dialog is open, and Escape then closes it. Its result
        // does not matter here, as nothing was edited.
        Run(dialog, [&] {
            rows = RowIds(dialog);
            harness_.Key(ui::VK_ESCAPE);
        });
        EXPECT_EQ(rows, c.rows);
    }
}

// The store keeps the newest bearing at its end, while the option list shows the newest first.
// 6305 was added last and so stands above 6204.
TEST_F(AcPointDialogTest, BearingKindsShowTheirRowsAndRecentBearingsMoveToTheNewestPlace) {
    UseSoftKeys();
    instrument().bearings.Add(named_bearing(L"6204"));
    instrument().bearings.Add(named_bearing(L"6305"));
    AcPointDialog dialog;
    dialog.SetupChannel(sensor(r6600::kUnitGAcceleration), r6600::ChannelBearing(), iso(0));
    std::vector<std::wstring> bearingOptions;
    std::vector<std::wstring> userValues;
    std::vector<int> undefRows;
    std::vector<int> databaseRows;
    EXPECT_TRUE(Run(dialog, [&] {
        EXPECT_EQ(ValueOf(dialog, Row::kBearing), L"undef");
        OpenRow(dialog, Row::kBearing);
        bearingOptions = OptionTexts(dialog);
        // The user kind brings up the rows 92 to 96 with their starting values, read here before
        // the kind changes again.
        Choose(dialog, L"user");
        for (int id : {92, 93, 94, 95, 96})
            userValues.push_back(ValueOf(dialog, id));
        OpenRow(dialog, Row::kBearing);
        Choose(dialog, L"undef");
        // Going back to undef has to remove all five bearing rows, not just clear them.
        undefRows = RowIds(dialog);
        // The older recent bearing, listed second (newest first).
        OpenRow(dialog, Row::kBearing);
        Choose(dialog, L"6204");
        // A bearing taken from the list has fixed geometry, so of the five rows only 92 stays.
        databaseRows = RowIds(dialog);
        EXPECT_EQ(ValueOf(dialog, Row::kBearing), L"6204");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(bearingOptions,
              (std::vector<std::wstring>{L"database", L"user", L"undef", L"6305", L"6204"}));
    EXPECT_EQ(userValues, (std::vector<std::wstring>{L"inner", L"1", L"1", L"1", L"+0.0"}));
    EXPECT_EQ(undefRows, (std::vector<int>{67, 68, 28, 64, 70, 89, 91, 0}));
    EXPECT_EQ(databaseRows, (std::vector<int>{67, 68, 28, 64, 70, 89, 91, 92, 0}));
    EXPECT_EQ(dialog.GetBearing().bearingOption, r6600::ChannelBearing::kOptionNamed);
    // Taken again: the newest, and still only two.
    ASSERT_EQ(instrument().bearings.size(), 2u);
    // Choosing 6204 moves its entry to the end. A second copy would make the size 3, and an
    // unmoved one would leave 6305 last.
    EXPECT_EQ(instrument().bearings.back().GetName(), L"6204");
}

// Typed numbers pass through two steps before they are stored: lengths are converted from the
// displayed unit into millimetres, and values outside their range are folded back and not refused.
TEST_F(AcPointDialogTest, TypedBearingValuesAreFoldedAndKeptInMillimetres) {
    UseSoftKeys();
    instrument_globals().unitsType = 1;  // imperial: lengths in inches
    r6600::ChannelBearing bearing;
    bearing.SetGeometry(&r6600::default_bearing_definition());
    // 25.4 mm is exactly one inch, so the row must show 1.
    bearing.bearing.elementDiameter = 25.4;
    AcPointDialog dialog;
    dialog.SetupChannel(sensor(r6600::kUnitGAcceleration), bearing, iso(0));
    std::wstring shownBall;
    std::wstring ballUnit;
    EXPECT_TRUE(Run(dialog, [&] {
        shownBall = ValueOf(dialog, Row::kBallDiameter);
        ballUnit = dialog.GetRow(dialog.IndexOfId(Row::kBallDiameter))->note;
        TypeNext(L"2");
        OpenRow(dialog, Row::kBallDiameter);
        // The sign is dropped, so -3 is stored as 3 balls.
        TypeNext(L"-3");
        OpenRow(dialog, Row::kBalls);
        // A full turn is taken off: 370 - 360 = 10 degrees.
        TypeNext(L"370");
        OpenRow(dialog, Row::kContactAngle);
        // The position is kept as a signed angle, so 270 is stored as 270 - 360 = -90.
        TypeNext(L"270");
        OpenRow(dialog, kPosition);
        Choose(dialog, L"user");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(shownBall, L"1");
    EXPECT_EQ(ballUnit, L"in");
    // 2 inches are 2 * 25.4 = 50.8 mm; the tolerance allows for rounding in the conversion.
    EXPECT_NEAR(dialog.GetBearing().bearing.elementDiameter, 50.8, 1e-9);
    EXPECT_EQ(dialog.GetBearing().bearing.rollingElements, 3.0);
    EXPECT_DOUBLE_EQ(dialog.GetBearing().bearing.contactAngle, 10.0);
    EXPECT_FLOAT_EQ(dialog.GetSensor().positionAngle, -90.0f);
}

TEST_F(AcPointDialogTest, AVoltageUnitSetsTheSensitivityAndZeroIsRefused) {
    UseSoftKeys();
    AcPointDialog dialog;
    r6600::AcSensorSettings s = sensor(r6600::kUnitMmPerS);
    // A sensitivity other than 1000, so that the change made by choosing V can be seen.
    s.sensitivity = 7.0f;
    dialog.SetupChannel(s, r6600::ChannelBearing(), iso(0));
    test::ShownBox refused;
    float afterVolt = 0.0f;
    EXPECT_TRUE(Run(dialog, [&] {
        OpenRow(dialog, kUnit);
        Choose(dialog, L"V");
        // Read while the dialog is still open, because the steps that follow could change it
        // again.
        afterVolt = dialog.GetSensor().sensitivity;
        OpenRow(dialog, kUnit);
        Choose(dialog, L"g");
        TypeNext(L"0");
        // Two inputs wait for the next step: the typed 0 goes to the editor, and the answer goes
        // to the error box which that 0 brings up.
        AnswerNext(refused);
        OpenRow(dialog, kSensitivity);
        Choose(dialog, L"user");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_FLOAT_EQ(afterVolt, 1000.0f);
    // This value has two sources to rule out: switching from V to g must not reset it, and the
    // refused 0 must not replace it.
    EXPECT_FLOAT_EQ(dialog.GetSensor().sensitivity, 1000.0f) << "g keeps it; 0 is refused";
    EXPECT_EQ(dialog.GetSensor().unit, r6600::kUnitGAcceleration);
    EXPECT_EQ(refused.title, L"Error");
    EXPECT_EQ(refused.message, L"Sensitivity: invalid value");
}

// The question comes up on accepting with ICP on and a velocity sensor; for an acceleration sensor
// the dialog closes without asking.
TEST_F(AcPointDialogTest, IcpOnAsksBeforeSavingUnlessTheSensorMeasuresAcceleration) {
    UseSoftKeys();
    {
        AcPointDialog dialog;
        dialog.SetupChannel(sensor(r6600::kUnitMmPerS, true), r6600::ChannelBearing(), iso(0));
        test::ShownBox first;
        test::ShownBox second;
        EXPECT_TRUE(Run(dialog, [&] {
            // The window depth before the question serves as the reference. If it is the same
            // after No, the message box has gone and the dialog is still there.
            const size_t depth = Depth();
            AnswerNext(first, widgets::kMsgNo);
            harness_.Key(ui::VK_LEFT);
            EXPECT_EQ(Depth(), depth) << "No keeps the dialog open";
            AnswerNext(second, widgets::kMsgYes);
            Press(ui::VK_LEFT);
        }));
        EXPECT_EQ(first.title, L"Warning");
        EXPECT_EQ(first.message, L"ICP is on! Confirm?");
        // The question must come again at the second attempt; the first No does not settle it.
        EXPECT_TRUE(second.shown);
    }
    AcPointDialog dialog;
    dialog.SetupChannel(sensor(r6600::kUnitGAcceleration, true), r6600::ChannelBearing(), iso(0));
    // No answer is queued here, so the dialog has to close on the key alone.
    EXPECT_TRUE(Run(dialog, [&] { harness_.Key(ui::VK_LEFT); }));
    EXPECT_EQ(harness_.PendingScripts(), 0u);
}

TEST_F(AcPointDialogTest, ATypedListedNameOffersItsParametersAndYesMarksEveryRow) {
    UseSoftKeys();
    r6600::AcSensorSettings pump = sensor(r6600::kUnitMmPerS);
    pump.sensitivity = 50.0f;
    r6600::set_sensor_name(pump.name, "pump");
    {
        SensorList list;
        list.SaveCurrent(pump);
    }
    MultiEditMarks marks;
    // The marks are indexed by row id, so there must be room for the highest id the dialog may
    // mark.
    marks.Resize(198);
    AcPointDialog dialog;
    dialog.SetupAllAc(sensor(r6600::kUnitGAcceleration));
    // The dialog is given a pointer to the marks. They are declared before it and therefore
    // outlive it.
    dialog.SetEditStates(&marks);
    test::ShownBox asked;
    EXPECT_TRUE(Run(dialog, [&] {
        TypeNext(L"pump");
        // The typed name matches a saved sensor, which raises the question; Yes copies the saved
        // sensitivity of 50 and the unit mm/s over the g sensor the dialog started with.
        AnswerNext(asked, widgets::kMsgYes);
        OpenRow(dialog, kName);
        Choose(dialog, L"user");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(asked.title, L"Sensor \"pump\" has been already defined.");
    EXPECT_EQ(asked.message, L"Load its parameters?");
    EXPECT_FLOAT_EQ(dialog.GetSensor().sensitivity, 50.0f);
    EXPECT_EQ(dialog.GetSensor().unit, r6600::kUnitMmPerS);
    // Loading replaces the sensor as a whole, so each of its ids counts as changed. That takes in
    // 70 and 74, which the all-AC mode does not list as rows in the first test.
    for (uint32_t id : {28u, 64u, 67u, 68u, 70u, 74u})
        EXPECT_TRUE(marks.IsChanged(id)) << id;
}

TEST_F(AcPointDialogTest, SaveAndDeleteChangeTheSensorFileAtOnceAlsoWhenCancelled) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    UseSoftKeys();
    r6600::AcSensorSettings fan = sensor(r6600::kUnitGAcceleration);
    r6600::set_sensor_name(fan.name, "fan");
    {
        SensorList list;
        list.SaveCurrent(fan);
    }
    r6600::AcSensorSettings pump = sensor(r6600::kUnitMmPerS);
    r6600::set_sensor_name(pump.name, "pump");
    AcPointDialog dialog;
    dialog.SetupChannel(pump, r6600::ChannelBearing(), iso(0));
    std::vector<std::wstring> unlisted;
    std::vector<std::wstring> listed;
    std::string afterSave;
    // Escape makes Run return false, yet the save and the delete done before it stay in the file.
    // Cancelling drops only the edits to the point itself.
    EXPECT_FALSE(Run(dialog, [&] {
        OpenRow(dialog, kName);
        unlisted = OptionTexts(dialog);
        Choose(dialog, L"save");
        // The file is read between the two actions; at the end pump is gone again and the save
        // could no longer be proved.
        afterSave = ListedNames();
        OpenRow(dialog, kName);
        listed = OptionTexts(dialog);
        Choose(dialog, L"delete");
        harness_.Key(ui::VK_ESCAPE);
    }));
    // The last option depends on whether the current name is in the file: save for an unknown
    // name, delete for a listed one.
    EXPECT_EQ(unlisted, (std::vector<std::wstring>{L"undef", L"fan", L"user", L"save"}));
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"undef", L"fan", L"pump", L"user", L"delete"}));
    EXPECT_EQ(afterSave, "fan,pump");
    // Delete removes only the current sensor; fan, saved beforehand, has to remain.
    EXPECT_EQ(ListedNames(), "fan");
}

TEST_F(AcPointDialogTest, ChoosingAListedNameLoadsItAndUndefClearsTheName) {
    UseSoftKeys();
    r6600::AcSensorSettings fan = sensor(r6600::kUnitVolt);
    // Picking V as a unit sets the sensitivity to 1000. A loaded volt sensor must bring its own 12
    // instead, so this value tells the two paths apart.
    fan.sensitivity = 12.0f;
    r6600::set_sensor_name(fan.name, "fan");
    {
        SensorList list;
        list.SaveCurrent(fan);
    }
    AcPointDialog dialog;
    r6600::AcSensorSettings start = sensor(r6600::kUnitGAcceleration);
    // The mounting angle belongs to the measuring point and not to the saved sensor, so a value
    // other than zero shows whether loading overwrites it.
    start.positionAngle = 45.0f;
    dialog.SetupChannel(start, r6600::ChannelBearing(), iso(0));
    std::wstring loadedName;
    EXPECT_TRUE(Run(dialog, [&] {
        OpenRow(dialog, kName);
        Choose(dialog, L"fan");
        loadedName = ValueOf(dialog, kName);
        EXPECT_FLOAT_EQ(dialog.GetSensor().sensitivity, 12.0f);
        OpenRow(dialog, kName);
        // When the list opens again, the loaded name has to be the selected entry.
        EXPECT_EQ(dialog.OptionList()->GetSelectedValueText(), L"fan");
        Choose(dialog, L"undef");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(loadedName, L"fan");
    EXPECT_TRUE(dialog.GetSensor().GetName().empty());
    EXPECT_FLOAT_EQ(dialog.GetSensor().positionAngle, 45.0f) << "loading keeps the position";
}

TEST_F(AcPointDialogTest, PositionOptionsShowTheSensorPlacementAboveTheirList) {
    UseSoftKeys();
    AcPointDialog dialog;
    dialog.SetupChannel(sensor(r6600::kUnitGAcceleration), r6600::ChannelBearing(), iso(0));
    // Searches the children of the main window anew at each call, so no pointer is kept across
    // steps that may rebuild windows. The result is null when there is no such window.
    const auto placement = [this]() -> SensorHelperWindow* {
        for (ui::Window* w : recMain_.Children())
            if (auto* h = dynamic_cast<SensorHelperWindow*>(w))
                return h;
        return nullptr;
    };
    bool shownWithList = false, hiddenAfter = false, listAbove = false;
    EXPECT_TRUE(Run(dialog, [&] {
        ASSERT_NE(placement(), nullptr);
        // The window already exists while the dialog is open but stays hidden until the position
        // options are shown.
        EXPECT_FALSE(placement()->IsWindowVisible());
        OpenRow(dialog, kPosition);
        ASSERT_NE(dialog.OptionList(), nullptr);
        shownWithList = placement()->IsWindowVisible();
        // Screen coordinates grow downwards, so the list is above when its bottom edge is at least
        // 20 pixels smaller than the top of the placement window.
        listAbove = dialog.OptionList()->GetWindowRect().bottom <= placement()->GetTop() - 20;
        // With the list open, Escape closes only the list. The dialog stays and is accepted by the
        // next key, which is why Run returns true.
        harness_.Key(ui::VK_ESCAPE);
        hiddenAfter = dialog.OptionList() == nullptr && !placement()->IsWindowVisible();
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_TRUE(shownWithList);
    EXPECT_TRUE(listAbove);
    EXPECT_TRUE(hiddenAfter);
}

}  // namespace
