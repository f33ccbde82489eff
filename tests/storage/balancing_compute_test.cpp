// The influence-coefficient computation of a balancing job: correction weights against an
// independent python implementation, the error and warning bits, remove mode, entered
// dynamic factors, sliding blocks and the unbalance evaluations.

#include <gtest/gtest.h>

#include <complex>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "balancing_test_util.h"
#include "core/definitions.h"
#include "storage/project_balancer.h"
#include "system/test_files.h"

namespace {

using namespace r6600;
using namespace balancing_test;
using C = std::complex<double>;

struct OracleCase {
    int planes;
    // Bit 0 leaves the trial weight of the first plane mounted for the correction, bit 1 that of
    // the second. They select the run whose vibration has to be cancelled.
    uint8_t keepBits;
    // The first trial weight stays on during the second trial run only. The second plane's factors
    // are then differences to run 1, but the correction still starts from run 0.
    bool keepTemporarily;
    std::vector<C> trialWeights;  // g
    // Run r, plane p is at r * planes + p, so eight values with two planes are runs 0 to 3.
    std::vector<C> vectors;       // mm/s, run-major, runs 0 .. P (and a correction run)
};

std::string py_complex(C v) {
    std::ostringstream out;
    // Seventeen significant digits let Python read back exactly the same double, so rounding in
    // the script text cannot cause a difference.
    out.precision(17);
    out << "complex(" << v.real() << "," << v.imag() << ")";
    return out.str();
}

// Python accepts the trailing comma, so no special case is needed for the last element.
std::string py_list(const std::vector<C>& values) {
    std::string out = "[";
    for (const C& v : values)
        out += py_complex(v) + ",";
    return out + "]";
}

// Influence coefficients and correction weights computed anew with cmath: one line per case
// and run from P on, "mass angle" for each plane (g, degrees).
const char* kOracle = R"PY(
import cmath, math

def weights(planes, keep, temp, trial, v):
    t = [w / 1000.0 for w in trial]                # kg
    V = lambda r, p: v[r * planes + p]
    runs = len(v) // planes
    out = []
    if planes == 1:
        a = (V(1, 0) - V(0, 0)) / t[0]
        for n in range(1, runs):
            R = V(n, 0) if n > 1 else (V(1, 0) if keep & 1 else V(0, 0))
            out.append([-R / a])
        return out
    a00 = (V(1, 0) - V(0, 0)) / t[0]
    a01 = (V(1, 1) - V(0, 1)) / t[0]
    base = 1 if (keep & 1 or temp) else 0
    a10 = (V(2, 0) - V(base, 0)) / t[1]
    a11 = (V(2, 1) - V(base, 1)) / t[1]
    for n in range(2, runs):
        if n > 2:
            R = (V(n, 0), V(n, 1))
        elif keep & 2:
            R = (V(2, 0), V(2, 1))
        elif keep & 1:
            R = (V(1, 0), V(1, 1))
        else:
            R = (V(0, 0), V(0, 1))
        # Gaussian elimination of [a00 a10; a01 a11] W = -R with the larger pivot.
        m = [[a00, a10, -R[0]], [a01, a11, -R[1]]]
        if abs(m[1][0]) > abs(m[0][0]):
            m.reverse()
        f = m[1][0] / m[0][0]
        m[1] = [m[1][i] - f * m[0][i] for i in range(3)]
        w1 = m[1][2] / m[1][1]
        w0 = (m[0][2] - m[0][1] * w1) / m[0][0]
        out.append([w0, w1])
    return out

for case in CASES:
    for run in weights(*case):
        print(" ".join("%.12g %.12g" % (abs(w) * 1000.0, math.degrees(cmath.phase(w))) for w in run))
)PY";

// Both sides get the same inputs, but the oracle solves two planes by elimination with pivoting in
// its own code, so an error in the job's formulas is not repeated in the expected values.
TEST(BalancingCompute, CorrectionWeightsMatchIndependentOracle) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    const std::vector<OracleCase> cases = {
        {1, 0, false, {C(10, 0)}, {C(10, 0), C(10, 10)}},
        {1, 1, false, {C(10, 0)}, {C(10, 0), C(10, 10)}},
        {1,
         0,
         false,
         {polar_deg(20, 45)},
         {polar_deg(5, 30), polar_deg(8, 100), polar_deg(2, -160)}},
        {1,
         1,
         false,
         {polar_deg(7, -120)},
         {polar_deg(3, 10), polar_deg(6, 170), polar_deg(1.5, 80)}},
        {2,
         0,
         false,
         {polar_deg(10, 0), polar_deg(15, 90)},
         {C(10, 0), C(4, 3), C(12, 9), C(5, 7), C(6, -2), C(1, 9)}},
        {2,
         1,
         false,
         {polar_deg(10, 0), polar_deg(15, 90)},
         {C(10, 0), C(4, 3), C(12, 9), C(5, 7), C(6, -2), C(1, 9), C(2, 1), C(-1, 0.5)}},
        {2,
         2,
         false,
         {polar_deg(12, 30), polar_deg(8, -60)},
         {C(-3, 8), C(7, 7), C(4, 15), C(9, 1), C(-8, 3), C(2, -6)}},
        {2,
         0,
         true,
         {polar_deg(12, 30), polar_deg(8, -60)},
         {C(-3, 8), C(7, 7), C(4, 15), C(9, 1), C(-8, 3), C(2, -6), C(0.5, 0.2), C(-0.3, 0.9)}},
    };
    std::string script = "CASES = [\n";
    for (const auto& c : cases) {
        // The order of the tuple must match the parameters of weights(), because the script
        // unpacks each case by position.
        script += "(" + std::to_string(c.planes) + "," + std::to_string(c.keepBits) + "," +
                  (c.keepTemporarily ? "True" : "False") + "," + py_list(c.trialWeights) + "," +
                  py_list(c.vectors) + "),\n";
    }
    script += "]\n";
    script += kOracle;
    // One Python process handles all cases. Its output is a plain stream of numbers, so the loops
    // below must read in the order it prints: case, run, plane.
    std::istringstream oracle(test::run_python(script));

    for (size_t i = 0; i < cases.size(); ++i) {
        const OracleCase& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        ProjectBalancer b;
        build(b, setup_for(c.planes, c.keepBits, c.keepTemporarily), c.trialWeights, c.vectors);
        const int runs = static_cast<int>(c.vectors.size()) / c.planes;
        // The first correction weight belongs to run P, the last trial run. Two planes with eight
        // vectors have 4 runs, so runs 2 and 3 are compared.
        for (int n = c.planes; n < runs; ++n) {
            for (int p = 0; p < c.planes; ++p) {
                double expectedMass = 0, expectedAngle = 0;
                // A script that failed or printed too little ends the test here instead of
                // comparing against zeros.
                ASSERT_TRUE(oracle >> expectedMass >> expectedAngle);
                double mass = 0, angle = 0;
                ASSERT_TRUE(b.GetCorrectionWeight(n, p, mass, angle))
                    << "run " << n << " plane " << p;
                // The mass tolerance is relative because masses differ between cases; the angle
                // has a fixed one in degrees. Both leave room for the 12 digits the oracle prints.
                EXPECT_NEAR(mass, expectedMass, 1e-9 * expectedMass);
                EXPECT_NEAR(angle, expectedAngle, 1e-7);
            }
        }
        // Every measured run was complete, so the next one was added.
        EXPECT_EQ(b.RunCount(), runs + 1);
        EXPECT_TRUE(b.AreTrialRunsComplete());
    }
    // Leftover numbers would mean that the two sides disagree about how many runs or planes there
    // are.
    std::string rest;
    EXPECT_FALSE(oracle >> rest) << "oracle printed more than the job computed";
}

TEST(BalancingCompute, OnePlaneKnownWeights) {
    // alpha = (0 + 10j) / 0.01 kg; without the trial weight R = V0, W = -R / alpha = 0.01j kg.
    ProjectBalancer removed;
    build(removed, setup_for(1), {C(10, 0)}, {C(10, 0), C(10, 10)});
    double mass = 0, angle = 0;
    ASSERT_TRUE(removed.GetCorrectionWeight(1, 0, mass, angle));
    EXPECT_NEAR(mass, 10.0, 1e-9);
    EXPECT_NEAR(angle, 90.0, 1e-9);
    double amplitude = 0, phase = 0;
    ASSERT_TRUE(removed.GetDynamicFactor(0, 0, amplitude, phase));
    // The factor is in mm/s per kg: a change of 10 mm/s at 90 degrees from 0.01 kg gives 1000 at
    // 90 degrees.
    EXPECT_NEAR(amplitude, 1000.0, 1e-9);
    EXPECT_NEAR(phase, 90.0, 1e-9);

    // The trial weight stays on: R = V1, W = (-0.01, 0.01) kg.
    ProjectBalancer kept;
    build(kept, setup_for(1, 1), {C(10, 0)}, {C(10, 0), C(10, 10)});
    ASSERT_TRUE(kept.GetCorrectionWeight(1, 0, mass, angle));
    EXPECT_NEAR(mass, 14.142135623730951, 1e-9);
    EXPECT_NEAR(angle, 135.0, 1e-9);
    // Unbalance figures describe the rotor without the trial weight.
    double kg = 0;
    // The correction of 14.14 g at 135 degrees and the trial weight of 10 g at 0 degrees add up to
    // 10 g at 90 degrees, which is the unbalance of the bare rotor.
    ASSERT_TRUE(kept.CorrectionMassKg(1, 0, kg));
    EXPECT_NEAR(kg, 0.01, 1e-12);
}

TEST(BalancingCompute, RemoveModeNegatesAndTurnsTheWeight) {
    // alpha chosen so that the weight to add is 10 g at 30 degrees.
    const C v0(10, 0);
    // This solves v0 + alpha * W = 0 for alpha with W = 0.01 kg at 30 degrees. The trial run below
    // is then v0 plus the effect of 0.01 kg at 0 degrees.
    const C alpha = -v0 / polar_deg(0.01, 30);
    BalancingSetup s = setup_for(1);
    s.correctionWeightMode = 1;
    ProjectBalancer b;
    build(b, s, {C(10, 0)}, {v0, v0 + alpha * 0.01});
    double mass = 0, angle = 0;
    ASSERT_TRUE(b.GetCorrectionWeight(1, 0, mass, angle));
    // The sign and the half turn, 30 - 180 = -150, cancel out: -10 g at -150 degrees is the same
    // vector as 10 g at 30 degrees. The mode is applied when the weight is queried, not when it is
    // stored.
    EXPECT_NEAR(mass, -10.0, 1e-9);
    EXPECT_NEAR(angle, -150.0, 1e-9);
    // The stored weight is the one to add.
    EXPECT_NEAR(b.Entry(1, 0)->mass, 10.0, 1e-9);
    EXPECT_NEAR(b.Entry(1, 0)->massAngle, 30.0, 1e-9);
}

struct FlagCase {
    const char* name;
    C trialRun;
    double trialRpm;
    // The same bit can appear in either field. As an error it prevents the result; as a warning it
    // leaves the result in place.
    uint8_t errors;
    uint8_t warnings;
    bool computed;
};

TEST(BalancingCompute, TrialRunChecksSetErrorAndWarningBits) {
    const C v0(10, 0);
    // The effect is the change of the vector relative to run 0: 1.5 / 10 is 15 % and only warns,
    // 0.05 / 10 is 0.5 % and is refused. The speed of 0.3 rpm is 0.3 / 60 = 0.005 Hz.
    const FlagCase cases[] = {
        {"no effect", v0, kRpm, ProjectBalancer::kLowTrialEffect, 0, false},
        {"effect 15 %", v0 + C(0, 1.5), kRpm, 0, ProjectBalancer::kLowTrialEffect, true},
        {"effect 0.5 %", v0 + C(0, 0.05), kRpm, ProjectBalancer::kLowTrialEffect, 0, false},
        {"speed 6 % high", C(10, 10), kRpm * 1.06, ProjectBalancer::kSpeedTolerance, 0, false},
        {"speed 4 % high", C(10, 10), kRpm * 1.04, 0, 0, true},
        {"speed 0.005 Hz", C(10, 10), 0.3, ProjectBalancer::kBadSpeed, 0, false},
        {"no amplitude", C(0, 0), kRpm, ProjectBalancer::kBadAmplitude, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBalancer b;
        // Only run 0 is built here; the trial run is measured separately so that it can have a
        // speed of its own.
        build(b, setup_for(1), {C(10, 0)}, {v0});
        measure(b, 1, 0, c.trialRun, c.trialRpm);
        EXPECT_EQ(b.Entry(1, 0)->errorFlags, c.errors);
        EXPECT_EQ(b.Entry(1, 0)->warningFlags, c.warnings);
        double amplitude = 0, phase = 0;
        EXPECT_EQ(b.GetDynamicFactor(0, 0, amplitude, phase), c.computed);
        EXPECT_EQ(b.IsRunComplete(1), c.computed);
        // A complete trial run appends the next run, making three. After an error the trial run
        // stays the last one.
        EXPECT_EQ(b.RunCount(), c.computed ? 3 : 2);
    }
}

TEST(BalancingCompute, PromotedWarningsDropTheResult) {
    ProjectBalancer b;
    build(b, setup_for(1), {C(10, 0)}, {C(10, 0), C(10, 1.5)});
    ASSERT_EQ(b.RunCount(), 3);
    // The trial effect of 15 % gave a warning and a result. Promotion moves the bit to the errors,
    // invalidates the stored mass and removes the run that had been added, and the return value
    // says the run is no longer complete.
    EXPECT_FALSE(b.PromoteWarnings(1));
    EXPECT_EQ(b.Entry(1, 0)->errorFlags, ProjectBalancer::kLowTrialEffect);
    EXPECT_EQ(b.Entry(1, 0)->warningFlags, 0);
    EXPECT_TRUE(is_invalid(b.Entry(1, 0)->mass));
    EXPECT_EQ(b.RunCount(), 2);
}

TEST(BalancingCompute, APromotedWarningOfOnePlaneDropsItsResult) {
    ProjectBalancer b;
    build(b, setup_for(1), {C(10, 0)}, {C(10, 0), C(10, 1.5)});
    ASSERT_EQ(b.RunCount(), 3);
    ASSERT_EQ(b.Entry(1, 0)->warningFlags, ProjectBalancer::kLowTrialEffect);
    // Promoting the warning of a single plane has the same consequences as promoting the whole
    // run, since this run has just one plane.
    EXPECT_FALSE(b.PromoteWarning(1, 0));
    EXPECT_EQ(b.Entry(1, 0)->errorFlags, ProjectBalancer::kLowTrialEffect);
    EXPECT_EQ(b.Entry(1, 0)->warningFlags, 0);
    EXPECT_TRUE(is_invalid(b.Entry(1, 0)->mass));
    EXPECT_EQ(b.RunCount(), 2);
    // A plane the run does not have changes nothing and answers for the run.
    EXPECT_FALSE(b.PromoteWarning(1, 5));
    EXPECT_EQ(b.RunCount(), 2);
    // Planes are numbered from 1 for the operator.
    EXPECT_EQ(ProjectBalancer::PlaneNumber(0), 1);
    EXPECT_EQ(ProjectBalancer::PlaneNumber(3), 4);
}

TEST(BalancingCompute, MissingTrialWeightIsAnError) {
    ProjectBalancer b;
    // The vibration data are the good ones of the known-weight case, so the missing trial weight
    // is the only cause of the error.
    build(b, setup_for(1), {}, {C(10, 0), C(10, 10)});
    EXPECT_EQ(b.Entry(1, 0)->errorFlags, ProjectBalancer::kNoTrialWeight);
    bool amplitude = false, phase = false, speed = false, weight = false;
    b.ErrorMarks(1, 0, amplitude, phase, speed, weight);
    // Without a trial weight the whole entry is marked, not just the weight column.
    EXPECT_TRUE(amplitude && phase && speed && weight);
    b.ErrorMarks(5, 0, amplitude, phase, speed, weight);
    EXPECT_TRUE(amplitude && phase && speed && weight);
}

TEST(BalancingCompute, DependentPlanesHaveNoSolution) {
    // alpha(0,0) alpha(1,1) = alpha(0,1) alpha(1,0): both trial weights act alike.
    ProjectBalancer b;
    // Both trial runs read the same, so the factors are 1000j and 2000j for either plane and the
    // determinant is 1000j * 2000j - 2000j * 1000j = 0.
    build(b, setup_for(2), {C(10, 0), C(10, 0)},
          {C(10, 0), C(10, 0), C(10, 10), C(10, 20), C(10, 10), C(10, 20)});
    // The two weights come from one system of equations, so both planes get the error, and no
    // correction run follows runs 0 to 2.
    EXPECT_EQ(b.Entry(2, 0)->errorFlags, ProjectBalancer::kNoSolution);
    EXPECT_EQ(b.Entry(2, 1)->errorFlags, ProjectBalancer::kNoSolution);
    double mass = 0, angle = 0;
    EXPECT_FALSE(b.GetCorrectionWeight(2, 0, mass, angle));
    EXPECT_FALSE(b.GetCorrectionWeight(2, 1, mass, angle));
    EXPECT_EQ(b.RunCount(), 3);
}

TEST(BalancingCompute, EnteredDynamicFactorsGiveTheFirstCorrectionWeight) {
    ProjectBalancer one;
    build(one, setup_for(1), {C(10, 0)}, {C(10, 0)});
    // This is the factor the known-weight case measures, so the same 10 g at 90 degrees must
    // result without a trial run.
    ASSERT_TRUE(one.EnterDynamicFactor(0, 0, 0, 1000.0, 90.0));
    // Entering a factor discards the trial weight given to build(), since the two are alternative
    // sources for the same coefficient.
    EXPECT_FALSE(one.IsTrialWeightDefined(0));
    EXPECT_TRUE(one.IsDynamicFactorEntered(1, 0));
    double mass = 0, angle = 0;
    ASSERT_TRUE(one.GetCorrectionWeight(1, 0, mass, angle));
    EXPECT_NEAR(mass, 10.0, 1e-9);
    EXPECT_NEAR(angle, 90.0, 1e-9);
    // Run 1 counts as complete through the entered factor alone, so run 2 has been added.
    EXPECT_EQ(one.RunCount(), 3);
    // There is one plane, so indices 1 and -1 are both out of range; they are refused and the runs
    // stay as they are.
    EXPECT_FALSE(one.EnterDynamicFactor(1, 0, 0, 1000.0, 90.0));
    EXPECT_FALSE(one.EnterDynamicFactor(-1, 0, 0, 1000.0, 90.0));
    EXPECT_EQ(one.RunCount(), 3);

    // Two planes: the weights cancel the initial vibration through the entered factors.
    ProjectBalancer two;
    const C r0(10, 0), r1(3, -4);
    build(two, setup_for(2), {C(10, 0), C(10, 0)}, {r0, r1});
    // df[k][j] is the amplitude and phase of the effect that a weight in plane k has on the
    // vibration at plane j. Swapping the indices would still give a solvable system, but with
    // other weights.
    const double df[2][2][2] = {{{1000, 90}, {150, 10}}, {{200, -30}, {800, 45}}};
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < 2; ++j)
            ASSERT_TRUE(two.EnterDynamicFactor(k, j, 0, df[k][j][0], df[k][j][1]));
    }
    ASSERT_TRUE(two.IsRunComplete(2));
    C w[2];
    for (int p = 0; p < 2; ++p) {
        ASSERT_TRUE(two.GetCorrectionWeight(2, p, mass, angle));
        w[p] = polar_deg(mass / 1000.0, angle);
    }
    auto a = [&](int k, int j) { return polar_deg(df[k][j][0], df[k][j][1]); };
    // The weights are checked by putting them back into the equations, so no expected values are
    // needed. They are in kg because the factors are per kg.
    EXPECT_NEAR(std::abs(r0 + a(0, 0) * w[0] + a(1, 0) * w[1]), 0.0, 1e-9);
    EXPECT_NEAR(std::abs(r1 + a(0, 1) * w[0] + a(1, 1) * w[1]), 0.0, 1e-9);
}

TEST(BalancingCompute, SlidingBlocksCarryTheWeightToTheNextRun) {
    // Blocks of 1 g. Run 1 moves two blocks; alpha is chosen so that the new total block
    // vector is 1 g at 60 degrees.
    BalancingSetup s = setup_for(1);
    s.correctionWeightMode = 2;
    s.slidingBlocks = 3;
    ProjectBalancer b;
    b.ApplySetup(&s);
    b.AddRun();
    // The positions must be set before run 0 is measured: completing it creates run 1, which takes
    // them over.
    b.SetBlockAngles(0, 0, {0, 120, 240});
    const C v0(10, 0);
    measure(b, 0, 0, v0);
    ASSERT_EQ(b.RunCount(), 2);
    EXPECT_EQ(b.BlockAngles(1, 0), (std::vector<double>{0, 120, 240}));
    b.SetBlockAngles(1, 0, {0, 0, 240});
    // The starting positions 0, 120 and 240 cancel out, so the trial weight is simply the new sum:
    // 2 g at 0 plus 1 g at 240 degrees, or 1.732 g at -30 degrees.
    const C blocks = C(1, 0) + C(1, 0) + polar_deg(1, 240);  // g
    double trialMass = 0, trialAngle = 0;
    ASSERT_TRUE(b.GetTrialWeight(0, trialMass, trialAngle));
    EXPECT_NEAR(trialMass, std::abs(blocks), 1e-9);
    EXPECT_NEAR(trialAngle, degrees(blocks), 1e-9);

    const C target = polar_deg(0.001, 60);  // kg
    const C alpha = -v0 / target;
    // The vibration is that of the rotor with the blocks where they now stand. The division turns
    // grams into the kilograms alpha is based on.
    measure(b, 1, 0, v0 + alpha * blocks / 1000.0);
    ASSERT_TRUE(b.IsRunComplete(1));
    SplitResult split;
    ASSERT_TRUE(b.ComputeSplit(1, 0, split));
    EXPECT_EQ(split.kind, 3);
    // The split gives the total vector the blocks must form, not an addition to their present sum.
    EXPECT_NEAR(split.weight, 1.0, 1e-9);
    EXPECT_NEAR(split.angle, 60.0, 1e-9);
    ASSERT_EQ(b.RunCount(), 3);
    const std::vector<double> next = b.BlockAngles(2, 0);
    ASSERT_EQ(next.size(), 3u);
    C sum;
    // Three blocks can form the same sum in many ways, so the test checks only the sum of the
    // proposed angles and not the angles themselves.
    for (double angle : next)
        sum += polar_deg(1, angle);
    EXPECT_NEAR(std::abs(sum - polar_deg(1, 60)), 0.0, 1e-9);
}

TEST(BalancingCompute, UnbalanceQualityAndRecommendedTrialWeight) {
    BalancingSetup s = setup_for(1);
    s.rotorMass = 100.0;  // kg
    s.radius1 = 200.0;    // mm
    s.qualityGrade = 2.5;
    ProjectBalancer b;
    // The factor is again 1000j per kg, so the remaining 1 mm/s at run 2 corresponds to 1 g.
    build(b, s, {C(10, 0)}, {C(10, 0), C(10, 10), C(1, 0)});
    // Permissible: G / (2 pi f) m = 2.5 / (2 pi 25) 100 g m.
    const double permissible = 2.5 / (2 * kPi * 25) * 100;
    double u = 0;
    ASSERT_TRUE(b.PermissibleUnbalance(0, 0, u));
    EXPECT_NEAR(u, permissible, 1e-9);
    double recommended = 0;
    ASSERT_TRUE(b.RecommendedTrialWeight(0, recommended));
    // The permissible 1.5915 g m at 200 mm is 7.96 g, and eight times that is about 63.7 g. The
    // factor 1000 converts kg to g.
    EXPECT_NEAR(recommended, permissible / 200.0 * 8 * 1000, 1e-6);

    // Residual: 1 g at the correction run, 0.001 kg x 200 mm = 0.2 g m.
    double quality = 0, unbalance = 0;
    ASSERT_TRUE(b.RunUnbalance(2, quality, unbalance));
    EXPECT_NEAR(unbalance, 0.2, 1e-9);
    // The quality is the reverse of the permissible formula: 0.2 g m / 100 kg times 2 pi 25 is
    // about 0.314 mm/s.
    EXPECT_NEAR(quality, 0.2 / 100 * 2 * kPi * 25, 1e-9);
    ASSERT_TRUE(b.PlaneUnbalance(2, 0, quality, unbalance));
    EXPECT_NEAR(unbalance, 0.2, 1e-9);
    double initial = 0, reduction = 0;
    ASSERT_TRUE(b.VibrationReduction(2, 0, initial, reduction));
    // The reduction compares with run 0: from 10 to 1 mm/s is 90 %.
    EXPECT_NEAR(initial, 10.0, 1e-9);
    EXPECT_NEAR(reduction, 90.0, 1e-9);
    // No unbalance before the correction stage.
    EXPECT_FALSE(b.RunUnbalance(0, quality, unbalance));
    EXPECT_TRUE(is_invalid(quality));

    // A radius of 0 recommends nothing, as a negative one.
    BalancingSetup changed = b.GetSetup();
    changed.radius1 = 0.0;
    b.ApplySetup(&changed);
    EXPECT_EQ(b.RunCount(), 4);
    EXPECT_FALSE(b.RecommendedTrialWeight(0, recommended));
    EXPECT_TRUE(is_invalid(recommended));
}

TEST(BalancingCompute, TotalCorrectionWeightSumsTheRunsAndSplitsToComponents) {
    BalancingSetup s = setup_for(1);
    // Six components lie 60 degrees apart and are numbered from 1 at 0 degrees, so number 2 is at
    // 60 and number 3 at 120.
    s.components1 = 6;
    ProjectBalancer b;
    // Correction 10 g at 90 at run 1, then 1 g at 0 at run 2 (V2 = -alpha W).
    const C alpha(0, 1000);
    build(b, s, {C(10, 0)}, {C(10, 0), C(10, 10), -alpha * 0.001});
    SplitResult total;
    ASSERT_TRUE(b.TotalCorrectionWeight(0, total));
    // The sum 1 + 10j is 10.05 g at 84.3 degrees, between components 2 and 3, which therefore
    // share it.
    const C sum = polar_deg(10, 90) + polar_deg(1, 0);
    EXPECT_NEAR(total.weight, std::abs(sum), 1e-9);
    EXPECT_NEAR(total.angle, degrees(sum), 1e-9);
    EXPECT_EQ(total.kind, 2);
    EXPECT_EQ(total.component1, 2);  // 60 degrees
    EXPECT_EQ(total.component2, 3);  // 120 degrees
    // The shares are about 6.77 g and 4.77 g. They add up to more than 10.05 g because they pull
    // in different directions, so the vectors are compared and not the masses.
    EXPECT_NEAR(std::abs(total.mass1 * polar_deg(1, 60) + total.mass2 * polar_deg(1, 120) - sum),
                0.0, 1e-9);
}

}  // namespace
