/*
 * Checks how phases are brought into a range, how settings and channel numbers are resolved, and
 * which values the sensors start with. A channel number counts through the modules with four AC or
 * DC inputs to each, so a lookup divides by four for the module and takes the rest as the input.
 * The instrument, its globals and the multiplexer settings are shared by the whole process, so the
 * tests on them set the state they need before they look anything up.
 */
#include "acquisition/instrument.h"

#include <gtest/gtest.h>

#include "acquisition/instrument_globals.h"
#include "acquisition/port_settings.h"
#include "core/meas_param_limits.h"

namespace {

// One turn is added or taken off: -90 + 360 = 270 in range 1, 270 - 360 = -90 in range 0. The end
// point 180 belongs to range 0 and stays.
TEST(InstrumentGlobals, NormalizePhaseCorrectsOnceIntoTheChosenRange) {
    InstrumentGlobals g;
    g.phaseRange = 1;
    EXPECT_EQ(g.NormalizePhase(-90.0), 270.0);
    EXPECT_EQ(g.NormalizePhase(270.0), 270.0);
    g.phaseRange = 0;
    EXPECT_EQ(g.NormalizePhase(-90.0), -90.0);
    EXPECT_EQ(g.NormalizePhase(270.0), -90.0);
    EXPECT_EQ(g.NormalizePhase(180.0), 180.0);
}

TEST(InstrumentGlobals, PhaseSignFollowsAnglesCountingExceptForType12) {
    InstrumentGlobals& g = instrument_globals();
    const bool saved = g.anglesCounting;
    struct Case {
        bool counting;
        int32_t type;
        bool flag;
    };
    for (const Case& c : {Case{false, 0, false}, Case{true, 0, true}, Case{true, 12, false},
                          Case{true, 13, true}, Case{false, 12, false}}) {
        g.anglesCounting = c.counting;
        globalMeasurementType = c.type;
        EXPECT_EQ(InstrumentGlobals::GetPhaseSignFlag(), c.flag) << c.counting << " " << c.type;
    }
    g.anglesCounting = saved;
    globalMeasurementType = 0;
}

TEST(InstrumentGlobals, DefaultGraphParametersAreBoundToTheRecordInOrder) {
    DefaultGraphRecord record;
    const r6600::ParamList params = GetDefaultGraphParameters(record);
    std::vector<std::wstring> keys;
    for (const auto& param : params)
        keys.push_back(param->GetConfigKey());
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"detect", L"metric x", L"metric y",
                                               L"use peak list", L"graph lines", L"harmonic lines",
                                               L"sideband lines", L"periodic lines"}));
    // Parameters write straight into the record they were made from, so it must outlive the list.
    // Index 5 is "harmonic lines" by the key order checked above.
    params[5]->SetConfigText(L"12");
    EXPECT_EQ(record.harmonicLines, 12u);
    params[5]->SetDefault();
    EXPECT_EQ(record.harmonicLines, 8u);
}

// DC and tacho inputs exist on every module only while they are multiplexed.
TEST(Instrument, ChannelCountsFollowTheMultiplexingOfDcAndTachoInputs) {
    Instrument& inst = instrument();
    multiplexer_settings().dcAndTachoMultiplexed = false;
    inst.InitCnt(0, 0);
    // Four modules in groups of two: module 3 has position 3 % 2 = 1 in group 3 / 2 = 1. Switching
    // the multiplexing later changes the counts without another InitCnt.
    inst.InitCnt(2, 4);
    EXPECT_EQ(inst.GetAcChannelCount(), 16u);
    EXPECT_EQ(inst.GetDcChannelCount(), 8u);
    EXPECT_EQ(inst.GetTachoChannelCount(), 2u);
    EXPECT_EQ(r6600::meas_param_limits().maxDcChannels.load(), 8);
    EXPECT_EQ(inst.modules[3].positionInGroup, 1);
    EXPECT_EQ(inst.modules[3].groupIndex, 1);
    multiplexer_settings().dcAndTachoMultiplexed = true;
    EXPECT_EQ(inst.GetDcChannelCount(), 16u);
    EXPECT_EQ(inst.GetTachoChannelCount(), 4u);

    // AC index 17 lies beyond the modules: the raw sensor falls back to module 0, the
    // bearing and machine values answer none.
    EXPECT_EQ(inst.GetInputRecordRaw(17), &inst.modules[0].setup.acSensors[1]);
    EXPECT_EQ(inst.GetChannelRecord(17), nullptr);
    EXPECT_EQ(inst.GetChannelOptions(17), nullptr);
    EXPECT_EQ(inst.GetChannelRecord(6), &inst.modules[1].setup.bearings[2]);
    EXPECT_EQ(inst.GetDcRecordRaw(5), &inst.modules[1].setup.dcSensors[1]);
    EXPECT_EQ(inst.GetTachoRecordRaw(3), &inst.modules[3].setup.tacho);

    // With no modules even the fallback to module 0 has nothing to give, so the raw lookup answers
    // null too.
    inst.InitCnt(0, 0);
    EXPECT_EQ(inst.GetModuleSetup(0), nullptr);
    EXPECT_EQ(inst.GetInputRecordRaw(0), nullptr);
    // A group size of 0 must not divide by zero.
    inst.InitCnt(0, 2);
    EXPECT_EQ(inst.modules[1].positionInGroup, 1);
    inst.InitCnt(0, 0);
}

TEST(Instrument, McaSensorsStartAsThreeCurrentClampsAndAnAccelerometer) {
    const auto sensors = default_mca_sensors();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(sensors[i].icp);
        EXPECT_EQ(sensors[i].sensitivity, 10.0f);
        EXPECT_EQ(sensors[i].unit.GetType(), 23);
    }
    EXPECT_TRUE(sensors[3].icp);
    EXPECT_EQ(sensors[3].sensitivity, 100.0f);
    EXPECT_EQ(sensors[3].unit.GetType(), 8);
}

}  // namespace
