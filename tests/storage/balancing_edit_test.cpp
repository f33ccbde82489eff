// Editing a balancing job: what each change keeps, recomputes and drops, run kinds, display
// units and the instructions for the trial weights.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "balancing_test_util.h"
#include "core/definitions.h"
#include "storage/project_balancer.h"

namespace {

using namespace r6600;
using namespace balancing_test;
using C = std::complex<double>;

// Two planes measured through the first correction run (runs 0 to 3, run 4 waiting).
const std::vector<C> kTwoPlaneRuns = {C(10, 0), C(4, 3), C(12, 9), C(5, 7),
                                      C(6, -2), C(1, 9), C(2, 1),  C(-1, 0.5)};

// Storing the only plane's reading completes run 0, sets the balancing speed (1500 RPM / 60 = 25
// Hz) and appends an empty run 1, which is why entry (1, 0) exists after a single AddRun.
TEST(BalancingEdit, InitialSpeedBecomesTheBalancingSpeed) {
    ProjectBalancer b;
    BalancingSetup s = setup_for(1);
    b.ApplySetup(&s);
    EXPECT_FALSE(b.StoreMeasurement(0, 0, 0, 0, 10, 0, 1500));  // no run yet
    ASSERT_TRUE(b.AddRun());
    ASSERT_TRUE(b.StoreMeasurement(0, 0, 0, 0, 10, 0, 1500));
    EXPECT_DOUBLE_EQ(b.GetSetup().balancingSpeed, 25.0);
    // The entry records the detection and speed unit its reading was taken in, while the waiting
    // entry of run 1 still has Hz.
    EXPECT_EQ(b.Entry(0, 0)->detection, 3);
    EXPECT_TRUE(b.Entry(0, 0)->speedUnit == kUnitRpm);
    EXPECT_EQ(b.Entry(1, 0)->dfAmplitude, 0.0);  // a new entry: no dynamic factor
    EXPECT_TRUE(b.Entry(1, 0)->speedUnit == kUnitHz);
    // Only one incomplete run may stand at the end, so a refused AddRun leaves the count at 2.
    EXPECT_FALSE(b.AddRun());  // run 1 is not complete
    EXPECT_EQ(b.RunCount(), 2);
}

// The four measured runs and the waiting one depend on each other in order. A new first trial
// weight leaves run 0 valid, empties run 1 and makes runs 2 to 4 meaningless, so the count goes
// from 5 to 2.
TEST(BalancingEdit, TrialWeightChangeClearsItsTrialRunAndDropsTheRest) {
    ProjectBalancer b;
    build(b, setup_for(2), {C(10, 0), C(0, 15)}, kTwoPlaneRuns);
    ASSERT_EQ(b.RunCount(), 5);
    b.SetTrialWeight(0, 12, 30);
    EXPECT_EQ(b.RunCount(), 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_FALSE(b.HoldsMeasuredValue(1, p));
        EXPECT_FALSE(b.HasDynamicFactor(1, p));
    }
    double mass = 0, angle = 0;
    ASSERT_TRUE(b.GetTrialWeight(0, mass, angle));
    EXPECT_DOUBLE_EQ(mass, 12);
    EXPECT_DOUBLE_EQ(angle, 30);
    EXPECT_TRUE(b.IsRunComplete(0));

    // Truncating to the present count or to a larger one changes nothing; it never adds runs.
    b.TruncateRuns(2);
    b.TruncateRuns(7);
    EXPECT_EQ(b.RunCount(), 2);
    // Emptying one plane of run 0 makes that run incomplete, so run 1 goes too. The other plane's
    // reading survives, and HasRunData(0) stays true.
    b.ResetEntry(0, 1, false);
    EXPECT_EQ(b.RunCount(), 1);
    EXPECT_FALSE(b.HoldsMeasuredValue(0, 1));
    EXPECT_TRUE(b.HasRunData(0));
}

TEST(BalancingEdit, SetupChangesDropOrKeepRuns) {
    ProjectBalancer b;
    build(b, setup_for(2), {C(10, 0), C(0, 15)}, kTwoPlaneRuns);
    // Splits are stored per run and plane: angles for run 3 on the first plane, components 1 and 2
    // for run 2 on the second.
    b.SetSplitAngles(3, 0, 10, 50);
    b.SetSplitComponents(2, 1, 1, 2);

    BalancingSetup s = b.GetSetup();
    s.components1 = 4;
    // -1 means that no measured run depends on the change. The component count only affects how
    // weights are split, so the runs stay but the splits are dropped, even the one on the second
    // plane, whose count did not change.
    EXPECT_EQ(b.FirstAffectedRun(s), -1);
    ASSERT_TRUE(b.ApplySetup(&s));
    EXPECT_EQ(b.RunCount(), 5);
    EXPECT_FALSE(b.HasSplitAngles(3, 0));
    EXPECT_FALSE(b.HasSplitComponents(2, 1));

    // Keeping plane 1's weight on during trial run 2 changes the coefficients from run 1 on.
    ProjectBalancer kept;
    // A reference job with the option on from the start. Switching the option on later must lead
    // to the same correction weights.
    build(kept, setup_for(2, 0, true), {C(10, 0), C(0, 15)}, kTwoPlaneRuns);
    s.keepTrialTemporarily = 1;
    EXPECT_EQ(b.FirstAffectedRun(s), 1);
    b.SetKeepTrialTemporarily(true);
    // Runs 0 to 2 remain, since their readings are still good and the weights are recomputed from
    // them. Run 3 was measured with a correction weight that no longer applies.
    EXPECT_EQ(b.RunCount(), 3);  // run 3 held data
    for (int p = 0; p < 2; ++p) {
        double mass = 0, angle = 0, keptMass = 0, keptAngle = 0;
        ASSERT_TRUE(b.GetCorrectionWeight(2, p, mass, angle));
        ASSERT_TRUE(kept.GetCorrectionWeight(2, p, keptMass, keptAngle));
        EXPECT_NEAR(mass, keptMass, 1e-9);
        EXPECT_NEAR(angle, keptAngle, 1e-9);
    }

    s = b.GetSetup();
    // Readings taken at 25 Hz say nothing about 30 Hz, so even the initial run is dropped.
    s.balancingSpeed = 30;
    ASSERT_TRUE(b.ApplySetup(&s));
    EXPECT_EQ(b.RunCount(), 0);
    EXPECT_FALSE(b.ApplySetup(nullptr));
}

// The rotor needs 10 g at 90 degrees in total. With the trial weight of 10 g at 0 left on, the
// correction is 10i - 10, or 14.142 g at 135 degrees. Run 2 was measured with the old correction,
// so only runs 0 and 1 remain.
TEST(BalancingEdit, KeepingTheTrialWeightRecomputesTheLastTrialRun) {
    ProjectBalancer b;
    build(b, setup_for(1), {C(10, 0)}, {C(10, 0), C(10, 10), C(1, 0)});
    ASSERT_EQ(b.RunCount(), 4);
    BalancingSetup s = b.GetSetup();
    s.keepTrialBits = 1;
    EXPECT_EQ(b.FirstAffectedRun(s), 1);
    ASSERT_TRUE(b.ApplySetup(&s));
    double mass = 0, angle = 0;
    ASSERT_TRUE(b.GetCorrectionWeight(1, 0, mass, angle));
    EXPECT_NEAR(mass, 14.142135623730951, 1e-9);
    EXPECT_NEAR(angle, 135, 1e-9);
    EXPECT_EQ(b.RunCount(), 2);
}

// With one plane the kinds go 1, 2, 3 and then start again at 1 with isTrim set. The values
// computed by RunKindOf and those stored in the entries have to agree.
TEST(BalancingEdit, RunKindsAndRenumbering) {
    ProjectBalancer b;
    build(b, setup_for(1), {C(10, 0)}, {C(10, 0), C(10, 10), C(1, 0), C(0.5, 0.5)});
    ASSERT_EQ(b.RunCount(), 5);
    const int kinds[5][2] = {{1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1}};
    for (int r = 0; r < 5; ++r) {
        int kind = 0, isTrim = 0;
        b.RunKindOf(r, kind, isTrim);
        EXPECT_EQ(kind, kinds[r][0]) << r;
        EXPECT_EQ(isTrim, kinds[r][1]) << r;
        EXPECT_EQ(b.Entry(r, 0)->runKind, kinds[r][0]) << r;
        EXPECT_EQ(b.Entry(r, 0)->isTrim, kinds[r][1]) << r;
    }
    EXPECT_EQ(b.LastCompleteRun(), 3);
    // Plane numbers count from 1 and indexes from 0; a plane beyond the job's plane count gives
    // -1.
    EXPECT_EQ(b.PlaneIndex(1), 0);
    EXPECT_EQ(b.PlaneIndex(2), -1);
    EXPECT_TRUE(b.HasCorrectionWeight(3));
    EXPECT_FALSE(b.HasCorrectionWeight(0));

    BalancingVectorTable table;
    // One list per plane, with one vector per measured run in run order, so element 1 is the trial
    // run.
    EXPECT_EQ(b.FillVectorTable(table), 4);
    ASSERT_EQ(table.GetCount(), 1);
    ASSERT_EQ(table.GetList(0)->size(), 4u);  // run 4 has no values yet
    EXPECT_NEAR(std::abs((*table.GetList(0))[1] - C(10, 10)), 0, 1e-9);
    EXPECT_NEAR(b.MaxAmplitude(), std::abs(C(10, 10)), 1e-9);

    // In all three calls the return value equals the argument, even where the setting is left
    // alone. Whether the direction changed has to be read from the setup.
    EXPECT_TRUE(b.SetAngleDirection(true));  // runs hold data: unchanged
    EXPECT_EQ(b.GetSetup().angleAgainstRotation, 0);
    ProjectBalancer empty;
    EXPECT_TRUE(empty.SetAngleDirection(true));
    EXPECT_EQ(empty.GetSetup().angleAgainstRotation, 1);
    EXPECT_FALSE(empty.SetAngleDirection(false));
}

// Each vector holds one code per plane. Bit 0 of keepBits belongs to the first plane and bit 1 to
// the second: with 2, only the second plane gets code 1 after run 2. After run 1 the second code
// is 0, as that plane's trial weight has not been used yet.
TEST(BalancingEdit, TrialWeightInstructions) {
    struct Case {
        uint8_t keepBits;
        bool keepTemporarily;
        std::vector<int> afterRun1, afterRun2;
    };
    for (const Case& c : {Case{0, false, {3, 0}, {0, 2}}, Case{0, true, {3, 0}, {2, 2}},
                          Case{3, false, {1, 0}, {1, 1}}, Case{2, false, {3, 0}, {0, 1}}}) {
        SCOPED_TRACE(c.keepBits * 10 + c.keepTemporarily);
        ProjectBalancer b;
        // Six values cover runs 0 to 2 on two planes: the initial run and both trial runs.
        build(b, setup_for(2, c.keepBits, c.keepTemporarily), {C(10, 0), C(0, 15)},
              std::vector<C>(kTwoPlaneRuns.begin(), kTwoPlaneRuns.begin() + 6));
        EXPECT_EQ(b.TrialWeightInstructions(0), (std::vector<int>{0, 0}));
        EXPECT_EQ(b.TrialWeightInstructions(1), c.afterRun1);
        EXPECT_EQ(b.TrialWeightInstructions(2), c.afterRun2);
        EXPECT_EQ(b.TrialWeightInstructions(3), (std::vector<int>{0, 0}));
    }
}

TEST(BalancingEdit, DisplayUnitsDoNotChangeTheResult) {
    // The job of 10 g at 90 degrees entered as displacement peak-to-peak in micrometres,
    // with either phase convention.
    for (uint8_t against : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(against));
        BalancingSetup s = setup_for(1);
        s.vibrationUnit = kUnitMicrometre;
        s.detection = 2;
        s.angleAgainstRotation = against;
        const double w = 2 * kPi * 25;
        // Turns a velocity in mm/s RMS into micrometres peak-to-peak: dividing by w integrates,
        // 1000 converts mm, and 2 sqrt 2 goes from RMS to peak-to-peak. 10 mm/s at 25 Hz becomes
        // about 180.06. Displacement lags velocity by 90 degrees, and the sign of that lag flips
        // with the angle direction.
        auto shown = [&](C velocity) {
            return velocity / w * 1000.0 * 2.0 * std::sqrt(2.0) * polar_deg(1, against ? 90 : -90);
        };
        ProjectBalancer b;
        build(b, s, {C(10, 0)}, {shown(C(10, 0)), shown(C(10, 10))});
        double mass = 0, angle = 0;
        ASSERT_TRUE(b.GetCorrectionWeight(1, 0, mass, angle));
        EXPECT_NEAR(mass, 10, 1e-9);
        EXPECT_NEAR(angle, 90, 1e-9);
        // Stored in mm/s RMS per kg whatever the display.
        double amplitude = 0, phase = 0;
        ASSERT_TRUE(b.GetDynamicFactor(0, 0, amplitude, phase));
        // The trial changed the velocity by 10i mm/s for 0.01 kg, hence 1000 at 90 degrees.
        EXPECT_NEAR(amplitude, 1000, 1e-9);
        EXPECT_NEAR(phase, 90, 1e-9);
        double a = 0, ph = 0, speed = 0;
        ASSERT_TRUE(b.RunValues(0, 0, a, ph, speed));
        EXPECT_NEAR(a, std::abs(shown(C(10, 0))), 1e-9);
        EXPECT_DOUBLE_EQ(speed, 1500);
        // The display form of the stored factor at the run's speed.
        ASSERT_TRUE(b.GetDynamicFactorDisplay(0, 0, 1500, a, ph));
        // The factor converts like a vibration, and since velocity to displacement depends on
        // frequency, the speed has to be passed in.
        EXPECT_NEAR(a, std::abs(shown(C(0, 1000))), 1e-9);
    }
}

}  // namespace
