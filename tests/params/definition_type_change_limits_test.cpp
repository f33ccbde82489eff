/*
 * These tests exercise the parameter definition of a data cell in two ways: turning it from one
 * data type into another, and checking its settings against a table of limits. Most cases build a
 * definition from a numeric type code with defaults loaded, alter a few settings, call one
 * operation and read the result back through the typed settings accessor. The limit cases run in a
 * reporting mode, which lists violations and leaves the definition as it was, or a correcting
 * mode, which rewrites it. Several cases run the reporting check first and the correcting one on
 * the same object afterwards, so that order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/meas_param_limits.h"
#include "core/param_violation.h"
#include "core/unit.h"
#include "params/data_cell_type_param.h"

namespace {

using namespace r6600;
using Violations = std::vector<ParamViolation>;

// The type codes are assigned before the defaults are loaded, because which settings a definition
// holds depends on its type. The codes are plain integers so that tests can loop over them, and
// inner matters for the wrapper codes 34 and 35, as in make(35, 4), a wrapper around type 4.
DataCellTypeParam make(int32_t type, int32_t inner = 1) {
    DataCellTypeParam p;
    p.type = static_cast<DataType>(type);
    p.innerType = static_cast<DataType>(inner);
    p.LoadDefaultSettings();
    p.LoadWrapperDefaults();
    return p;
}

// The context keeps the pointer it is given, so the list must outlive it, and violations from
// successive checks gather in the same list unless the test clears it.
ParamCheckContext reporting(Violations* v) {
    return ParamCheckContext(v, false, 0, {}, false);
}
// There is no list here, so the outcome of a correcting check shows only in its return value and
// in the changed definition.
ParamCheckContext correcting() {
    return ParamCheckContext(nullptr, true, 0, {}, false);
}

// --- Change of data type ----------------------------------------------------------------

TEST(DefinitionTypeChange, SameTypeChangesNothing) {
    DataCellTypeParam p = make(4);
    // Reloading the defaults would wipe this value, so its survival shows that a change to the
    // same type leaves the settings alone.
    p.GetSettings<SpectrumSettings>()->lines = 12345;  // not a default
    p.SetDataType(DataTypeSpec, 0, true);
    EXPECT_EQ(p.GetSettings<SpectrumSettings>()->lines, 12345);
}

TEST(DefinitionTypeChange, SpectrumToTimeKeepsChannelRangeAndConvertsLines) {
    DataCellTypeParam p = make(4);
    SpectrumSettings* s = p.GetSettings<SpectrumSettings>();
    s->range = 1000.0f;
    // A spectrum of N lines needs 2.56 times as many samples, so 400 lines become 400 * 2.56 =
    // 1024 samples. The range of 1000 goes into lowpass unrounded.
    s->lines = 400;
    s->channel = 2;
    s->numAvg = 7;
    p.SetDataType(DataTypeTime, 0, true);
    const TimeSettings* t = p.GetSettings<TimeSettings>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->channel, 2);
    EXPECT_EQ(t->lowpass, 1000.0f);
    EXPECT_EQ(t->numSamples, 1024);
    EXPECT_EQ(t->numAvg, 7u);
}

TEST(DefinitionTypeChange, TimeToSpectrumStandardisesRangeAndDerivesLines) {
    DataCellTypeParam p = make(2);
    p.GetSettings<TimeSettings>()->lowpass = 1000.0f;
    // The same 2.56 ratio runs backwards here: 2048 / 2.56 = 800 lines. Unlike the change from
    // spectrum to time, the range is not kept, and 1000 becomes 1600.
    p.GetSettings<TimeSettings>()->numSamples = 2048;
    p.SetDataType(DataTypeSpec, 0, true);
    const SpectrumSettings* s = p.GetSettings<SpectrumSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->range, 1600.0f);
    EXPECT_EQ(s->lines, 800);
}

TEST(DefinitionTypeChange, OrbitTakesTheDefaultUnitOfTheUnitSystem) {
    for (uint32_t system : {0u, 1u}) {
        DataCellTypeParam p = make(1);
        // An acceleration unit is set first so that the expected displacement unit can only come
        // from the change itself: mil for system 1 and micrometre for system 0.
        p.GetSettings<OverallSettings>()->unit = kUnitGAcceleration;
        p.SetDataType(DataTypeOrbit, system, true);
        EXPECT_EQ(*p.GetUnitPtr(), system == 1 ? kUnitMil : kUnitMicrometre) << system;
    }
}

TEST(DefinitionTypeChange, SamplingModeCarriedBetweenPhaseTypes) {
    DataCellTypeParam p = make(10);
    p.GetSettings<ApsSettings>()->sampling = static_cast<Sampling>(1);
    p.SetDataType(static_cast<DataType>(24), 0, true);
    ASSERT_NE(p.GetSettings<PhaseShiftSettings>(), nullptr);
    EXPECT_EQ(p.GetSettings<PhaseShiftSettings>()->sampling, 1);
}

TEST(DefinitionTypeChange, MinMaxAroundZoomedSpectrumBackToSpectrum) {
    DataCellTypeParam p = make(35, 4);
    // For a wrapper the accessor returns the settings of the wrapped type, so these writes land in
    // the inner spectrum.
    SpectrumSettings* s = p.GetSettings<SpectrumSettings>();
    s->lines = 3200;
    s->range = 1000.0f;
    s->zoomSpectrum = true;
    s->centerFreq = 500.0f;
    s->highpass = 55.0f;
    p.SetDataType(DataTypeSpec, 0, true);
    ASSERT_EQ(p.type, DataTypeSpec);
    // The settings are fetched again because s was obtained before the change. Lines, zoom flag
    // and centre frequency carry over, while the range is standardised from 1000 to 1600 even
    // though both sides are spectra.
    const SpectrumSettings* n = p.GetSettings<SpectrumSettings>();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->lines, 3200);
    EXPECT_EQ(n->range, 1600.0f);
    EXPECT_TRUE(n->zoomSpectrum);
    EXPECT_EQ(n->centerFreq, 500.0f);
    EXPECT_FALSE(n->fullSpectrum);
    EXPECT_EQ(n->highpass, 10.0f);  // a zoomed spectrum has no lower frequency to carry
}

TEST(DefinitionTypeChange, WrappersTakeOrBuildTheirInnerType) {
    // An overall definition can be wrapped as it is, so its lowpass survives, and the wrapper
    // fields get their own defaults, such as 5 bands per interval.
    DataCellTypeParam overall = make(1);
    overall.GetSettings<OverallSettings>()->lowpass = 2000.0f;
    overall.SetDataType(DataTypeDensity, 0, true);
    EXPECT_EQ(overall.innerType, DataTypeWideband);
    EXPECT_EQ(overall.GetSettings<OverallSettings>()->lowpass, 2000.0f);
    EXPECT_EQ(overall.wrapper.bandsPerInterval, 5u);

    // A spectrum does not stay as the inner type of a density. A wideband inner type is built
    // instead, and the channel is carried into its settings.
    DataCellTypeParam spectrum = make(4);
    spectrum.GetSettings<SpectrumSettings>()->channel = 3;
    spectrum.SetDataType(DataTypeDensity, 0, true);
    EXPECT_EQ(spectrum.innerType, DataTypeWideband);
    ASSERT_NE(spectrum.GetSettings<OverallSettings>(), nullptr);
    EXPECT_EQ(spectrum.GetSettings<OverallSettings>()->channel, 3);

    // Going from one wrapper to another keeps the wrapper's duration, although the inner spectrum
    // is replaced by a wideband type.
    DataCellTypeParam minmax = make(35, 4);
    minmax.wrapper.duration = 77;
    minmax.SetDataType(DataTypeDensity, 0, true);
    EXPECT_EQ(minmax.innerType, DataTypeWideband);
    EXPECT_EQ(minmax.wrapper.duration, 77u);
}

// One row per value the settings dialog applies by row id: the setter writes exactly the
// types that hold that value and leaves every byte of any other definition as it was.
TEST(DefinitionTypeChange, FieldSettersWriteOnlyWhereTheTypeHasTheField) {
    // types lists the codes for which set must return true, and holds then reads the value back.
    // Both members are plain function pointers, so the lambdas in the table cannot capture
    // anything.
    struct Row {
        const char* name;
        std::vector<int32_t> types;
        bool (*set)(DataCellTypeParam&);
        bool (*holds)(DataCellTypeParam&);
    };
    // Static storage lets the captureless lambdas take this address. 123.5 is exactly
    // representable in binary, so comparing with == is sound.
    static constexpr float kF = 123.5f;
    const std::vector<Row> rows = {
        {"Qvmx lower band", {7, 8, 48, 50},
         [](DataCellTypeParam& p) { return p.SetQvmxLowerBand(&kF); },
         [](DataCellTypeParam& p) { return *p.GetQvmxLowerBandPtr() == kF; }},
        {"envelope high-pass", {12, 13, 14, 47, 49, 51},
         [](DataCellTypeParam& p) { return p.SetEnvelopeHighpass(&kF); },
         [](DataCellTypeParam& p) { return *p.GetEnvelopeHighpassPtr() == kF; }},
        {"spectrum lower frequency", {13},
         [](DataCellTypeParam& p) { return p.SetEnvelopeSpectrumLowerFrequency(&kF); },
         [](DataCellTypeParam& p) {
             // Type 13 is also in the envelope high-pass row, so this reads the spectrum's own
             // highpass field instead of the accessor used there.
             return p.GetSettings<DemodSpectrumSettings>()->highpass == kF;
         }},
        {"frequency range", {1, 2, 3, 4, 5, 11, 17, 22, 29, 33},
         [](DataCellTypeParam& p) { return p.SetFrequencyRange(&kF); },
         [](DataCellTypeParam& p) { return *p.GetFrequencyRangePtr() == kF; }},
        {"envelope range", {12, 13, 14},
         [](DataCellTypeParam& p) { return p.SetEnvelopeRange(&kF); },
         [](DataCellTypeParam& p) { return *p.GetEnvelopeRangePtr() == kF; }},
        {"spectrum range", {13},
         [](DataCellTypeParam& p) { return p.SetEnvelopeSpectrumRange(&kF); },
         [](DataCellTypeParam& p) {
             return p.GetSettings<DemodSpectrumSettings>()->range == kF;
         }},
        {"zoom centre", {4},
         [](DataCellTypeParam& p) { return p.SetZoomCentre(&kF); },
         [](DataCellTypeParam& p) {
             return p.GetSettings<SpectrumSettings>()->centerFreq == kF;
         }},
        {"sample count", {1, 2, 3, 7, 8, 12, 14, 17, 33, 47, 50, 51},
         [](DataCellTypeParam& p) {
             // This local is gone once the lambda returns, so the later read-back passes only if
             // the setter copied the value and did not keep the pointer.
             const int32_t n = 4096;
             return p.SetSampleCount(&n);
         },
         [](DataCellTypeParam& p) { return *p.GetSampleCountPtr() == 4096; }},
        {"integration time", {21},
         [](DataCellTypeParam& p) {
             const int32_t seconds = 17;
             return p.SetIntegrationTime(&seconds);
         },
         [](DataCellTypeParam& p) { return *p.GetIntegrationTimePtr() == 17; }},
        {"fixed frequency", {10, 24},
         [](DataCellTypeParam& p) {
             const double hz = 49.75;
             return p.SetFixedFrequency(&hz);
         },
         [](DataCellTypeParam& p) { return *p.GetFixedFrequencyPtr() == 49.75; }},
        {"velocity fmin", {23},
         [](DataCellTypeParam& p) { return p.SetVelFmin(&kF); },
         [](DataCellTypeParam& p) { return p.GetSettings<TevraSettings>()->velFmin == kF; }},
        {"acceleration fmin", {23},
         [](DataCellTypeParam& p) { return p.SetAccFmin(&kF); },
         [](DataCellTypeParam& p) { return p.GetSettings<TevraSettings>()->accFmin == kF; }},
    };
    for (const Row& row : rows) {
        // The range deliberately runs over codes that no row lists, including 40 and 52, which the
        // limit check treats as unknown. The two wrapper codes are skipped because their result
        // depends on the wrapped type.
        for (int32_t t = 1; t <= 52; ++t) {
            if (t == DataTypeDensity || t == DataTypeMinMax)
                continue;
            SCOPED_TRACE(::testing::Message() << row.name << ", type " << t);
            DataCellTypeParam p = make(t);
            // The snapshot is taken from the raw bytes of the same object, so a stray write to a
            // field that no accessor exposes would also show up in the comparison.
            std::array<unsigned char, sizeof(DataCellTypeParam)> before{};
            std::memcpy(before.data(), &p, sizeof p);
            const bool listed = std::find(row.types.begin(), row.types.end(), t) != row.types.end();
            EXPECT_EQ(row.set(p), listed);
            if (listed)
                EXPECT_TRUE(row.holds(p));
            else
                EXPECT_EQ(std::memcmp(before.data(), &p, sizeof p), 0);
        }
    }

    // The wrapper's duration is a field of the raw wrapper codes; the other setters reach
    // the wrapped type.
    const uint32_t duration = 600;
    for (int32_t t : {1, 4, 13, 34, 35}) {
        DataCellTypeParam p = make(t, t == 35 ? 4 : 1);
        EXPECT_EQ(p.SetWrapperDuration(&duration), t == 34 || t == 35) << t;
    }
    // One object shows both destinations: the duration lands in the wrapper, and the spectrum
    // range lands in the wrapped type 13.
    DataCellTypeParam minmax = make(35, 13);
    EXPECT_TRUE(minmax.SetWrapperDuration(&duration));
    EXPECT_EQ(minmax.wrapper.duration, 600u);
    EXPECT_TRUE(minmax.SetEnvelopeSpectrumRange(&kF));
    EXPECT_EQ(minmax.GetSettings<DemodSpectrumSettings>()->range, kF);

    // The averages and the lower frequency go where their accessors point; a null value
    // writes nothing.
    DataCellTypeParam spectrum = make(4);
    const uint32_t averages = 12;
    EXPECT_TRUE(spectrum.SetAverages(&averages));
    EXPECT_EQ(*spectrum.GetAveragesPtr(), 12u);
    EXPECT_TRUE(spectrum.SetLowerFrequency(&kF));
    EXPECT_EQ(*spectrum.GetLowerFrequencyPtr(), kF);
    // Type 23 has separate velocity and acceleration minimum frequencies with their own setters,
    // so the general lower frequency setter refuses it.
    EXPECT_FALSE(make(23).SetLowerFrequency(&kF));
    // Type 4 does have a frequency range, so the false result comes from the null pointer and not
    // from the type.
    EXPECT_FALSE(spectrum.SetFrequencyRange(nullptr));
    EXPECT_FALSE(spectrum.SetAverages(nullptr));
}

// --- Checks against the allowed settings -------------------------------------------------

TEST(DefinitionCheckLimits, NullTableGivesOneViolationOfKindZero) {
    DataCellTypeParam p = make(4);
    Violations v;
    const ParamCheckContext ctx = reporting(&v);
    EXPECT_FALSE(p.CheckLimits(&ctx, nullptr));
    // ASSERT stops the test here when the count is wrong, so v[0] is not read from an empty list.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].kind, 0);
    // A null context also makes the check fail, even with a valid table and default settings.
    EXPECT_FALSE(p.CheckLimits(nullptr, &meas_param_limits()));
}

TEST(DefinitionCheckLimits, DefaultsPassForEveryKnownType) {
    for (int32_t type : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                         16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 28, 29, 32, 33}) {
        DataCellTypeParam p = make(type);
        // The list is new for each type, so a violation from one type cannot be blamed on the
        // next.
        Violations v;
        const ParamCheckContext ctx = reporting(&v);
        EXPECT_TRUE(p.CheckLimits(&ctx, &meas_param_limits())) << type;
        EXPECT_TRUE(v.empty()) << type << " kind " << (v.empty() ? -1 : v[0].kind) << " id "
                               << (v.empty() ? -1 : v[0].paramId);
    }
}

TEST(DefinitionCheckLimits, LowerFrequencyEqualToRange) {
    DataCellTypeParam p = make(4);
    // The range is left at its default, so the case relies on that default being 1600. Changing
    // the default means changing this value too.
    p.GetSettings<SpectrumSettings>()->highpass = 1600.0f;
    Violations v;
    const ParamCheckContext ctx = reporting(&v);
    EXPECT_FALSE(p.CheckLimits(&ctx, &meas_param_limits()));
    // The list is searched instead of counted, so the test holds even if the same setting breaks
    // other rules. Kind 6 names both parameters of the conflicting pair.
    bool found = false;
    for (const ParamViolation& x : v)
        found |= x.kind == 6 && x.paramId == 11 && x.secondParamId == 15;
    EXPECT_TRUE(found);
}

TEST(DefinitionCheckLimits, OverallWithRangeAndRate) {
    DataCellTypeParam p = make(1);
    // A range and a sampling rate may not both be set. The conflict is reported once, under id 62,
    // and correction settles it by clearing the rate to 0.
    p.GetSettings<OverallSettings>()->lowpass = 1000.0f;
    p.GetSettings<OverallSettings>()->fs = 5000.0f;
    const DataCellTypeParam before = p;
    Violations v;
    const ParamCheckContext ctx = reporting(&v);
    EXPECT_FALSE(p.CheckLimits(&ctx, &meas_param_limits()));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].kind, 1);
    EXPECT_EQ(v[0].paramId, 62);
    EXPECT_TRUE(p.Equals(before));  // reporting changes nothing
    const ParamCheckContext fix = correcting();
    EXPECT_TRUE(p.CheckLimits(&fix, &meas_param_limits()));
    EXPECT_EQ(p.GetSettings<OverallSettings>()->fs, 0.0f);
}

TEST(DefinitionCheckLimits, OrbitChannelsMustDifferFilteredOrbitNeedNot) {
    DataCellTypeParam orbit = make(3);
    // Setting channel2 to 0 makes it equal to the first channel's default. Type 3 rejects that
    // with a violation naming both parameters, while type 28 accepts the same pair.
    orbit.GetSettings<OrbitSettings>()->channel2 = 0;
    Violations v;
    const ParamCheckContext ctx = reporting(&v);
    EXPECT_FALSE(orbit.CheckLimits(&ctx, &meas_param_limits()));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].kind, 7);
    EXPECT_EQ(v[0].paramId, 7);
    EXPECT_EQ(v[0].secondParamId, 8);

    DataCellTypeParam filtered = make(28);
    filtered.GetSettings<FilteredOrbitSettings>()->channel2 = 0;
    // ctx still points to this list, so the orbit's violation has to be removed before the list
    // can be expected to be empty.
    v.clear();
    EXPECT_TRUE(filtered.CheckLimits(&ctx, &meas_param_limits()));
    EXPECT_TRUE(v.empty());
}

TEST(DefinitionCheckLimits, UnknownTypesAreReportedOrReset) {
    for (int32_t type : {40, 52}) {
        DataCellTypeParam p;
        p.type = static_cast<DataType>(type);
        p.LoadDefaultSettings();
        Violations v;
        const ParamCheckContext ctx = reporting(&v);
        EXPECT_FALSE(p.CheckLimits(&ctx, &meas_param_limits()));
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].kind, 1);
        EXPECT_EQ(v[0].paramId, 1);
    }
    // Correcting an unknown type keeps nothing of it: the whole definition goes back to the
    // default-constructed state, and the check then returns true.
    DataCellTypeParam p;
    p.type = static_cast<DataType>(40);
    const ParamCheckContext fix = correcting();
    EXPECT_TRUE(p.CheckLimits(&fix, &meas_param_limits()));
    EXPECT_TRUE(p.Equals(DataCellTypeParam{}));
}

TEST(DefinitionCheckLimits, DensityAroundSpectrumCorrectsToFalseThenTrue) {
    // The first correcting pass returns false although it has already replaced the inner spectrum
    // with wideband. Only a second pass over the corrected definition returns true, so a single
    // false does not mean that correction failed.
    DataCellTypeParam p = make(34, 4);
    const ParamCheckContext fix = correcting();
    EXPECT_FALSE(p.CheckLimits(&fix, &meas_param_limits()));
    EXPECT_EQ(p.innerType, DataTypeWideband);
    EXPECT_TRUE(p.CheckLimits(&fix, &meas_param_limits()));

    // A new definition is needed because p has already been corrected and would no longer produce
    // a violation.
    DataCellTypeParam q = make(34, 4);
    Violations v;
    const ParamCheckContext ctx = reporting(&v);
    EXPECT_FALSE(q.CheckLimits(&ctx, &meas_param_limits()));
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].paramId, 2);
}

TEST(DefinitionCheckLimits, MotorCurrentValuesAreCorrectedInPlace) {
    DataCellTypeParam p = make(32);
    p.GetSettings<McsaSettings>()->word1 = 0;  // 0 pole pairs
    Violations v;
    const ParamCheckContext ctx = reporting(&v);
    EXPECT_FALSE(p.CheckLimits(&ctx, &meas_param_limits()));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].paramId, 51);
    const ParamCheckContext fix = correcting();
    EXPECT_TRUE(p.CheckLimits(&fix, &meas_param_limits()));
    EXPECT_EQ(p.GetSettings<McsaSettings>()->word1, 1);
}

TEST(DefinitionCheckLimits, RecordingRateAndTrigger) {
    DataCellTypeParam p = make(25);
    // r is used again after both checks, which works because correction edits the settings in
    // place.
    RecordingSettings* r = p.GetSettings<RecordingSettings>();
    r->source.sampleRate = 1000;
    r->trigger.startKind = RecordStartAmplitude;
    r->trigger.channel = 5;
    Violations v;
    const ParamCheckContext ctx = reporting(&v);
    EXPECT_FALSE(p.CheckLimits(&ctx, &meas_param_limits()));
    // Both faults are reported in one pass, the sample rate before the trigger channel. Correction
    // then sets the rate to 65536 and the channel to 0.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].paramId, 101);
    EXPECT_EQ(v[1].paramId, 110);
    const ParamCheckContext fix = correcting();
    EXPECT_TRUE(p.CheckLimits(&fix, &meas_param_limits()));
    EXPECT_EQ(r->source.sampleRate, 65536);
    EXPECT_EQ(r->trigger.channel, 0);
}

TEST(DefinitionCheckLimits, RecordingPretriggerLongerThanTheRecordingTakesTheDefault) {
    DataCellTypeParam p = make(25);
    RecordingSettings* r = p.GetSettings<RecordingSettings>();
    r->trigger.startKind = RecordStartExternal;
    r->trigger.length = 10.0f;
    // The pretrigger of 12 exceeds the length of 10. Correction does not clamp it to 10 but
    // restores the default of RecordTrigger, and the length stays as set.
    r->trigger.pretrigger = 12.0f;
    Violations v;
    const ParamCheckContext ctx = reporting(&v);
    EXPECT_FALSE(p.CheckLimits(&ctx, &meas_param_limits()));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].paramId, 111);
    EXPECT_EQ(r->trigger.pretrigger, 12.0f);  // reporting changes nothing
    const ParamCheckContext fix = correcting();
    EXPECT_TRUE(p.CheckLimits(&fix, &meas_param_limits()));
    EXPECT_EQ(r->trigger.pretrigger, RecordTrigger().pretrigger);
    EXPECT_EQ(r->trigger.length, 10.0f);
}

}  // namespace
