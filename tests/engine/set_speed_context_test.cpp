// The speed the user enters for the actual set, and the frequency a measurement starts with.

#include <gtest/gtest.h>

#include <numbers>

#include "engine/analyser_project_holder.h"
#include "holder_test_util.h"
#include "params/data_cell.h"

namespace {

using namespace holder_test;
using r6600::AnalyserProjectHolder;
using r6600::SetSpeedContext;
using r6600::SpeedHz;
using r6600::ValueWithUnit;

class SpeedContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t ret = -1;
        std::vector<std::wstring> errors;
        // The order matters: the project has to be open before the machine is entered, and the set
        // is selected within that machine.
        ASSERT_TRUE(holder.OpenProject(plant.Directory(), L"Plant", ret, errors));
        holder.EnterNode(plant.machine);
        ASSERT_TRUE(holder.SelectSet(plant.place));
    }
    // The set's place takes a sensor block with these board fields.
    void SetPlace(double defaultSpeed, const ValueWithUnit& reference) {
        r6600::SensorSetupBlock setup;
        setup.blockValue = defaultSpeed;
        setup.diameter = reference;
        holder.StoreSensorSetup(setup);
    }
    // Asks the holder anew on each call, so a check after SelectSet or LeaveNode sees what the
    // holder has by then.
    SetSpeedContext& Context() { return *holder.GetSpeedContext(); }

    // Declared before the holder so that it outlives the holder that opens its directory.
    PlantProject plant;
    AnalyserProjectHolder holder;
};

// The value may differ by rounding of the unit conversion, but the flag for a speed taken from the
// place's default must match exactly.
bool same(const SpeedHz& a, const SpeedHz& b) {
    return std::abs(a.value - b.value) < 1e-9 && a.fromPlaceDefault == b.fromPlaceDefault;
}

TEST_F(SpeedContextTest, EnteredSpeedsWithoutAReference) {
    struct Case {
        const char* name;
        ValueWithUnit entered;
        SpeedHz expected;
    };
    // 1500 RPM are 1500 / 60 = 25 Hz. The last two entries give no frequency here, and the result
    // is zero instead of an error.
    const Case cases[] = {
        {"25 Hz", ValueWithUnit(25, r6600::kUnitHz), {25, false}},
        {"1500 RPM", ValueWithUnit(1500, r6600::kUnitRpm), {25, false}},
        {"2 m/s needs a reference", ValueWithUnit(2, r6600::kUnitMPerS), {0, false}},
        {"g is no speed", ValueWithUnit(2, r6600::kUnitGAcceleration), {0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the speed of the case before; otherwise the 25 Hz of the RPM case could hide that
        // the m/s entry gives nothing.
        Context().SetMachineSpeed(ValueWithUnit(), 0);
        Context().SetSpeed(c.entered, 7);
        EXPECT_TRUE(same(Context().GetSpeedHz(), c.expected)) << Context().GetSpeedHz().value;
    }
}

TEST(SpeedContextMachine, TheMachineModeSaysWhetherASpeedIsNeeded) {
    // Each mode gets its own project, because the mode is saved into the project's files.
    for (const uint8_t mode : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(int(mode));
        PlantProject plant;
        {
            // Lives in a scope of its own, so this project object is gone before the holder opens
            // the same directory.
            r6600::ProjectAnalyser p;
            ASSERT_EQ(p.Open(plant.Directory(), L"Plant", true), r6600::NoError);
            // A copy of the item is changed; the project takes the change over through UpdateItem,
            // and Save writes it for the holder to read.
            r6600::ProjectItem machine = *p.GetItem(plant.machine);
            machine.body.machine.machineFlag = mode;
            ASSERT_EQ(p.UpdateItem(machine, false), r6600::NoError);
            ASSERT_EQ(p.Save(), r6600::NoError);
        }
        AnalyserProjectHolder holder;
        int32_t ret = -1;
        std::vector<std::wstring> errors;
        ASSERT_TRUE(holder.OpenProject(plant.Directory(), L"Plant", ret, errors));
        holder.EnterNode(plant.machine);
        ASSERT_TRUE(holder.SelectSet(plant.place));
        const SetSpeedContext& context = *holder.GetSpeedContext();
        EXPECT_EQ(context.IsMachineMode2(), mode == 2);
        // Modes 1 and 2 need a speed in any case, mode 0 just when the place has a reference.
        EXPECT_EQ(context.NeedsSpeed(), mode != 0 || context.GetReferenceFlag());
    }
}

TEST_F(SpeedContextTest, TheMachineSpeedOutlivesAPlaceButNotTheMachine) {
    Context().SetSpeed(ValueWithUnit(25, r6600::kUnitHz), 1);
    // Both places belong to one machine, so the 25 Hz entered at the first are still valid at the
    // second.
    ASSERT_TRUE(holder.SelectSet(plant.place2));
    EXPECT_TRUE(same(Context().GetSpeedHz(), {25, false}));
    Context().ResetTagged();
    EXPECT_FALSE(Context().IsEffectiveSpeedValid()) << "a tagged speed ends with the run";

    // Entered with tag 0 this time, so that the loss below comes from leaving the machine and not
    // from a tag.
    Context().SetSpeed(ValueWithUnit(30, r6600::kUnitHz), 0);
    holder.LeaveNode();
    EXPECT_FALSE(Context().IsEffectiveSpeedValid()) << "no machine any more";
}

TEST_F(SpeedContextTest, TheDefaultSpeedOfThePlaceServesTheFaultSourceExpert) {
    SetPlace(12.5, ValueWithUnit());
    // The stored 12.5 is not used as long as the set has no measurement of the expert type.
    EXPECT_TRUE(same(Context().GetSpeedHz(), {0, false})) << "no expert measurement yet";

    r6600::DataCell expert = r6600::default_data_cell();
    expert.typeParam.type = r6600::DataTypeTevra;
    expert.typeParam.LoadDefaultSettings();
    ASSERT_NE(holder.AddMeasurement(expert, 0, L"expert", nullptr), nullptr);
    // Now the default serves, and the flag tells that nobody entered this speed.
    EXPECT_TRUE(same(Context().GetSpeedHz(), {12.5, true}));
    // An entered speed comes first.
    Context().SetSpeed(ValueWithUnit(20, r6600::kUnitHz), 0);
    EXPECT_TRUE(same(Context().GetSpeedHz(), {20, false}));
}

TEST_F(SpeedContextTest, ALineSpeedConvertsThroughThePlacesDiameter) {
    SetPlace(0, ValueWithUnit(0.5, r6600::kUnitMetre));
    ASSERT_TRUE(Context().GetReferenceFlag());
    ASSERT_TRUE(Context().UsesLineSpeed());

    Context().SetSpeed(ValueWithUnit(2, r6600::kUnitMPerS), 0);
    // The circumference is pi * 0.5 m = 1.571 m, so 2 m/s make about 1.273 turns per second.
    EXPECT_TRUE(same(Context().GetSpeedHz(), {2 / (std::numbers::pi * 0.5), false}));
    // A frequency is kept as the line speed it gives on this place.
    Context().SetSpeed(ValueWithUnit(3, r6600::kUnitHz), 0);
    EXPECT_EQ(Context().GetMachineSpeed().GetUnit(), r6600::kUnitMPerS);
    // The way back multiplies: 3 Hz * 1.571 m is about 4.712 m/s, stored as the machine's speed.
    EXPECT_NEAR(Context().GetMachineSpeed().GetValue(), 3 * std::numbers::pi * 0.5, 1e-9);

    // A place of the machine without a reference takes frequencies as its own speed.
    ASSERT_TRUE(holder.SelectSet(plant.place2));
    EXPECT_FALSE(Context().UsesLineSpeed());
    Context().SetSpeed(ValueWithUnit(10, r6600::kUnitHz), 0);
    // Read through GetPlaceSpeed, because on this place the 10 Hz are not turned into a line speed
    // of the machine.
    EXPECT_EQ(Context().GetPlaceSpeed().GetValue(), 10);
    EXPECT_TRUE(same(Context().GetSpeedHz(), {10, false}));
    Context().ClearSpeed();
    EXPECT_EQ(Context().GetPlaceSpeed().GetValue(), 0);
    // Clearing sets the value to zero but leaves the unit at Hz.
    EXPECT_EQ(Context().GetPlaceSpeed().GetUnit(), r6600::kUnitHz);
}

}  // namespace
