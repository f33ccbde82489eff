// The classic balancer's rotor and units dialogs: values shown and typed in the display
// units, the permissible unbalance beside the quality grade, and the units offered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "balancing/bal_rotor_dialog.h"
#include "balancing/bal_units_dialog.h"
#include "core/unit.h"
#include "dialogs/dialogs_fixture.h"
#include "params/balancing_setup.h"
#include "storage/project_balancer.h"
#include "widgets/drawing_style.h"

namespace {

using RotorRow = BalRotorDialog::Row;
using UnitsRow = BalUnitsDialog::Row;

// Dialogs run modally here: Run shows one and calls the given function while it is open, and that
// function reads rows and sends keys. Values are copied out inside the function and checked after
// Run has returned.
class BalRotorUnitsDialogTest : public test::SettingsDialogTest {
  protected:
    void TearDown() override {
        // The units test changes the global measurement system, which would otherwise carry over
        // into the tests that follow.
        instrument_globals() = InstrumentGlobals();
        SettingsDialogTest::TearDown();
        // The layout's diagram fonts would stay for the picture tests of this program.
        program_skin_resources() = SkinResources();
    }
    // The number after "Perm. Unbalance: " and the unit text after it.
    static std::pair<double, std::wstring> Permissible(const std::wstring& column) {
        // A text without this heading comes back whole with the value -1, so the comparison with a
        // positive expected value fails. With it, the number is parsed and the rest is the unit
        // including its leading space: "Perm. Unbalance: 2.01 oz" gives 2.01 and " oz".
        const std::wstring head = L"Perm. Unbalance: ";
        if (column.rfind(head, 0) != 0)
            return {-1.0, column};
        size_t used = 0;
        const double value = std::stod(column.substr(head.size()), &used);
        return {value, column.substr(head.size() + used)};
    }
    static std::wstring UnitOf(const ModalParamDlg& dialog, int id) {
        const MyListBoxCell* row = dialog.GetRow(dialog.IndexOfId(id));
        return row ? row->note : L"<none>";
    }
};

TEST_F(BalRotorUnitsDialogTest, RotorRowsShowDisplayUnitsAndThePermissibleUnbalance) {
    UseSoftKeys();
    // The speeds come in two units: operatingHz is in hertz, as the setup stores it, and
    // firstRunRpm in revolutions per minute, as a measurement delivers it. 50 Hz is therefore
    // shown as 3000.
    struct Case {
        const char* name;
        double mass, grade, operatingHz;
        double firstRunRpm;  // 0: no run measured
        r6600::Unit unbalanceUnit;
        std::wstring massText, gradeText, speedText;
        double permissible;  // below 0: none shown
        std::wstring unitText;
    };
    using namespace r6600;
    // Grade in mm/s times mass in kg, divided by the angular speed, gives kg mm, which is the same
    // as g m, so no further factor appears. The measured case uses 1500 / 60 = 25 Hz and expects
    // 1600 / 157.08, about 10.19. Mass, grade and some speed are all needed; without one of them
    // no permissible value is shown.
    const std::vector<Case> cases{
        {"no mass", 0.0, 6.3, 50.0, 0.0, kUnitGramMetre, L"-", L"G 6.3", L"3000", -1.0, L""},
        {"no grade", 100.0, 0.0, 50.0, 0.0, kUnitGramMetre, L"100", L"-", L"3000", -1.0, L""},
        // 6.3 x 100 / (2 pi x 50) g m.
        {"operating", 100.0, 6.3, 50.0, 0.0, kUnitGramMetre, L"100", L"G 6.3", L"3000", 2.0054,
         L" g\u22C5m"},
        {"ounce metre", 100.0, 6.3, 50.0, 0.0, kUnitOunceMetre, L"100", L"G 6.3", L"3000",
         2.0054 * 0.035273961949580414, L" oz\u22C5m"},
        // Without an operating speed: the speed measured in the first run, 1500 RPM.
        {"measured", 100.0, 16.0, 0.0, 1500.0, kUnitGramMetre, L"100", L"G 16",
         L"same as balancing speed", 16.0 * 100 / (2 * M_PI * 25), L" g\u22C5m"},
        {"no speed", 100.0, 16.0, 0.0, 0.0, kUnitGramMetre, L"100", L"G 16",
         L"same as balancing speed", -1.0, L""},
        // 0.0006 RPM: a speed below 0.001 is shown in the engineering form.
        {"slow operating speed", 0.0, 6.3, 1e-5, 0.0, kUnitGramMetre, L"-", L"G 6.3",
         L"600e-06", -1.0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalancingSetup s;
        s.balancingType = 0;
        s.rotorMass = c.mass;
        s.qualityGrade = c.grade;
        s.operatingSpeed = c.operatingHz;
        s.unbalanceUnit = c.unbalanceUnit;
        ProjectBalancer project;
        project.ApplySetup(&s);
        // A run is added in the measured case alone. The "no speed" case has the same mass and
        // grade but no run, which shows that the value comes from the measurement.
        if (c.firstRunRpm > 0.0) {
            ASSERT_TRUE(project.AddRun());
            ASSERT_TRUE(project.StoreMeasurement(0, 0, 0, 0, 10, 0, c.firstRunRpm));
        }
        BalRotorDialog dialog;
        dialog.Setup(project);
        std::wstring mass, grade, speed, unit, massLabel;
        // Escape leaves the dialog without accepting, and Run returns false for that.
        EXPECT_FALSE(Run(dialog, [&] {
            mass = ValueOf(dialog, RotorRow::kRotorMass);
            massLabel = LabelOf(dialog, RotorRow::kRotorMass);
            grade = ValueOf(dialog, RotorRow::kQualityGrade);
            speed = ValueOf(dialog, RotorRow::kOperatingSpeed);
            unit = UnitOf(dialog, RotorRow::kQualityGrade);
            harness_.Key(ui::VK_ESCAPE);
        }));
        EXPECT_EQ(massLabel, L"Rotor Mass [kg]");
        EXPECT_EQ(mass, c.massText);
        EXPECT_EQ(grade, c.gradeText);
        EXPECT_EQ(speed, c.speedText);
        if (c.permissible < 0) {
            EXPECT_EQ(unit, L"");
        } else {
            const auto [value, unitText] = Permissible(unit);
            // The shown number is rounded, so the tolerance is relative: half a percent, or about
            // 0.01 for 2.0054.
            EXPECT_NEAR(value, c.permissible, c.permissible * 0.005) << std::string(unit.begin(), unit.end());
            EXPECT_EQ(unitText, c.unitText);
        }
    }
}

TEST_F(BalRotorUnitsDialogTest, TypedRotorValuesAreStoredInTheStoredUnits) {
    UseSoftKeys();
    r6600::BalancingSetup s;
    s.balancingType = 2;
    // The unit affects display and typing only. Radii are stored in millimetres, so the 127 set
    // below stands for 5 inches.
    s.radiusUnit = r6600::kUnitInch;
    s.rotorMass = 50.0;
    s.radius1 = 127.0;
    s.operatingSpeed = 25.0;
    r6600::ProjectBalancer project;
    project.ApplySetup(&s);
    BalRotorDialog dialog;
    dialog.Setup(project);
    std::wstring massStart, radius2Start, radius2Before, radius2After, radius2Label;
    std::wstring speedText;
    EXPECT_TRUE(Run(dialog, [&] {
        // The text for an input box is queued before the choice that opens the box, because the
        // box is already waiting for input by the time Choose could return. The last argument
        // receives what the box held at first, here the stored mass.
        TypeNext(L"-120", nullptr, &massStart);
        OpenRow(dialog, RotorRow::kRotorMass);
        Choose(dialog, L"enter value");
        TypeNext(L"10");
        OpenRow(dialog, RotorRow::kRadius1);
        Choose(dialog, L"enter value");
        // Plane 2 follows plane 1 until it has a radius of its own.
        radius2Before = ValueOf(dialog, RotorRow::kRadius2);
        radius2Label = LabelOf(dialog, RotorRow::kRadius2);
        TypeNext(L"2", nullptr, &radius2Start);
        OpenRow(dialog, RotorRow::kRadius2);
        Choose(dialog, L"enter value");
        radius2After = ValueOf(dialog, RotorRow::kRadius2);
        // A text without a number counts as 0: "same as balancing speed", no box.
        TypeNext(L"fast");
        OpenRow(dialog, RotorRow::kOperatingSpeed);
        Choose(dialog, L"enter value");
        speedText = ValueOf(dialog, RotorRow::kOperatingSpeed);
        // The Left key leaves the dialog with its values accepted, so Run returns true, unlike
        // after Escape.
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(massStart, L"50");
    // The typed -120 is stored without its sign.
    EXPECT_DOUBLE_EQ(dialog.GetSetup().rotorMass, 120.0);
    // 10 inches times 25.4 are 254 mm; the 2 inches typed for plane 2 become 50.8 mm in the same
    // way.
    EXPECT_NEAR(dialog.GetSetup().radius1, 254.0, 1e-9);
    EXPECT_EQ(radius2Before, L"10");
    EXPECT_EQ(radius2Label, L"Correction Radius [in] (Plane 2)");
    EXPECT_EQ(radius2Start, L"10");
    EXPECT_NEAR(dialog.GetSetup().radius2, 50.8, 1e-9);
    EXPECT_EQ(radius2After, L"2");
    // An empty queue shows that each typed text was taken by a box.
    EXPECT_EQ(harness_.PendingScripts(), 0u);
    EXPECT_EQ(dialog.GetSetup().operatingSpeed, 0.0);
    EXPECT_EQ(speedText, L"same as balancing speed");

    // One plane: no plane-2 row, no plane in the label.
    r6600::BalancingSetup one;
    // Type 1 is the single-plane setup, type 2 above the one with two planes. The radius unit is
    // left at its default here, so the label reads mm.
    one.balancingType = 1;
    r6600::ProjectBalancer single;
    single.ApplySetup(&one);
    BalRotorDialog rows;
    rows.Setup(single);
    std::vector<int> ids;
    std::wstring label;
    EXPECT_FALSE(Run(rows, [&] {
        ids = RowIds(rows);
        label = LabelOf(rows, RotorRow::kRadius1);
        harness_.Key(ui::VK_ESCAPE);
    }));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), int(RotorRow::kRadius2)), 0);
    EXPECT_EQ(label, L"Correction Radius [mm]");
}

TEST_F(BalRotorUnitsDialogTest, UnitsFollowTheMeasurementSystemAndTheCaller) {
    UseSoftKeys();
    // The two inputs act on different things: unitsType decides which amplitude units are offered,
    // and classic decides whether the three rows for rotor mass, radius and unbalance appear.
    struct Case {
        int32_t unitsType;
        uint8_t classic;
        std::vector<std::wstring> amplitudes;
        std::vector<int> rows;
    };
    const std::vector<int> four{UnitsRow::kAmplitude, UnitsRow::kDetection, UnitsRow::kSpeed,
                                UnitsRow::kMass};
    const std::vector<int> seven{UnitsRow::kAmplitude, UnitsRow::kDetection, UnitsRow::kSpeed,
                                 UnitsRow::kMass,      UnitsRow::kRotorMass, UnitsRow::kRadius,
                                 UnitsRow::kUnbalance};
    const std::vector<Case> cases{
        {0, 1, {L"g", L"m/s\u00B2", L"mm/s", L"\u00B5m", L"mm"}, seven},
        {1, 1, {L"g", L"ips", L"mil"}, seven},
        {2, 0, {L"g", L"m/s\u00B2", L"mm/s", L"ips", L"\u00B5m", L"mm", L"mil"}, four},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitsType);
        // Set before the dialog is prepared, so that its lists are built for the system under
        // test.
        instrument_globals().unitsType = c.unitsType;
        r6600::BalancingSetup s;
        s.rotorMass = 12.0;
        BalUnitsDialog dialog;
        dialog.Setup(s);
        dialog.SetClassic(c.classic);
        std::vector<std::wstring> amplitudes;
        std::vector<int> ids;
        EXPECT_TRUE(Run(dialog, [&] {
            ids = RowIds(dialog);
            OpenRow(dialog, UnitsRow::kAmplitude);
            amplitudes = OptionTexts(dialog);
            // The first key closes the open list without choosing; the second leaves the dialog
            // itself.
            harness_.Key(ui::VK_ESCAPE);
            harness_.Key(ui::VK_LEFT);
        }));
        // The save row is not a unit and is taken out first. What remains must match in order as
        // well as in content.
        ids.erase(std::remove(ids.begin(), ids.end(), int(ModalParamDlg::kSaveRowId)), ids.end());
        EXPECT_EQ(ids, c.rows);
        EXPECT_EQ(amplitudes, c.amplitudes);
    }

    // A chosen unit changes only its field; the list opens on the current unit.
    r6600::BalancingSetup s;
    // The mass stays 12 throughout: changing pounds to ounces alters how it is displayed, not the
    // stored number, as the check after the run confirms.
    s.rotorMass = 12.0;
    s.rotorMassUnit = r6600::kUnitPound;
    BalUnitsDialog dialog;
    dialog.Setup(s);
    std::wstring selected, detection;
    std::vector<std::wstring> radii;
    EXPECT_TRUE(Run(dialog, [&] {
        OpenRow(dialog, UnitsRow::kRotorMass);
        // Read before the choice is made, since it is the entry the list opened on.
        selected = dialog.OptionList()->GetSelectedValueText();
        Choose(dialog, L"oz");
        OpenRow(dialog, UnitsRow::kRadius);
        radii = OptionTexts(dialog);
        harness_.Key(ui::VK_ESCAPE);
        OpenRow(dialog, UnitsRow::kDetection);
        Choose(dialog, L"P-P");
        detection = ValueOf(dialog, UnitsRow::kDetection);
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(selected, L"lb");
    EXPECT_TRUE(dialog.GetSetup().rotorMassUnit == r6600::kUnitOunce);
    EXPECT_DOUBLE_EQ(dialog.GetSetup().rotorMass, 12.0);
    // The measurement system is still 2 from the last case of the loop, so metric and inch radii
    // are both offered.
    EXPECT_EQ(radii, (std::vector<std::wstring>{L"mm", L"m", L"in", L"ft"}));
    EXPECT_EQ(detection, L"P-P");
    EXPECT_EQ(dialog.GetSetup().detection, 2);
}

}  // namespace
