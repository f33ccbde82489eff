/*
 * Checks the limits of measurement settings: single values, pairs of settings, units and time
 * windows. A check takes the measurement type where the rules depend on it, a pointer to the value
 * and a context. A recording context collects a violation and the check returns false; a fixing
 * context has the value replaced and the check returns true, with the exceptions tested below. The
 * tests compare violations by kind, parameter number and stored limit. Most use the shared global
 * table, and the one that changes channel counts builds its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/meas_param_limits.h"

namespace {

using r6600::MeasParamLimits;
using r6600::ParamCheckContext;
using r6600::ParamViolation;
using r6600::Unit;

// The global table is handed out as const, so no test can change it for the others through this
// function.
const MeasParamLimits& limits() {
    return r6600::meas_param_limits();
}

// A recording context and its violations.
struct Recorder {
    // Has to stay declared before ctx, which is given its address. Each test creates a new
    // Recorder where it wants to count violations from zero.
    std::vector<ParamViolation> violations;
    ParamCheckContext ctx{&violations, false, 0, {}, false};
};
// The second argument turns fixing on. Without a vector there is nowhere to record, which the
// checks accept.
ParamCheckContext fix_context(std::vector<ParamViolation>* violations = nullptr) {
    return ParamCheckContext(violations, true, 0, {}, false);
}

// T has to be exactly the type the check stored, since the cast does not convert: a limit kept as
// unsigned short is not found as int. A mismatch fails the test and returns T{}, so the null
// pointer is not followed; ASSERT cannot be used in a function that returns a value.
template <typename T>
T detail_value(const ParamViolation& v, int32_t tag) {
    const auto* d = dynamic_cast<const r6600::LimitValueTempl<T>*>(v.detail.get());
    EXPECT_NE(d, nullptr);
    if (d == nullptr)
        return T{};
    EXPECT_EQ(d->tag, tag);
    return d->value;
}

TEST(MeasParamLimits, GlobalTableHoldsItsInitialValues) {
    const MeasParamLimits& l = limits();
    EXPECT_EQ(l.resolutionMin, 4);
    EXPECT_EQ(l.resolutionMax, 100000);
    EXPECT_EQ(l.samplingRates.size(), 12u);
    EXPECT_EQ(l.samplingRatesOrZero.back(), 0.0f);
    EXPECT_EQ(l.sampleCounts.back(), 8388608);
    EXPECT_EQ(l.lineCountsOrders.back(), 25600);
    EXPECT_EQ(l.orderRanges.front(), 6.25f);
    EXPECT_EQ(l.orderRanges.back(), 6400.0f);
    EXPECT_EQ(*l.GetMaxChannels(1), 4);
    EXPECT_EQ(*l.GetMaxChannels(18), 8);
    // A type without channels gives an empty optional, so it has to be tested before it is
    // dereferenced. The list of upper frequencies is a null pointer for such a type instead.
    EXPECT_FALSE(l.GetMaxChannels(6).has_value());
    EXPECT_FALSE(l.GetMaxChannels(34).has_value());
    EXPECT_EQ(l.GetFmaxValues(5)->size(), 11u);
    EXPECT_EQ(l.GetFmaxValues(29)->front(), 90000.0f);
    EXPECT_EQ(l.GetFmaxValues(6), nullptr);
}

TEST(MeasParamLimits, LowerFrequency) {
    float v = 0;
    const float def = 10.0f;
    // The limits for type 4 are 1 to 12800, both included. 0 and NaN pass as well although they
    // lie outside.
    for (float ok : {0.0f, 1.0f, 10.0f, 12800.0f, 5.5f, NAN}) {
        Recorder r;
        v = ok;
        EXPECT_TRUE(limits().CheckFmin(4, &v, r.ctx, &def)) << ok;
        EXPECT_TRUE(r.violations.empty());
    }
    Recorder r;
    v = 0.5f;
    EXPECT_FALSE(limits().CheckFmin(4, &v, r.ctx, &def));
    v = 12801.0f;
    EXPECT_FALSE(limits().CheckFmin(4, &v, r.ctx, &def));
    // Both failures went to the same context: violations are appended, and a later check does not
    // clear earlier ones.
    ASSERT_EQ(r.violations.size(), 2u);
    EXPECT_EQ(r.violations[0].kind, r6600::ViolationMustBeGreaterOrEq);
    EXPECT_EQ(r.violations[0].paramId, 11);
    EXPECT_EQ(detail_value<float>(r.violations[0], 3), 1.0f);
    EXPECT_EQ(r.violations[1].kind, r6600::ViolationMustBeLessOrEq);
    EXPECT_EQ(detail_value<float>(r.violations[1], 3), 12800.0f);
    v = -100.0f;
    EXPECT_TRUE(limits().CheckFmin(6, &v, r.ctx, &def));  // no limits for type 6
    EXPECT_TRUE(limits().CheckFmin(4, nullptr, r.ctx, &def));

    // A vector is given here to prove that fixing 0.5 to the default 10 leaves no record.
    std::vector<ParamViolation> none;
    const ParamCheckContext fix = fix_context(&none);
    v = 0.5f;
    EXPECT_TRUE(limits().CheckFmin(4, &v, fix, &def));
    EXPECT_EQ(v, 10.0f);
    EXPECT_TRUE(none.empty());
}

TEST(MeasParamLimits, UpperFrequency) {
    const float def = 1600.0f;
    // For type 4, 30000 fails and 25600 passes, and allowHighRange lets 80000 through but not
    // 95000. For type 1 the value 0 depends on the companion: it passes with 8192 or with none and
    // fails when the companion is 0 too.
    struct Case {
        int32_t type;
        float value;
        bool allowHighRange;
        float other;  // NAN: no companion
        bool accepted;
        int32_t kind;
    } cases[] = {
        {4, 30000, false, NAN, false, 1}, {4, 25600, false, NAN, true, 0},
        {4, 80000, true, NAN, true, 0},   {4, 95000, true, NAN, false, 1},
        {1, 0, false, 8192, true, 0},     {1, 0, false, 0, false, 5},
        {1, 0, false, NAN, true, 0},      {1, 30000, false, NAN, true, 0},
        {1, 95000, false, NAN, false, 4}, {5, 90000, false, NAN, false, 1},
        {6, 123, false, NAN, true, 0},
    };
    for (const Case& c : cases) {
        Recorder r;
        float v = c.value;
        const float other = c.other;
        // A companion of NaN is turned into a null pointer, the way a caller says there is none.
        EXPECT_EQ(limits().CheckFmax(c.type, &v, r.ctx, &def, c.allowHighRange,
                                     std::isnan(other) ? nullptr : &other),
                  c.accepted)
            << c.type << " " << c.value;
        if (!c.accepted) {
            ASSERT_EQ(r.violations.size(), 1u);
            EXPECT_EQ(r.violations[0].kind, c.kind) << c.type << " " << c.value;
            EXPECT_EQ(r.violations[0].paramId, 15);
        }
    }
}

TEST(MeasParamLimits, ChannelChecksRecordTheLastFailingTest) {
    Recorder r;
    uint8_t a = 0, b = 3, c = 0;
    const uint8_t da = 0, db = 1;
    EXPECT_TRUE(limits().CheckChannels(5, &a, &b, r.ctx, &da, &db));
    a = 4, b = 1;
    EXPECT_FALSE(limits().CheckChannels(5, &a, &b, r.ctx, &da, &db));
    // Both channels are out of range and equal as well, yet only one violation is added: the
    // equality test comes last and its result is the one kept, with the second channel's number 8.
    a = 5, b = 5;
    EXPECT_FALSE(limits().CheckChannels(5, &a, &b, r.ctx, &da, &db));
    ASSERT_EQ(r.violations.size(), 2u);
    EXPECT_EQ(r.violations[0].kind, 1);
    EXPECT_EQ(r.violations[0].paramId, 7);
    EXPECT_EQ(r.violations[1].kind, 7);
    EXPECT_EQ(r.violations[1].paramId, 7);
    EXPECT_EQ(r.violations[1].secondParamId, 8);
    // Only the channel that is given gets its default; the second is a null pointer, so b keeps
    // its invalid 5.
    EXPECT_TRUE(limits().CheckChannels(5, &a, nullptr, fix_context(), &da, &db));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 5);  // not given: untouched

    Recorder m;
    // Three equal channels break several pairs, but a single violation names parameters 7 and 9.
    // The fix needs no defaults from the caller and spreads the channels to 0, 1 and 2.
    a = b = c = 1;
    EXPECT_FALSE(limits().CheckMcsaChannels(32, &a, &b, &c, m.ctx));
    ASSERT_EQ(m.violations.size(), 1u);
    EXPECT_EQ(m.violations[0].kind, 7);
    EXPECT_EQ(m.violations[0].paramId, 7);
    EXPECT_EQ(m.violations[0].secondParamId, 9);
    EXPECT_TRUE(limits().CheckMcsaChannels(32, &a, &b, &c, fix_context()));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    EXPECT_TRUE(limits().CheckMcsaChannels(6, &a, &a, &a, m.ctx));  // no channels for type 6
}

TEST(MeasParamLimits, ChannelCountsAreReplacedAtSetUp) {
    MeasParamLimits table;
    // Channels count from 0, so a maximum of 2 allows 0 and 1 and refuses 2; a maximum of 6 lets
    // channel 5 pass.
    table.maxAcChannels.store(2, std::memory_order_relaxed);
    table.maxDcChannels.store(6, std::memory_order_relaxed);
    Recorder r;
    uint8_t a = 2, b = 5;
    EXPECT_FALSE(table.CheckChannels(1, &a, nullptr, r.ctx, nullptr, nullptr));
    EXPECT_TRUE(table.CheckChannels(15, &b, nullptr, r.ctx, nullptr, nullptr));
    EXPECT_EQ(*limits().GetMaxChannels(1), 4);  // the global is another table
}

TEST(MeasParamLimits, SamplesSamplingFrequencyOverlapAndOrders) {
    Recorder r;
    // 1000 samples are refused for type 2 but pass for type 1, which still refuses 0. With the
    // last argument true the same 0 breaks another rule, at least 1, and so gets kind 5 with the
    // limit 1.
    int32_t samples = 1000;
    const int32_t defSamples = 1024;
    EXPECT_FALSE(limits().CheckSamples(2, &samples, r.ctx, &defSamples, false));
    samples = 0;
    EXPECT_FALSE(limits().CheckSamples(1, &samples, r.ctx, &defSamples, false));
    samples = 1000;
    EXPECT_TRUE(limits().CheckSamples(1, &samples, r.ctx, &defSamples, false));
    samples = 0;
    EXPECT_FALSE(limits().CheckSamples(1, &samples, r.ctx, &defSamples, true));
    ASSERT_EQ(r.violations.size(), 3u);
    EXPECT_EQ(r.violations[0].kind, 1);
    EXPECT_EQ(r.violations[1].kind, 1);
    EXPECT_EQ(r.violations[2].kind, 5);
    EXPECT_EQ(detail_value<int>(r.violations[2], 1), 1);
    EXPECT_TRUE(limits().CheckSamples(1, &samples, fix_context(), &defSamples, true));
    EXPECT_EQ(samples, 4);  // defaultTriggers, not the given default

    Recorder s;
    float rate = 8192.0f;
    const float fmax = 100.0f, defRate = 4096.0f;
    EXPECT_FALSE(limits().CheckSamplingFreq(1, &rate, &fmax, s.ctx, &defRate));
    ASSERT_EQ(s.violations.size(), 1u);
    EXPECT_EQ(s.violations[0].kind, 1);
    EXPECT_EQ(s.violations[0].paramId, 62);
    // For type 1 the fix writes 0 and ignores the given default of 4096; for type 4 below the
    // default is used.
    EXPECT_TRUE(limits().CheckSamplingFreq(1, &rate, &fmax, fix_context(), &defRate));
    EXPECT_EQ(rate, 0.0f);
    rate = 1000.0f;
    EXPECT_TRUE(limits().CheckSamplingFreq(4, &rate, &fmax, fix_context(), &defRate));
    EXPECT_EQ(rate, 4096.0f);

    Recorder o;
    uint8_t overlap = 101;
    const uint8_t defOverlap = 50;
    // Type 1 has no rule for the overlap, so even 101 passes; type 4 stops at 100.
    EXPECT_TRUE(limits().CheckOverlap(1, &overlap, o.ctx, &defOverlap));
    EXPECT_FALSE(limits().CheckOverlap(4, &overlap, o.ctx, &defOverlap));
    ASSERT_EQ(o.violations.size(), 1u);
    EXPECT_EQ(o.violations[0].kind, 4);
    EXPECT_EQ(detail_value<int>(o.violations[0], 1), 100);

    // CheckOrder records in fix mode too, then writes the default.
    std::vector<ParamViolation> recorded;
    const ParamCheckContext fix = fix_context(&recorded);
    // An order has to be greater than 0, not equal to it, so 0 itself is refused and stored as the
    // limit.
    float order = 0.0f;
    const float defOrder = 1.0f;
    EXPECT_TRUE(limits().CheckOrder(&order, fix, &defOrder));
    EXPECT_EQ(order, 1.0f);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].kind, 2);
    EXPECT_EQ(recorded[0].paramId, 31);
    EXPECT_EQ(detail_value<float>(recorded[0], 2), 0.0f);
    order = 6401.0f;
    Recorder orderRecorder;
    EXPECT_FALSE(limits().CheckOrder(&order, orderRecorder.ctx, &defOrder));
    EXPECT_EQ(orderRecorder.violations.at(0).kind, 4);
    // Every other check records nothing in fix mode.
    float fmin = 0.5f;
    EXPECT_TRUE(limits().CheckFmin(4, &fmin, fix, nullptr));
    // The check returned true and the value is still outside the limits: in a fixing context true
    // does not prove that the value is valid.
    EXPECT_EQ(fmin, 0.5f);  // no default given: nothing written
    EXPECT_EQ(recorded.size(), 1u);
}

TEST(MeasParamLimits, RangeAndListChecksByType) {
    Recorder r;
    struct Case {
        bool accepted;
        int32_t kind;
        int32_t id;
    };
    uint32_t detect = 8, bands = 0, duration = 3600001;
    int32_t lines = 1000, resolution = 3;
    uint16_t poles = 101, bars = 500;
    float lineFreq = 1000.5f, zoom = 90000.0f, demod = 4.0f, qvmx = 100.0f, multiplier = 0.0f;
    double frequency = 0.05, zero = 0.0;
    // The entries of a braced list are evaluated from left to right, so the violation with index i
    // belongs to row i. The loop below depends on that, and on each call adding exactly one
    // violation. Many values lie just past a limit, such as 101 poles where 100 are allowed.
    const Case cases[] = {
        {limits().CheckDetect(&detect, r.ctx, nullptr), 1, 5},
        {limits().CheckBandsPerInterval(0, &bands, r.ctx, nullptr), 5, 61},
        {limits().CheckDuration(3, &duration, r.ctx, nullptr), 4, 3},
        {limits().CheckLines(4, &lines, r.ctx, nullptr), 1, 22},
        {limits().CheckResolution(0, &resolution, r.ctx, nullptr), 5, 32},
        {limits().CheckPoles(0, &poles, r.ctx, nullptr), 4, 51},
        {limits().CheckLineFreq(0, &lineFreq, r.ctx, nullptr), 4, 53},
        {limits().CheckZoomRange(&zoom, r.ctx, nullptr), 1, 15},
        {limits().CheckDemodFmin(13, &demod, r.ctx, nullptr), 5, 13},
        {limits().CheckQvmxSampling(7, &qvmx, r.ctx, nullptr), 1, 20},
        {limits().CheckVelLimitsMultiplier(0, &multiplier, r.ctx, nullptr), 8, 58},
        {limits().CheckFrequency(0, &frequency, r.ctx, nullptr), 5, 47},
    };
    // A wrong count has to stop the test here, before the loop indexes the vector.
    ASSERT_EQ(r.violations.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FALSE(cases[i].accepted) << i;
        EXPECT_EQ(r.violations[i].kind, cases[i].kind) << i;
        EXPECT_EQ(r.violations[i].paramId, cases[i].id) << i;
    }
    EXPECT_EQ(detail_value<unsigned short>(r.violations[5], 1), 100);
    EXPECT_EQ(detail_value<double>(r.violations[11], 3), 0.1);
    EXPECT_TRUE(limits().CheckRotorBars(0, &bars, r.ctx, nullptr));
    // 0 passes although 0.05 is refused for being under 0.1, so the range does not apply to 0.
    EXPECT_TRUE(limits().CheckFrequency(0, &zero, r.ctx, nullptr));
    EXPECT_TRUE(limits().CheckLines(7, &lines, r.ctx, nullptr));  // no list for the type
    EXPECT_TRUE(limits().CheckDemodFmin(4, &demod, r.ctx, nullptr));
    // The positive-value check writes only a positive default, and records otherwise.
    const float badDefault = 0.0f;
    std::vector<ParamViolation> recorded;
    // The default 0 is itself not positive, so writing it would not help: the check fails and
    // records even though the context asks for a fix.
    EXPECT_FALSE(
        limits().CheckAccLimitsMultiplier(0, &multiplier, fix_context(&recorded), &badDefault));
    EXPECT_EQ(recorded.size(), 1u);
}

TEST(MeasParamLimits, RelationsBetweenTwoSettings) {
    Recorder r;
    // Equal frequencies are refused, so the lower one has to be strictly below. An upper frequency
    // of 0 switches the comparison off, and 100 then passes.
    float fmin = 100.0f, fmax = 100.0f;
    EXPECT_FALSE(limits().CheckFminBelowFmax(4, 11, 15, &fmin, &fmax, r.ctx, nullptr, nullptr));
    fmax = 0.0f;
    EXPECT_TRUE(limits().CheckFminBelowFmax(4, 11, 15, &fmin, &fmax, r.ctx, nullptr, nullptr));
    float orders = 100.0f;
    // For 100 orders 399 lines are one too few and 400 are enough.
    int32_t lines = 399;
    EXPECT_FALSE(limits().CheckOrdersVsLines(29, 30, 22, &orders, &lines, r.ctx, nullptr, nullptr));
    lines = 400;
    EXPECT_TRUE(limits().CheckOrdersVsLines(29, 30, 22, &orders, &lines, r.ctx, nullptr, nullptr));
    ASSERT_EQ(r.violations.size(), 2u);
    EXPECT_EQ(r.violations[0].kind, 6);
    EXPECT_EQ(r.violations[0].secondParamId, 15);
    EXPECT_EQ(r.violations[1].kind, 12);
    EXPECT_EQ(r.violations[1].paramId, 30);
    EXPECT_EQ(r.violations[1].secondParamId, 22);
}

// The check of a setting without rules: it passes any value, in a fixing context as well,
// and neither records nor writes the default.
TEST(MeasParamLimits, AcceptAnyPassesEveryValueUntouched) {
    Recorder r;
    std::vector<ParamViolation> fixed;
    const ParamCheckContext fix = fix_context(&fixed);
    const float def = 1.0f;
    for (float v : {-1e30f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 3.5f}) {
        float value = v;
        EXPECT_TRUE(MeasParamLimits::AcceptAny(4, &value, r.ctx, &def));
        EXPECT_TRUE(MeasParamLimits::AcceptAny(4, &value, fix, &def));
        // NaN is not equal to itself, so the plain comparison would fail on an untouched value.
        if (std::isnan(v)) {
            EXPECT_TRUE(std::isnan(value));
        } else {
            EXPECT_EQ(value, v);
        }
    }
    int32_t count = -7;
    // The type is spelled out because a bare nullptr default gives the compiler nothing to deduce
    // it from.
    EXPECT_TRUE(MeasParamLimits::AcceptAny<int32_t>(0, &count, fix, nullptr));
    EXPECT_EQ(count, -7);
    EXPECT_TRUE(r.violations.empty());
    EXPECT_TRUE(fixed.empty());
}

TEST(MeasParamLimits, UnitRulesAndDefaults) {
    const Unit acc = r6600::kUnitMPerS2;
    Unit unit = r6600::kUnitMmPerS;
    std::vector<ParamViolation> violations;
    // The list holds pointers to the sensors' units, so acc has to outlive the context.
    ParamCheckContext ctx(&violations, false, 0, {&acc}, false);
    EXPECT_FALSE(limits().CheckUnit(6, &unit, ctx));
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].kind, 1);
    EXPECT_EQ(violations[0].paramId, 28);
    ctx.fix = true;
    // No default is passed: the replacement, rpm for type 6, comes from the table's own rules.
    EXPECT_TRUE(limits().CheckUnit(6, &unit, ctx));
    EXPECT_EQ(unit, r6600::kUnitRpm);

    // Integration from an acceleration sensor is allowed for spectra, not for type 7.
    unit = r6600::kUnitMmPerS;
    EXPECT_TRUE(limits().IsUnitAllowed(4, &unit, {&acc}, false));
    EXPECT_FALSE(limits().IsUnitAllowed(7, &unit, {&acc}, false));
    EXPECT_TRUE(limits().IsUnitAllowed(7, &r6600::kUnitVolt, {&acc}, false));  // through mV
    EXPECT_FALSE(limits().IsUnitAllowed(18, &r6600::kUnitVolt, {&acc}, false));
    EXPECT_FALSE(limits().IsUnitAllowed(13, &unit, {}, false));  // envelope: acceleration
    EXPECT_TRUE(limits().IsUnitAllowed(13, &r6600::kUnitGAcceleration, {}, false));
    EXPECT_FALSE(limits().IsUnitAllowed(15, &r6600::kUnitMilliampere, {&acc}, false));
    // Only the last argument differs from the call above, and it is enough to allow milliampere
    // with an acceleration sensor.
    EXPECT_TRUE(limits().IsUnitAllowed(15, &r6600::kUnitMilliampere, {&acc}, true));
    EXPECT_TRUE(limits().IsUnitAllowed(15, nullptr, {&acc}, false));

    const Unit temperature = r6600::kUnitCelsius;
    // The last argument picks the unit system: 0 gives mm/s and micrometres, 1 gives ips and mil.
    EXPECT_EQ(*limits().GetDefaultUnit(1, {}, 0), r6600::kUnitMmPerS);
    EXPECT_EQ(*limits().GetDefaultUnit(1, {}, 1), r6600::kUnitIps);
    EXPECT_EQ(*limits().GetDefaultUnit(3, {}, 0), r6600::kUnitMicrometre);
    EXPECT_EQ(*limits().GetDefaultUnit(3, {&acc}, 1), r6600::kUnitMil);
    EXPECT_EQ(*limits().GetDefaultUnit(13, {&temperature}, 0), r6600::kUnitGAcceleration);
    EXPECT_EQ(*limits().GetDefaultUnit(20, {}, 0), r6600::kUnitPascal);
    // Compares addresses: the result points to the caller's own unit, so it is valid only as long
    // as that unit is.
    EXPECT_EQ(limits().GetDefaultUnit(15, {&temperature}, 0), &temperature);  // first sensor
    // Two sensors with different quantities share no physical unit here, and the default becomes
    // millivolt.
    EXPECT_EQ(*limits().GetDefaultUnit(1, {&temperature, &acc}, 0), r6600::kUnitMillivolt);

    float fmin = 0.5f;
    // Displacement from an acceleration sensor needs integration, so the lower frequency is
    // brought into 1 to 12800: 0.5 rises to 1 and 20000 drops to 12800. Without integration, as in
    // the last call, 0.5 stays.
    limits().ClampFminForIntegration(1, &fmin, &r6600::kUnitMicrometre, {&acc});
    EXPECT_EQ(fmin, 1.0f);
    fmin = 20000.0f;
    limits().ClampFminForIntegration(1, &fmin, &r6600::kUnitMicrometre, {&acc});
    EXPECT_EQ(fmin, 12800.0f);
    fmin = 0.5f;
    limits().ClampFminForIntegration(1, &fmin, &r6600::kUnitMPerS2, {&acc});  // order 0
    EXPECT_EQ(fmin, 0.5f);
}

TEST(MeasParamLimits, TransientWindowWithoutRateFallsBackToHanning) {
    const MeasParamLimits& l = limits();
    r6600::TimeWindow window;
    window.type = r6600::WindowTransient;
    window.length = 0.0f;
    Recorder r;
    EXPECT_FALSE(l.CheckWindow(r.ctx, &window, 1024, 2048.0f));
    // A length of 0 breaks two rules, and here both are kept, first for parameter 36 and then for
    // 34, unlike the channel checks, which keep only one.
    ASSERT_EQ(r.violations.size(), 2u);
    EXPECT_EQ(r.violations[0].kind, 2);
    EXPECT_EQ(r.violations[0].paramId, 36);
    EXPECT_EQ(r.violations[1].kind, 1);
    EXPECT_EQ(r.violations[1].paramId, 34);

    EXPECT_TRUE(l.CheckWindow(fix_context(), &window, 1024, 2048.0f));
    EXPECT_EQ(window.type, r6600::WindowTransient);
    // 1024 samples at 2048 per second last 500 ms; the length becomes half of that and the shift a
    // quarter.
    EXPECT_FLOAT_EQ(window.length, 250.0f);
    EXPECT_FLOAT_EQ(window.shift, 125.0f);

    // No usable length follows from these rates. 1e-44 is positive, but dividing by it gives a
    // time too large for a float. The fix then changes the type alone and leaves length and shift
    // as they were.
    for (float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-44f}) {
        for (bool second : {false, true}) {
            r6600::TimeWindow w;
            w.type = r6600::WindowExponential;
            w.length = 0.0f;
            w.shift = 7.0f;
            EXPECT_TRUE(second ? l.CheckWindow2(fix_context(), &w, 1024, rate)
                               : l.CheckWindow(fix_context(), &w, 1024, rate));
            EXPECT_EQ(w.type, r6600::WindowHann) << rate;
            EXPECT_EQ(w.length, 0.0f);
            EXPECT_EQ(w.shift, 7.0f);
        }
    }

    r6600::TimeWindow odd;
    odd.type = static_cast<r6600::TimeWindowType>(9);
    Recorder r2;
    // The two checks differ for a type outside the known ones: the first lets it pass, the second
    // refuses it, so the single violation carries the second window's number 37.
    EXPECT_TRUE(l.CheckWindow(r2.ctx, &odd, 0, 0.0f));
    EXPECT_FALSE(l.CheckWindow2(r2.ctx, &odd, 0, 0.0f));
    ASSERT_EQ(r2.violations.size(), 1u);
    EXPECT_EQ(r2.violations[0].paramId, 37);
}

}  // namespace
