// Equality and compatibility of measurement definitions.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "params/data_cell_type_param.h"

namespace {

using namespace r6600;

// NaN is unequal to itself, so storing it in both definitions shows how a field is compared. The
// lowpass of type 1 then makes them unequal and incompatible, while the frequency of type 10
// leaves them equal.
const float kNaNf = std::numeric_limits<float>::quiet_NaN();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The two codes are cast without a check, so a code that has no settings, such as 40, can be built
// as well. Both must be stored before the loads, because they decide which settings record is held
// afterwards: type 4 gives SpectrumSettings, type 34 around inner type 1 gives OverallSettings.
DataCellTypeParam make(int32_t type, int32_t inner = 1) {
    DataCellTypeParam p;
    p.type = static_cast<DataType>(type);
    p.innerType = static_cast<DataType>(inner);
    p.LoadDefaultSettings();
    p.LoadWrapperDefaults();
    return p;
}

// Turns a change of one settings record into a change of the whole definition, so that rows for
// different records fit one table. S has to be named at the call, as it cannot be deduced from a
// lambda. The pointer from GetSettings is dereferenced unchecked, so S must be the record that the
// row's type holds; for 34 and 35 that is the record of the inner type.
template <typename S>
std::function<void(DataCellTypeParam&)> with(std::function<void(S&)> change) {
    // The capture is by copy because the returned function is stored in the table and outlives the
    // parameter.
    return [change](DataCellTypeParam& p) { change(*p.GetSettings<S>()); };
}

// The rows show three outcomes: equal and compatible, unequal but still compatible, and neither. A
// field that is left out of the comparison appears as a change that leaves both flags true.
TEST(DefinitionEquality, EqualsAndIsCompatible) {
    using Change = std::function<void(DataCellTypeParam&)>;
    // To add a case, pick a change that really differs from the type's defaults; otherwise both
    // definitions stay the same and the row only repeats "fresh".
    struct Row {
        const char* what;
        int32_t type;
        int32_t inner;
        // The loop runs this change on both definitions, so it sets their common starting point.
        // The difference under test comes from onB alone.
        Change onA;  // applied to the first definition (may be empty)
        Change onB;  // applied to the second
        bool equal;
        bool compatible;
    };
    const Change none;
    const std::vector<Row> rows = {
        {"fresh", 1, 1, none, none, true, true},
        {"numAvg", 1, 1, none, with<OverallSettings>([](auto& s) { s.numAvg = 5; }), false,
         true},
        {"channel", 1, 1, none, with<OverallSettings>([](auto& s) { s.channel = 2; }), false,
         true},
        {"detectType", 1, 1, none,
         with<OverallSettings>([](auto& s) { s.detectType = DetectTruePP; }), false, false},
        {"subtype", 1, 1, none, [](DataCellTypeParam& p) { p.subtype = SubtypeManualEntry; },
         false, true},
        {"older legacyLowpass", 1, 1, none,
         with<OverallSettings>([](auto& s) { s.legacyLowpass = 800.0f; }), true, true},
        {"extension length", 1, 1, none,
         with<OverallSettings>([](auto& s) { s.extension = 4; }), true, true},
        {"legacyNumAvg of an overall", 1, 1, none,
         with<OverallSettings>([](auto& s) { s.legacyNumAvg = 9; }), false, true},
        {"NaN lowpass against its copy", 1, 1,
         with<OverallSettings>([](auto& s) { s.lowpass = kNaNf; }),
         with<OverallSettings>([](auto& s) { s.lowpass = kNaNf; }), false, false},
        {"legacyNumAvg of a spectrum", 4, 1, none,
         with<SpectrumSettings>([](auto& s) { s.legacyNumAvg = 9; }), true, true},
        {"zoom with full against no zoom", 4, 1,
         with<SpectrumSettings>([](auto& s) { s.fullSpectrum = true; }),
         with<SpectrumSettings>([](auto& s) {
             // fullSpectrum is already on through the first change, so zoom and centre are what
             // differ here. With the full spectrum on they cost equality only; in the next row,
             // without it, zoom costs compatibility too.
             s.fullSpectrum = true;
             s.zoomSpectrum = true;
             s.centerFreq = 1000.0f;
         }),
         false, true},
        {"active zoom against no zoom", 4, 1, none,
         with<SpectrumSettings>([](auto& s) { s.zoomSpectrum = true; }), false, false},
        {"zoom centre", 4, 1, with<SpectrumSettings>([](auto& s) { s.zoomSpectrum = true; }),
         with<SpectrumSettings>([](auto& s) {
             // Zoom is on in both definitions, which leaves the centre as the only difference, and
             // that is enough to make them incompatible.
             s.zoomSpectrum = true;
             s.centerFreq = 1000.0f;
         }),
         false, false},
        {"second window", 4, 1, none,
         with<SpectrumSettings>([](auto& s) { s.window2.type = WindowFlatTop; }), false, true},
        {"phase shift order at 0 Hz", 24, 1, none,
         with<PhaseShiftSettings>([](auto& s) { s.order = 2.0f; }), false, false},
        {"phase shift order at 50 Hz", 24, 1,
         with<PhaseShiftSettings>([](auto& s) { s.frequency = 50.0; }),
         with<PhaseShiftSettings>([](auto& s) {
             // The frequency is the same 50 on both sides, so only the order differs. The
             // definitions stay compatible, unlike in the row above, where the same order change
             // meets a frequency of 0.
             s.frequency = 50.0;
             s.order = 2.0f;
         }),
         false, true},
        {"phase shift legacy resolution", 24, 1, none,
         with<PhaseShiftSettings>([](auto& s) { s.legacyResolution = 3; }), true, true},
        {"NaN amplitude-phase frequency", 10, 1,
         with<ApsSettings>([](auto& s) { s.frequency = kNaN; }),
         with<ApsSettings>([](auto& s) { s.frequency = kNaN; }), true, true},
        {"amplitude-phase reserved and legacy", 10, 1, none, with<ApsSettings>([](auto& s) {
             // Two fields change at once and the result is still equal, so neither takes part in
             // the comparison for type 10. The reserved code is not ignored everywhere: for type 7
             // it breaks equality, for type 47 it does not.
             s.reservedCode = 8;
             s.legacyResolution = 1;
         }),
         true, true},
        {"amplitude-phase order", 10, 1, none,
         with<ApsSettings>([](auto& s) { s.order = 2.0f; }), false, false},
        {"orders reserved code", 9, 1, none,
         with<OrdersSettings>([](auto& s) { s.reservedCode = 8; }), true, true},
        {"orders highest order", 9, 1, none,
         with<OrdersSettings>([](auto& s) { s.orders.highestOrder = 20; }), false, false},
        {"Qvmx reserved code (7)", 7, 1, none,
         with<QvmxTimeSettings>([](auto& s) { s.reservedCode = 8; }), false, true},
        {"Qvmx reserved code (47)", 47, 1, none,
         with<QvmxTimeSettings>([](auto& s) { s.reservedCode = 8; }), true, true},
        {"octave range (19)", 19, 1, none,
         with<OctaveSettings>([](auto& s) { s.octRange = static_cast<OctRanges>(3); }), false,
         false},
        {"octave range (20)", 20, 1, none,
         with<OctaveSettings>([](auto& s) { s.octRange = static_cast<OctRanges>(3); }), true,
         true},
        {"density duration", 34, 1, none, [](DataCellTypeParam& p) { p.wrapper.duration = 60; },
         false, true},
        {"density bands per interval", 34, 1, none,
         [](DataCellTypeParam& p) { p.wrapper.bandsPerInterval = 6; }, false, false},
        {"density inner averaging", 34, 1, none,
         with<OverallSettings>([](auto& s) { s.numAvg = 3; }), false, true},
        {"min/max duration", 35, 4, none, [](DataCellTypeParam& p) { p.wrapper.duration = 60; },
         false, true},
        {"min/max inner type", 35, 4, none,
         [](DataCellTypeParam& p) {
             // The defaults are loaded again after the inner type changes so that the settings
             // record belongs to the new type, not to the spectrum of inner type 4.
             p.innerType = DataTypeOrders;
             p.LoadDefaultSettings();
         },
         false, false},
        {"binary input channel", 18, 1, none,
         with<BinaryInputSettings>([](auto& s) { s.channel = 3; }), false, true},
        {"recording rate", 25, 1, none,
         with<RecordingSettings>([](auto& s) { s.source.sampleRate = 32768; }), false, true},
        {"motor current value", 32, 1, none,
         with<McsaSettings>([](auto& s) { s.value1 = 5.0f; }), false, true},
        {"Tevra multiplier", 23, 1, none,
         with<TevraSettings>([](auto& s) { s.velLimitsMultiplier = 2.0f; }), false, false},
        {"Ulmex spectrum lines", 52, 1, none,
         with<UlmexPointSettings>([](auto& s) { s.velSpec.lines = 800; }), false, true},
        {"Ulmex severity", 52, 1, none,
         with<UlmexPointSettings>([](auto& s) { s.bearingSeverity.warning = 5.0; }), false,
         true},
        {"Ulmex channel", 52, 1, none, with<UlmexPointSettings>([](auto& s) { s.channel = 1; }),
         false, false},
        {"other data type", 1, 1, none,
         [](DataCellTypeParam& p) {
             // As with the inner type above, the reload must follow the assignment, or the
             // definition would keep the record of type 1.
             p.type = DataTypeTime;
             p.LoadDefaultSettings();
         },
         false, false},
    };
    for (const Row& row : rows) {
        DataCellTypeParam a = make(row.type, row.inner);
        // Copying first guarantees that whatever the changes do not touch is the same on both
        // sides.
        DataCellTypeParam b = a;
        // An empty std::function tests false, and calling one would throw std::bad_function_call,
        // so both changes are guarded.
        if (row.onA) {
            row.onA(a);
            row.onA(b);
        }
        if (row.onB)
            row.onB(b);
        // Both questions are asked in both directions, since a comparison that looks at a field of
        // only one side could pass one way and fail the other. EXPECT keeps the loop going after a
        // mismatch, and the row's name tells which case failed.
        EXPECT_EQ(a.Equals(b), row.equal) << row.what;
        EXPECT_EQ(b.Equals(a), row.equal) << row.what;
        EXPECT_EQ(DataCellTypeParam::IsCompatible(a, b), row.compatible) << row.what;
        EXPECT_EQ(DataCellTypeParam::IsCompatible(b, a), row.compatible) << row.what;
    }
}

// Covers the types whose comparison does not reach into the settings, which the table above cannot
// express through its settings changes.
TEST(DefinitionEquality, TypesWithoutOwnSettings) {
    // 26 and 27 compare nothing beyond the type: the settings area is not theirs.
    DataCellTypeParam a = make(DataTypeIrTemperature);
    DataCellTypeParam b = a;
    // The stored record is reached directly through std::get rather than through GetSettings. The
    // channel now differs, yet the definitions must still be equal.
    std::get<OverallSettings>(b.settings).channel = 3;
    EXPECT_TRUE(a.Equals(b));
    // The sub-type does count for this type: with it changed, equality is lost, and compatibility
    // goes with it. For the overall value in the table the same change left the two compatible.
    b.subtype = SubtypeManualEntry;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(DataCellTypeParam::IsCompatible(a, b));  // only when equal

    // 30 and 31 hold an empty record: always equal beyond the type.
    EXPECT_TRUE(make(DataTypeImage).Equals(make(DataTypeImage)));

    // A code without settings: equal after the type, never compatible otherwise.
    DataCellTypeParam c = make(40);
    // c and d start out the same and differ by sub-type alone, which is enough to make them
    // incompatible for code 40.
    DataCellTypeParam d = make(40);
    d.subtype = SubtypeManualEntry;
    EXPECT_TRUE(c.Equals(make(40)));
    EXPECT_FALSE(DataCellTypeParam::IsCompatible(c, d));
}

}  // namespace
