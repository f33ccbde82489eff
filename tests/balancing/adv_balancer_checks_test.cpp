// The checks of an advanced balancing job, its measurement groups and run truncation, and the
// settings change with its unit conversions.

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "balancing/adv_balancer_project.h"
#include "balancing_test_util.h"
#include "core/unit.h"
#include "params/balancing_setup.h"

namespace {

using namespace r6600;
using balancing_test::reading;
using balancing_test::settings;

// Exercises the project record directly, with small hand-made jobs whose expected values can be
// worked out on paper. Readings, trial weights and stored results go in through the setters, a
// check, truncation or settings change runs, and the getters show what was flagged, dropped,
// converted or left alone. DBL_MAX stands for a missing value throughout and has to pass through
// conversions unchanged. Several fixtures set an error word beforehand, so that a test can tell
// whether an operation clears it or keeps it.
constexpr double kNone = DBL_MAX;
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Run 0 and trial run 1 of one plane and one point, the trial weight given.
void trial(AdvBalancerProject& p, double initial, double trialAmplitude, double mass,
           double trialPhase = 0.0) {
    // Both readings have phase 0 unless the caller says otherwise, so the effect of the weight is
    // simply the difference of the amplitudes over the initial one: 10 and 12 give 0.2.
    p.SetReading(0, 0, reading(initial, 0));
    p.SetReading(1, 0, reading(trialAmplitude, trialPhase));
    // Leaves the weight unset instead of storing the marker, so "never stored" is a different case
    // from a stored mass of 0 or NaN.
    if (mass != kNone)
        p.SetTrialWeightOfRun(1, mass, 30);
}

TEST(AdvBalancerChecks, CheckWordsOfTheEdgeCases) {
    // One row: a project of the given size, the action that fills and checks it, and the exact
    // error and warning words expected. Whole words are compared, so an additional flag fails a
    // row just as a missing one does.
    struct Case {
        const char* name;
        int32_t planes;
        int32_t points;
        std::function<void(AdvBalancerProject&)> run;
        int32_t errors;
        int32_t warnings;
    };
    // Reference speed 100 (point 0) and point 1 at the given speed.
    auto speed_pair = [](double second) {
        // The band is 5 percent either side of the reference: with 100 at point 0, both 95 and 105
        // still pass, while 94.9999 and 105.0001 set 0x02.
        return [second](AdvBalancerProject& p) {
            p.SetReading(0, 0, reading(1, 0, 100));
            p.SetReading(0, 1, reading(1, 0, second));
            p.CheckSpeed(0);
        };
    };
    auto one_point = [](AdvReading r, bool ignoreMissing = false) {
        return [r, ignoreMissing](AdvBalancerProject& p) {
            p.SetReading(0, 0, r);
            // With ignoreMissing a reading without amplitude is passed over instead of setting
            // 0x01.
            p.CheckRun(0, ignoreMissing);
        };
    };
    auto trial_check = [](double initial, double trialAmplitude, double mass) {
        // The rows bracket the limits for the effect: 1000 to 1005 is 0.005 and an error, 10 to 11
        // is 0.1 and only a warning, 10 to 12 is 0.2 and neither.
        return [=](AdvBalancerProject& p) {
            trial(p, initial, trialAmplitude, mass);
            p.CheckTrialRun(1);
        };
    };
    // Runs 0, 1, 2 of two planes at 10, 20 and 20.1 with the given removal flags.
    auto reference_run = [](uint8_t first, uint8_t second) {
        // Shows which run serves as reference for run 2. If weight 1 stays on, it is run 1, and
        // (20.1 - 20) / 20 = 0.005 is too small an effect. If weight 1 was removed, it is run 0,
        // and (20.1 - 10) / 10 = 1.01 is ample.
        return [=](AdvBalancerProject& p) {
            p.SetTrialWeightRemovedAfterRun(1, first != 0);
            p.SetTrialWeightRemovedAfterRun(2, second != 0);
            p.SetReading(0, 0, reading(10, 0));
            p.SetReading(1, 0, reading(20, 0));
            p.SetReading(2, 0, reading(20.1, 0));
            p.SetTrialWeightOfRun(1, 5, 0);
            p.SetTrialWeightOfRun(2, 5, 0);
            p.CheckTrialRun(2);
        };
    };
    // The order of the checks shows in the words: NaN and minus infinity count as missing (0x01)
    // and not as an amplitude of zero or less (0x80), and a missing amplitude hides the missing
    // phase beside it, so 0x40 is not set as well.
    const Case cases[] = {
        {"reference speed 0.005", 1, 2,
         [](AdvBalancerProject& p) {
             // The reference speed is too low to compare with, so 0x10 stands alone: point 1 at 50
             // is far outside the band but does not add 0x02.
             p.SetReading(0, 0, reading(1, 0, 0.005));
             p.SetReading(0, 1, reading(1, 0, 50));
             p.CheckSpeed(0);
         },
         0x10, 0},
        {"speed 105 at the band edge", 1, 2, speed_pair(105), 0, 0},
        {"speed 95 at the band edge", 1, 2, speed_pair(95), 0, 0},
        {"speed 105.0001", 1, 2, speed_pair(105.0001), 0x02, 0},
        {"speed 94.9999", 1, 2, speed_pair(94.9999), 0x02, 0},
        {"speed missing", 1, 2, speed_pair(kNone), 0, 0},
        {"amplitude 0", 1, 1, one_point(reading(0, 10)), 0x80, 0},
        {"amplitude -1", 1, 1, one_point(reading(-1, 10)), 0x80, 0},
        {"amplitude and phase missing", 1, 1, one_point(reading(kNone, kNone)), 0x01, 0},
        {"missing amplitude ignored", 1, 1, one_point(reading(kNone, kNone), true), 0, 0},
        {"amplitude NaN", 1, 1, one_point(reading(kNan, 10)), 0x01, 0},
        {"amplitude -inf", 1, 1, one_point(reading(-kInf, 10)), 0x01, 0},
        {"phase NaN", 1, 1, one_point(reading(2, kNan)), 0x40, 0},
        {"phase missing", 1, 1, one_point(reading(2, kNone)), 0x40, 0},
        {"trial weight never stored", 1, 1, trial_check(10, 20, kNone), 0x04, 0},
        {"trial mass 0", 1, 1, trial_check(10, 20, 0.0), 0x04, 0},
        {"trial mass NaN", 1, 1, trial_check(10, 20, kNan), 0x04, 0},
        {"trial mass inf", 1, 1, trial_check(10, 20, kInf), 0x04, 0},
        {"effect 0.005", 1, 1, trial_check(1000, 1005, 5), 0x08, 0},
        {"effect 0.1", 1, 1, trial_check(10, 11, 5), 0, 0x08},
        {"effect 0.2", 1, 1, trial_check(10, 12, 5), 0, 0},
        {"reference run 1 with removal {0, 1}", 2, 2, reference_run(0, 1), 0x08, 0},
        {"reference run 0 with removal {1, 1}", 2, 2, reference_run(1, 1), 0, 0},
        {"reference run without readings", 1, 1,
         [](AdvBalancerProject& p) {
             // Storing run 1 leaves run 0 without data. With no reference there is no effect to
             // measure, which gives the same 0x08 as an effect that is too small.
             p.SetReading(1, 0, reading(10, 0));
             p.SetTrialWeightOfRun(1, 5, 0);
             p.CheckTrialRun(1);
         },
         0x08, 0},
        {"invalid phase ends the trial check", 1, 1,
         [](AdvBalancerProject& p) {
             // Equal amplitudes would mean no effect and 0x08 if the phases agreed. Without a
             // valid phase no difference can be formed, so the check ends before it flags
             // anything.
             trial(p, 10, 10, 5, kNone);
             p.CheckTrialRun(1);
         },
         0, 0},
        {"all runs fine", 1, 1,
         [](AdvBalancerProject& p) {
             trial(p, 10, 20, 5);
             p.CheckRuns(1);
         },
         0, 0},
        {"all runs and a trim run not measured", 1, 1,
         [](AdvBalancerProject& p) {
             // With one plane, run 2 is already a trim run. It has no readings, and CheckRuns
             // reports that as 0x01 although runs 0 and 1 are fine.
             trial(p, 10, 20, 5);
             p.CheckRuns(2);
         },
         0x01, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each row, since flags left by an earlier row would otherwise mix into
        // the next.
        AdvBalancerProject p(settings(c.planes, c.points));
        c.run(p);
        EXPECT_EQ(p.GetErrors(), c.errors);
        EXPECT_EQ(p.GetWarnings(), c.warnings);
        // HasErrors looks at the error word alone: the row with effect 0.1 carries a warning and
        // still counts as free of errors.
        EXPECT_EQ(p.HasErrors(), c.errors != 0);
    }
}

// Points measured together must not share a channel. A group runs on until a channel would occur a
// second time, and points with channel -1 never force a new group.
TEST(AdvBalancerChecks, MeasurementGroups) {
    // Groups are half-open ranges of point indices. In {0, -1, 1, 0, -1} channel 0 returns at
    // point 3, which closes {0, 3} and opens {3, 5}.
    struct Case {
        std::vector<int32_t> channels;
        std::vector<std::pair<int32_t, int32_t>> groups;
    };
    const Case cases[] = {
        {{0, 1, 0, 1}, {{0, 2}, {2, 4}}},
        {{-1, -1}, {{0, 2}}},
        {{0, 1, 2}, {{0, 3}}},
        {{3, 3, 3}, {{0, 1}, {1, 2}, {2, 3}}},
        {{0, -1, 1, 0, -1}, {{0, 3}, {3, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.channels));
        const auto m = static_cast<int32_t>(c.channels.size());
        AdvBalancerProject p(settings(1, m));
        for (int32_t i = 0; i < m; ++i)
            p.SetPointChannel(i, c.channels[static_cast<size_t>(i)]);
        EXPECT_EQ(p.NeedsSeveralPasses(), c.groups.size() > 1);
        for (const auto& [first, end] : c.groups) {
            for (int32_t point = first; point < end; ++point) {
                // Starts at -1, which no group contains, so an output that was not written shows
                // up in the comparison.
                int32_t f = -1, e = -1;
                p.FindPointGroup(point, f, e);
                // Asked for any point of a group, not just its first, the lookup must return the
                // whole range.
                EXPECT_EQ(f, first);
                EXPECT_EQ(e, end);
            }
        }
        // A pass visits every group in order and then starts again at the first.
        int32_t f = c.groups.front().first, e = c.groups.front().second;
        for (size_t g = 1; g <= c.groups.size(); ++g) {
            // Returns true when it wraps to the first group. With {0, 2} and {2, 4} the first call
            // gives {2, 4} and false, the second {0, 2} and true; with a single group the very
            // first call wraps.
            const bool wrapped = p.NextPointGroup(f, e);
            EXPECT_EQ(wrapped, g == c.groups.size());
            EXPECT_EQ(f, c.groups[g % c.groups.size()].first);
            EXPECT_EQ(e, c.groups[g % c.groups.size()].second);
        }
    }
}

TEST(AdvBalancerChecks, ReadingsAndWeightsAsShown) {
    AdvBalancerProject p(settings(2, 2));
    // Point 2 is one past the last, and an index out of range reads as "no channel".
    EXPECT_EQ(p.GetPointChannel(2), -1);
    p.SetReading(1, 1, reading(2.0, 30));
    // Writing to run 1 creates run 0 as well, so the count is 2 although run 0 holds no data.
    EXPECT_EQ(p.GetRunCount(), 2);
    EXPECT_FALSE(p.HasRunData(0));
    EXPECT_FALSE(is_valid_value(p.GetReadingRaw(1, 0).amplitude));
    // Reading a run that does not exist gives a missing value instead of failing.
    EXPECT_FALSE(is_valid_value(p.GetReadingRaw(5, 0).amplitude));
    // Detection 0 takes the caller's: RMS to P-P.
    EXPECT_EQ(p.GetReading(1, 1, 2).amplitude, 2.0 * 2.8284271247461903);
    // Detection 3 is RMS, the form in which this reading is stored, so the value comes back
    // unscaled.
    EXPECT_EQ(p.GetReading(1, 1, 3).amplitude, 2.0);

    // Run 2 belongs to plane index 1. A missing angle is stored as 0, so a weight with a mass can
    // always be used as a phasor.
    p.SetTrialWeightOfRun(2, 7.0, kNone);
    EXPECT_EQ(p.GetTrialWeight(1).magnitude, 7.0);
    EXPECT_EQ(p.GetTrialWeight(1).angle, 0.0);
    EXPECT_FALSE(is_valid_value(p.GetTrialWeight(0).magnitude));
    EXPECT_EQ(p.GetTrialWeight(0).angle, 0.0);
    p.SetTrialWeightOfRun(3, 1.0, 1.0);  // no such trial run
    EXPECT_FALSE(is_valid_value(p.GetTrialWeight(2).magnitude));

    // The phase convention is fixed with the first run.
    p.SetPhaseConvention(true);
    // Run data exists, so the call is ignored; phases already stored would change their meaning
    // under another convention.
    EXPECT_EQ(p.GetSettings().phaseConvention, 0);
    AdvBalancerProject empty(settings(1, 1));
    empty.SetPhaseConvention(true);
    EXPECT_EQ(empty.GetSettings().phaseConvention, 1);

    // Index 0 of the removal flags is missing for run 0: removed.
    EXPECT_TRUE(p.IsTrialWeightRemovedAfterRun(0));
    p.SetTrialWeightRemovedAfterRun(1, false);
    EXPECT_FALSE(p.IsTrialWeightRemovedAfterRun(1));
    // Run 1's weight is that of plane 0. Since it is not removed after its run, it counts as kept
    // and is still on the rotor in the next trial run.
    EXPECT_TRUE(p.IsTrialWeightKept(0));
    EXPECT_TRUE(p.IsTrialWeightMountedNext(0));
    p.SetTrialWeightKeptTemporarily(1, true);  // the last plane has no next trial run
    EXPECT_FALSE(p.IsTrialWeightMountedNext(1));
}

// A job of P = 3 with runs 0..5, trial weights and results at runs 3 to 5.
AdvBalancerProject six_runs() {
    AdvBalancerProject p(settings(3, 3));
    for (int32_t n = 0; n < 6; ++n) {
        for (int32_t q = 0; q < 3; ++q)
            p.SetReading(n, q, reading(1.0 + n, 10.0 * q));
    }
    for (int32_t n = 1; n <= 3; ++n)
        p.SetTrialWeightOfRun(n, 2.0 * n, 0);
    for (int32_t n = 3; n < 6; ++n)
        p.StoreResults(n, {{AdvPhasor{0, 1.0, 2.0}}}, {}, {AdvSensitivity{}});
    // Set by hand so that the tests can see whether truncation resets it.
    p.SetErrors(0x08);
    return p;
}

// The argument is the number of runs to keep. Whatever was derived from a dropped run goes with
// it: its trial weight, results and the check words.
TEST(AdvBalancerChecks, TruncateRuns) {
    AdvBalancerProject p = six_runs();
    p.TruncateRuns(2);
    EXPECT_EQ(p.GetRunCount(), 2);
    EXPECT_EQ(p.GetErrors(), 0);
    // Runs 0 and 1 remain, so the weight of run 1 (index 0) stays and that of run 2 (index 1) is
    // cleared with its run.
    EXPECT_EQ(p.GetTrialWeight(0).magnitude, 2.0);
    EXPECT_FALSE(is_valid_value(p.GetTrialWeight(1).magnitude));
    EXPECT_EQ(p.GetSolutionCount(3), 0);

    AdvBalancerProject q = six_runs();
    q.TruncateRuns(0);
    EXPECT_EQ(q.GetRunCount(), 0);
    EXPECT_EQ(q.GetSolutionCount(3), 0);
    EXPECT_EQ(q.GetTrialWeight(2).magnitude, 6.0);  // trial weights stay

    // Beyond the runs nothing changes but the results from there on.
    AdvBalancerProject r = six_runs();
    r.TruncateRuns(5);
    EXPECT_EQ(r.GetRunCount(), 5);
    EXPECT_EQ(r.GetErrors(), 0);
    // Runs 0 to 4 remain, so run 4 keeps its result while run 5 loses it.
    EXPECT_EQ(r.GetSolutionCount(4), 1);
    EXPECT_EQ(r.GetSolutionCount(5), 0);
    r.TruncateRuns(9);
    EXPECT_EQ(r.GetRunCount(), 5);

    AdvBalancerProject cleared = six_runs();
    cleared.ClearRuns();
    EXPECT_EQ(cleared.GetRunCount(), 0);
    EXPECT_EQ(cleared.GetErrors(), 0);
    // Here ClearRuns goes further than TruncateRuns(0), which leaves the trial weights in place.
    EXPECT_FALSE(is_valid_value(cleared.GetTrialWeight(0).magnitude));
    EXPECT_EQ(cleared.GetSolutionCount(4), 0);
}

// Follows run 1 of a one-plane job through three stages: measured with a phase missing, complete
// but without a correction, and complete with its result.
TEST(AdvBalancerChecks, ResultsAndCompleteness) {
    AdvBalancerProject p(settings(1, 2));
    p.SetReading(0, 0, reading(1, 0));
    p.SetReading(0, 1, reading(1, 0));
    p.SetReading(1, 0, reading(2, 0));
    // An amplitude alone makes the point measured, but a reading is valid for the computation only
    // with its phase.
    p.SetReading(1, 1, reading(2, kNone));
    EXPECT_TRUE(p.IsRunMeasured(1));
    EXPECT_FALSE(p.IsRunComplete(1));
    EXPECT_TRUE(p.HasValidReadingIn(1, 0, 2));
    EXPECT_FALSE(p.AllReadingsValidIn(1, 0, 2));
    p.SetReading(1, 1, reading(2, 5));
    EXPECT_FALSE(p.IsRunCompleteWithResult(1));  // run P needs its correction
    // Run 0 comes before run P, so complete readings are enough for it.
    EXPECT_TRUE(p.IsRunCompleteWithResult(0));
    // Arguments are the run, then corrections, residuals and sensitivities, each with one entry
    // per solution. The second residual is left at its default, which reads as missing.
    p.StoreResults(1, {{AdvPhasor{0, 3.0, 90.0}}}, {{AdvPhasor{0, 0.5, 10.0}, AdvPhasor{}}},
                   {AdvSensitivity{0, {AdvSensitivityEntry{0, 5.0f, {0.25, kNone}}}}});
    EXPECT_TRUE(p.HasCorrection(1));
    EXPECT_TRUE(p.IsRunCompleteWithResult(1));
    EXPECT_EQ(p.GetSolutionCount(1), 1);
    EXPECT_EQ(p.GetCorrection(1, 0, 0).magnitude, 3.0);
    // An index beyond what is stored gives a missing value.
    EXPECT_FALSE(is_valid_value(p.GetCorrection(1, 1, 0).magnitude));
    // Detection 1 turns the stored RMS value into a peak value: 0.5 * 1.414 = 0.707. Residuals and
    // sensitivities are scaled, being vibrations, while the correction above is a mass and has no
    // detection.
    EXPECT_EQ(p.GetResidual(1, 0, 0, 1).magnitude, 0.5 * 1.4142135623730951);
    EXPECT_FALSE(is_valid_value(p.GetResidual(1, 0, 1, 1).magnitude));
    const AdvSensitivity s = p.GetSensitivity(1, 0, 1);
    ASSERT_EQ(s.entries.size(), 1u);
    EXPECT_EQ(s.entries[0].values[0], 0.25 * 1.4142135623730951);
    // The marker must not be scaled: DBL_MAX times 1.414 would become infinity and no longer equal
    // the marker.
    EXPECT_EQ(s.entries[0].values[1], kNone);
    p.ClearResults(1);
    EXPECT_EQ(p.GetSolutionCount(1), 0);
    EXPECT_FALSE(p.HasCorrection(1));
}

// Normalize brings the record into a consistent shape, and Differs tells whether two records are
// different in a way that counts. The second half copies the shared fields from a BalancingSetup
// and back.
TEST(AdvBalancerChecks, SettingsRecordRules) {
    AdvBalancerSettings s;
    s.planes = 3;
    s.points = 2;
    s.Normalize();
    // Fewer points than planes would leave the equations without a unique solution, so the point
    // count is raised from 2 to 3. The lists for channels and flags are then filled to match, with
    // trial weights removed by default.
    EXPECT_EQ(s.points, 3);
    EXPECT_EQ(s.channels, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(s.removeTrialWeight, (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(s.keepTrialWeightTemporarily, (std::vector<uint8_t>{0, 0, 0}));
    AdvBalancerSettings other = s;
    EXPECT_FALSE(s.Differs(other));
    other.reserved = 7;
    // The reserved field takes no part in the comparison, so a change there does not count as a
    // change of settings.
    EXPECT_FALSE(s.Differs(other));
    other.keepTrialWeightTemporarily[2] = 1;
    EXPECT_TRUE(s.Differs(other));

    BalancingSetup setup;
    setup.vibrationUnit = kUnitMicrometre;
    setup.detection = 2;
    setup.speedUnit = kUnitRpm;
    setup.massUnit = kUnitKilogram;
    setup.angleAgainstRotation = 1;
    setup.sampling = 1;
    AdvBalancerSettings from;
    from.FromBalancingSetup(setup);
    EXPECT_TRUE(from.vibrationUnit == kUnitMicrometre);
    EXPECT_EQ(from.detection, 2);
    EXPECT_TRUE(from.speedUnit == kUnitRpm);
    EXPECT_TRUE(from.massUnit == kUnitKilogram);
    EXPECT_EQ(from.phaseConvention, 1);
    EXPECT_EQ(from.sampling, 1);
    BalancingSetup back;
    from.ToBalancingSetup(back);
    EXPECT_TRUE(back.vibrationUnit == kUnitMicrometre);
    EXPECT_EQ(back.angleAgainstRotation, 1);
    // This field has no counterpart in the record, so the target keeps the value it had.
    EXPECT_EQ(back.balancingType, BalancingSetup().balancingType);
}

// --- Settings change ---------------------------------------------------------------

struct Applied {
    // True when the requested unit measures vibration and can be reached from the current one,
    // even if a missing speed then prevents the conversion.
    bool vibrationConvertible = false;
    bool speedApplied = false;
    bool massApplied = false;
    // False when a possible conversion could not be carried out. A unit of another quantity is not
    // attempted at all, and the flag is then true although the old unit stays.
    bool vibrationApplied = false;
};

Applied apply(AdvBalancerProject& p, const AdvBalancerSettings& s) {
    // All flags start as false, so a true one was set by ApplyUnits.
    Applied a;
    p.ApplyUnits(s, a.vibrationConvertible, a.speedApplied, a.massApplied, a.vibrationApplied);
    return a;
}

// One plane, two points at 25 Hz: readings 1 at 30 degrees (point 1: the given speed), a
// trial weight, and run 1's correction 5 at 10, residual 2 at 40 and sensitivity 3.
AdvBalancerProject unit_job(double secondSpeed) {
    AdvBalancerProject p(settings(1, 2));
    for (int32_t n = 0; n < 2; ++n) {
        p.SetReading(n, 0, reading(1, 30, 25));
        // Point 1 has no vibration, only a speed, which lets a test take the speed away while
        // leaving every amplitude intact.
        p.SetReading(n, 1, reading(kNone, kNone, secondSpeed));
    }
    p.SetTrialWeightOfRun(1, 4, 0);
    p.StoreResults(1, {{AdvPhasor{0, 5, 10}}}, {{AdvPhasor{0, 2, 40}, AdvPhasor{0, kNone, 0}}},
                   {AdvSensitivity{0, {AdvSensitivityEntry{0, 5.0f, {3.0, kNone}}}}});
    // Set so that a test can check that converting units leaves the check word alone.
    p.SetErrors(0x08);
    return p;
}

// Displacement is velocity divided by 2 pi f and lags it by 90 degrees. Readings, residuals and
// sensitivities must be converted together, or results would no longer fit the readings they came
// from.
TEST(AdvBalancerUnits, VibrationToDisplacementIntegratesAtTheReadingSpeed) {
    AdvBalancerProject p = unit_job(25);
    AdvBalancerSettings s = p.GetSettings();
    s.vibrationUnit = kUnitMicrometre;
    // Runs exist, so the phase convention stays as it was, just as with SetPhaseConvention.
    s.phaseConvention = 1;  // not taken
    const Applied a = apply(p, s);
    EXPECT_TRUE(a.vibrationConvertible && a.speedApplied && a.massApplied && a.vibrationApplied);
    EXPECT_TRUE(p.GetSettings().vibrationUnit == kUnitMicrometre);
    EXPECT_EQ(p.GetSettings().phaseConvention, 0);
    // python: 1 / (25 * 6.283185307179586) * 1000
    EXPECT_DOUBLE_EQ(p.GetReadingRaw(0, 0).amplitude, 6.366197723675813);
    // 30 - 90 = -60: the raw phase is stored as it comes out and is not wrapped to 300.
    EXPECT_EQ(p.GetReadingRaw(0, 0).phase, -60.0);
    EXPECT_FALSE(is_valid_value(p.GetReadingRaw(0, 1).amplitude));
    // The residual has no speed of its own and is converted with the speed of its point: 2 * 6.366
    // = 12.73, and its angle goes from 40 to -50.
    EXPECT_DOUBLE_EQ(p.GetResiduals(1, 0)[0].magnitude, 2 * 6.366197723675813);
    EXPECT_EQ(p.GetResiduals(1, 0)[0].angle, -50.0);
    // A sensitivity is a magnitude without a phase, so only the factor applies: 3 * 6.366 = 19.1.
    EXPECT_DOUBLE_EQ(p.GetSensitivity(1, 0, 3).entries[0].values[0], 3 * 6.366197723675813);
    EXPECT_EQ(p.GetSensitivity(1, 0, 3).entries[0].values[1], kNone);
    EXPECT_EQ(p.GetCorrection(1, 0, 0).magnitude, 5.0);  // a mass: not a vibration
    EXPECT_EQ(p.GetErrors(), 0x08);
}

// The conversion is all or nothing. Point 0 has a speed and could be converted, but then the
// project would hold two vibration units at once, so the missing speed at point 1 keeps every
// value and the old unit.
TEST(AdvBalancerUnits, MissingSpeedKeepsEveryVibrationValue) {
    AdvBalancerProject p = unit_job(kNone);
    AdvBalancerSettings s = p.GetSettings();
    s.vibrationUnit = kUnitMicrometre;
    s.massUnit = kUnitKilogram;
    s.averages = 4;
    const Applied a = apply(p, s);
    EXPECT_TRUE(a.vibrationConvertible);
    EXPECT_FALSE(a.vibrationApplied);
    // The quantities are independent: mass and averages are taken over even though the vibration
    // change is held back.
    EXPECT_TRUE(a.massApplied);
    EXPECT_TRUE(p.GetSettings().vibrationUnit == kUnitMmPerS);
    EXPECT_TRUE(p.GetSettings().massUnit == kUnitKilogram);
    EXPECT_EQ(p.GetSettings().averages, 4);
    EXPECT_EQ(p.GetReadingRaw(1, 0).amplitude, 1.0);
    EXPECT_EQ(p.GetReadingRaw(1, 0).phase, 30.0);
    EXPECT_EQ(p.GetResiduals(1, 0)[0].magnitude, 2.0);
    EXPECT_EQ(p.GetResiduals(1, 0)[0].angle, 40.0);
    EXPECT_EQ(p.GetSensitivity(1, 0, 3).entries[0].values[0], 3.0);
    // 5 g becomes 0.005 kg and the trial weight of 4 g becomes 0.004 kg; both must change, since
    // the correction was computed from that weight.
    EXPECT_DOUBLE_EQ(p.GetCorrection(1, 0, 0).magnitude, 0.005);
    EXPECT_DOUBLE_EQ(p.GetTrialWeight(0).magnitude, 0.004);
}

TEST(AdvBalancerUnits, UnitChangesOfOneQuantity) {
    {
        SCOPED_TRACE("mm/s to in/s needs no speed");
        AdvBalancerProject p = unit_job(kNone);
        AdvBalancerSettings s = p.GetSettings();
        s.vibrationUnit = kUnitIps;
        const Applied a = apply(p, s);
        EXPECT_TRUE(a.vibrationApplied);
        EXPECT_TRUE(p.GetSettings().vibrationUnit == kUnitIps);
        // Both units are velocities, so a fixed factor does it: 1 / 25.4 = 0.0394 in/s, with the
        // phase unchanged and no need for the missing speed.
        EXPECT_DOUBLE_EQ(p.GetReadingRaw(0, 0).amplitude, 1 / 25.4);
        EXPECT_EQ(p.GetReadingRaw(0, 0).phase, 30.0);
        EXPECT_FALSE(is_valid_value(p.GetReadingRaw(0, 1).amplitude));
    }
    {
        SCOPED_TRACE("Hz to RPM");
        AdvBalancerProject p = unit_job(kNone);
        AdvBalancerSettings s = p.GetSettings();
        s.speedUnit = kUnitRpm;
        const Applied a = apply(p, s);
        EXPECT_TRUE(a.speedApplied);
        EXPECT_TRUE(p.GetSettings().speedUnit == kUnitRpm);
        // 25 Hz times 60 gives 1500 RPM, while the missing speed of point 1 stays the exact marker
        // and is not multiplied.
        EXPECT_DOUBLE_EQ(p.GetReadingRaw(1, 0).speed, 1500.0);
        EXPECT_EQ(p.GetReadingRaw(1, 1).speed, kNone);
    }
    {
        SCOPED_TRACE("speed unit of another quantity");
        AdvBalancerProject p = unit_job(25);
        AdvBalancerSettings s = p.GetSettings();
        s.speedUnit = kUnitMmPerS;
        s.massUnit = kUnitHz;
        s.vibrationUnit = kUnitGram;
        const Applied a = apply(p, s);
        // Each unit belongs to another quantity and is refused on its own; the old units and the
        // stored numbers stay as they were.
        EXPECT_FALSE(a.speedApplied);
        EXPECT_FALSE(a.massApplied);
        EXPECT_FALSE(a.vibrationConvertible);
        EXPECT_TRUE(a.vibrationApplied);
        EXPECT_TRUE(p.GetSettings().speedUnit == kUnitHz);
        EXPECT_TRUE(p.GetSettings().massUnit == kUnitGram);
        EXPECT_TRUE(p.GetSettings().vibrationUnit == kUnitMmPerS);
        EXPECT_EQ(p.GetReadingRaw(0, 0).speed, 25.0);
    }
}

// Changes that affect what was measured drop runs instead of converting them: all of them when the
// number of points changes, or only the later ones when the handling of a trial weight changes.
TEST(AdvBalancerUnits, StructureChanges) {
    {
        SCOPED_TRACE("another point count");
        AdvBalancerProject p = unit_job(25);
        AdvBalancerSettings s = settings(1, 3);
        s.speedUnit = kUnitRpm;
        const Applied a = apply(p, s);
        // The new speed unit is accepted even though no run is left whose speeds could be
        // converted.
        EXPECT_TRUE(a.speedApplied);
        EXPECT_EQ(p.GetRunCount(), 0);
        EXPECT_FALSE(is_valid_value(p.GetTrialWeight(0).magnitude));
        EXPECT_EQ(p.GetSolutionCount(1), 0);
        EXPECT_EQ(p.GetErrors(), 0);
        EXPECT_EQ(p.GetPointCount(), 3);
        EXPECT_TRUE(p.GetSettings().speedUnit == kUnitRpm);
        EXPECT_TRUE(p.RunsInvalidatedBy(settings(2, 3)) == false);  // no runs left
    }
    {
        SCOPED_TRACE("plane 1's weight now kept");
        AdvBalancerProject p = six_runs();
        // Another number of points would invalidate every run, so the query answers true; it only
        // asks and changes nothing.
        EXPECT_TRUE(p.RunsInvalidatedBy(settings(3, 4)));
        AdvBalancerSettings s = p.GetSettings();
        s.removeTrialWeight[1] = 0;
        // Plane 1's weight is mounted in run 2, and whether it stays on matters from run 3. Runs 0
        // to 2 are therefore still good, three in number, and run 3 loses its readings, weight and
        // results.
        EXPECT_EQ(p.FirstChangedTrialRun(s), 2);
        EXPECT_FALSE(p.RunsInvalidatedBy(s));
        apply(p, s);
        EXPECT_EQ(p.GetRunCount(), 3);
        EXPECT_EQ(p.GetTrialWeight(0).magnitude, 2.0);
        EXPECT_EQ(p.GetTrialWeight(1).magnitude, 4.0);
        EXPECT_FALSE(is_valid_value(p.GetTrialWeight(2).magnitude));
        EXPECT_EQ(p.GetSolutionCount(3), 0);
        EXPECT_EQ(p.GetSettings().removeTrialWeight, (std::vector<uint8_t>{1, 0, 1}));
    }
    {
        SCOPED_TRACE("same handling keeps every run");
        AdvBalancerProject p = six_runs();
        AdvBalancerSettings s = p.GetSettings();
        // -1 means that no trial run is affected, so there is nothing to truncate.
        EXPECT_EQ(p.FirstChangedTrialRun(s), -1);
        // The number of averages does not alter stored readings, so it can change without costing
        // any run or result.
        s.averages = 9;
        apply(p, s);
        EXPECT_EQ(p.GetRunCount(), 6);
        EXPECT_EQ(p.GetSolutionCount(5), 1);
        EXPECT_EQ(p.GetSettings().averages, 9);
    }
}

}  // namespace
