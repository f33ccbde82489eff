/*
 * Checks how the instrument's global settings become phase values, display units, balancing
 * defaults and graph settings. Tests of phase range, colour scheme and balancing work on an object
 * of their own. Those of phase sign, units and the default graph record change objects shared by
 * the program, because the functions they call read those, and set them back at the end. The
 * checks are of the non-fatal kind, so a failed one still lets the test reach that restoring code.
 */
#include "instrument/instrument_globals.h"

#include <gtest/gtest.h>

#include "instrument/instrument.h"

namespace {

TEST(InstrumentGlobals, NormalizePhaseCorrectsOnceIntoTheChosenRange) {
    InstrumentGlobals g;
    g.phaseRange = 1;
    EXPECT_TRUE(g.IsPhase0To360());
    // At most one turn is added or taken away: -90 + 360 = 270 here, and 270 - 360 = -90 in the
    // other range. Values already inside the range stay as they are.
    EXPECT_EQ(g.NormalizePhase(-90.0), 270.0);
    EXPECT_EQ(g.NormalizePhase(270.0), 270.0);
    g.phaseRange = 0;
    EXPECT_FALSE(g.IsPhase0To360());
    EXPECT_EQ(g.NormalizePhase(-90.0), -90.0);
    EXPECT_EQ(g.NormalizePhase(270.0), -90.0);
    // The upper end belongs to the signed range, so 180 is not turned into -180.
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
    // The flag follows the counting switch, but type 12 holds it false even with the switch on;
    // type 13 shows that the exception covers 12 alone and not the types above it.
    for (const Case& c : {Case{false, 0, false}, Case{true, 0, true}, Case{true, 12, false},
                          Case{true, 13, true}, Case{false, 12, false}}) {
        g.anglesCounting = c.counting;
        // This is a plain global beside the settings object, so it has to be reset separately, to
        // 0.
        globalMeasurementType = c.type;
        EXPECT_EQ(InstrumentGlobals::GetPhaseSignFlag(), c.flag) << c.counting << " " << c.type;
    }
    g.anglesCounting = saved;
    globalMeasurementType = 0;
}

TEST(InstrumentGlobals, TheUnitSystemChoosesTheDisplayUnits) {
    struct Case {
        int32_t unitsType;
        r6600::Unit velocity;
        r6600::Unit displacement;
        r6600::Unit surfaceSpeed;
    };
    // Only type 1 gives inch units; 0 and 2 share the metric ones.
    const Case cases[] = {
        {1, r6600::kUnitIps, r6600::kUnitMil, r6600::kUnitFpm},
        {0, r6600::kUnitMmPerS, r6600::kUnitMicrometre, r6600::kUnitMPerMin},
        {2, r6600::kUnitMmPerS, r6600::kUnitMicrometre, r6600::kUnitMPerMin},
    };
    InstrumentGlobals& globals = instrument_globals();
    const int32_t saved = globals.unitsType;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitsType);
        globals.unitsType = c.unitsType;
        // Through the core's interface, as graphs and processors ask.
        const r6600::GraphPropertiesGlobals& properties = globals;
        // The getters answer through this reference, so it is checked after each call, before the
        // next one overwrites it.
        r6600::Unit unit;
        properties.GetVelocityUnit(unit);
        EXPECT_EQ(unit, c.velocity);
        properties.GetDisplacementUnit(unit);
        EXPECT_EQ(unit, c.displacement);
        // Acceleration and force keep one unit in every system listed above.
        properties.GetAccelerationUnit(unit);
        EXPECT_EQ(unit, r6600::kUnitGAcceleration);
        properties.GetForceUnit(unit);
        EXPECT_EQ(unit, r6600::kUnitNewton);
        EXPECT_EQ(GetVelocityUnitOfSystem(), c.velocity);
        EXPECT_EQ(GetDisplacementUnitOfSystem(), c.displacement);
        GetSurfaceSpeedUnit(unit);
        EXPECT_EQ(unit, c.surfaceSpeed);
    }
    globals.unitsType = saved;

    // The DC input unit hangs on the instrument's own flag, not on the unit system.
    instrument().dcInputInMilliamps = true;
    EXPECT_EQ(GetDcInputUnit(), r6600::kUnitMilliampere);
    instrument().dcInputInMilliamps = false;
    EXPECT_EQ(GetDcInputUnit(), r6600::kUnitMillivolt);
}

TEST(InstrumentGlobals, ANamedColourSchemeDiffersByItsName) {
    InstrumentGlobals g;
    g.colorScheme = 2;
    g.colorSchemeName = L"night";
    // For scheme 2 the name counts too, and its case matters: "Night" differs from "night".
    EXPECT_FALSE(g.ColorSchemeDiffers(2, L"night"));
    EXPECT_TRUE(g.ColorSchemeDiffers(2, L"Night"));
    EXPECT_TRUE(g.ColorSchemeDiffers(1, L"night"));
    g.colorScheme = 1;
    // For scheme 1 only the number counts; the stored name is still "night", yet "other" makes no
    // difference.
    EXPECT_FALSE(g.ColorSchemeDiffers(1, L"other"));
}

TEST(InstrumentGlobals, TheDefaultBalancingSetupTakesTheUnitSystemWhenItHasNoUnits) {
    InstrumentGlobals g;
    g.unitsType = 1;
    g.anglesCounting = true;
    // Without units in the stored setup, the getter has to fill them in: unit system 1 gives ips,
    // and the angle direction comes from anglesCounting.
    g.defaultBalancingSetup.ClearUnits();
    r6600::BalancingSetup setup;
    g.GetDefaultBalancingSetup(setup);
    EXPECT_EQ(setup.vibrationUnit, r6600::kUnitIps);
    EXPECT_EQ(setup.angleAgainstRotation, 1);

    // Units once chosen stay, whatever the unit system.
    r6600::BalancingSetup chosen;
    chosen.vibrationUnit = r6600::kUnitMicrometre;
    chosen.massUnit = r6600::kUnitKilogram;
    // The unit system is still 1 here, so micrometres in the result can only come from the stored
    // choice.
    g.SetDefaultBalancingUnits(chosen);
    g.GetDefaultBalancingSetup(setup);
    EXPECT_EQ(setup.vibrationUnit, r6600::kUnitMicrometre);
    EXPECT_EQ(setup.massUnit, r6600::kUnitKilogram);
}

TEST(InstrumentGlobals, DefaultGraphParametersAreBoundToTheRecordInOrder) {
    DefaultGraphRecord record;
    const r6600::ParamList params = GetDefaultGraphParameters(record);
    std::vector<std::wstring> keys;
    for (const auto& param : params)
        keys.push_back(param->GetConfigKey());
    // The order matters as well as the names, since parameters are picked by position: index 5
    // below must be the harmonic lines.
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"detect", L"metric x", L"metric y",
                                               L"use peak list", L"graph lines", L"harmonic lines",
                                               L"sideband lines", L"periodic lines"}));
    // The parameter writes straight into the record it was made from, so text "12" becomes the
    // number 12 there, and the default puts back 8.
    params[5]->SetConfigText(L"12");
    EXPECT_EQ(record.harmonicLines, 12u);
    params[5]->SetDefault();
    EXPECT_EQ(record.harmonicLines, 8u);
}

TEST(InstrumentGlobals, TheDefaultGraphRecordFillsAGraphsSettings) {
    DefaultGraphRecord& record = default_graph_record();
    const DefaultGraphRecord saved = record;
    record.valueType = r6600::ValueTypePP;
    record.axeX = r6600::AxeMetricLogarithmic;
    record.axeY = r6600::AxeMetricDb;
    record.usePeaksList = true;

    r6600::DataCellGraphSettings graph;
    graph.detectType = 1;
    // With the first flag false, the detection type and the Y axis are left alone, while the X
    // axis and the peak list come from the record. The next call, with the flag true, takes those
    // two as well.
    ApplyDefaultGraphRecord(graph, false, true);
    EXPECT_EQ(graph.detectType, 1);
    EXPECT_EQ(graph.axeX, r6600::AxeMetricLogarithmic);
    EXPECT_EQ(graph.axeY, 0);
    EXPECT_EQ(graph.peakList, 1);
    ApplyDefaultGraphRecord(graph, true, false);
    EXPECT_EQ(graph.detectType, r6600::ValueTypePP);
    EXPECT_EQ(graph.axeY, r6600::AxeMetricDb);
    // 7 is not a value type that graphs show, so the detection type becomes RMS instead of being
    // copied.
    record.valueType = static_cast<r6600::ValueTypes>(7);
    ApplyDefaultGraphRecord(graph, true, false);
    EXPECT_EQ(graph.detectType, r6600::ValueTypeRMS);

    // A value type the graphs do not show falls back to the record's, then to RMS.
    const int32_t picks[][3] = {{1, 2, 1}, {0, 2, 2}, {5, 2, 2}, {5, 0, 3}, {-1, 9, 3}};
    // Each row holds the type asked for, the record's type and the expected result: 1 is kept, 0
    // gives way to the record's 2, and 5 with a record of 0 ends at 3, which is RMS.
    for (const auto& p : picks) {
        record.valueType = static_cast<r6600::ValueTypes>(p[1]);
        EXPECT_EQ(PickValidValue(p[0]), p[2]) << p[0] << ", record " << p[1];
    }
    // Restoring comes before the last check, which therefore sees the record as the test found it.
    record = saved;
    EXPECT_EQ(instrument_globals().GetDefaultValueType(), r6600::ValueTypeRMS);
}

}  // namespace
