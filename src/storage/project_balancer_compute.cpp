// The influence-coefficient computation of a balancing job and the evaluations shown beside
// it (trial effect, operating speed, unbalance and quality grade, recommended trial weight,
// vibration reduction, total correction weight).

#include <cfloat>
#include <cmath>

#include "core/phasor.h"
#include "core/unit_conversion.h"
#include "params/balancing_limits.h"
#include "storage/balancing_math.h"
#include "storage/project_balancer.h"

namespace r6600 {

using balancing::divide;
using balancing::has_value;
using balancing::polar_degrees;

namespace {

// Turns a rotational frequency in Hz into an angular speed in rad/s, for the permissible unbalance
// and for the quality grades.
constexpr double kTwoPi = 6.283185307179586;

// Guards the divisions in both solvers. It is applied to the single coefficient for one plane and
// to the determinant for two, so a nearly zero divisor ends in kNoSolution and not in a huge
// weight.
bool usable_coefficient(std::complex<double> c) {
    return balancing::is_finite(c) && std::abs(c) >= balancing::kSmallestCoefficient;
}

}  // namespace

// --- Entry checks ------------------------------------------------------------------------

void ProjectBalancer::CheckAmplitude(BalancingRun& e) const {
    // Written as !(x > 0) so that a NaN fails too. An amplitude of 0 is rejected. The flags are
    // or-ed in, so one entry can collect several errors.
    if (!has_value(e.amplitude) || !(e.amplitude > 0))
        e.errorFlags |= kBadAmplitude;
}

void ProjectBalancer::CheckPhase(BalancingRun& e) const {
    // A phase only has to be present; no range is imposed here.
    if (!has_value(e.phase))
        e.errorFlags |= kBadPhase;
}

void ProjectBalancer::CheckSpeed(BalancingRun& e) const {
    // Starts invalid, so a conversion that writes nothing ends in kBadSpeed below.
    double hz = invalid_double();
    convert_value(e.speed, hz, &e.speedUnit, &kUnitHz, nullptr, nullptr);
    if (!has_value(hz) || !(hz >= kBalancingLimits.minSpeedHz)) {
        e.errorFlags |= kBadSpeed;
        // A speed that is missing or below the minimum gets kBadSpeed alone; comparing it with the
        // tolerance band would add nothing.
        return;
    }
    const double reference = setup_.balancingSpeed;
    // The band is relative to the balancing speed and includes its limits. With a reference of 50
    // Hz and a tolerance of 10 percent, 45 to 55 Hz would pass.
    const double tolerance = reference * kBalancingLimits.speedTolerancePercent / 100.0;
    if (hz > reference + tolerance || hz < reference - tolerance)
        e.errorFlags |= kSpeedTolerance;
}

void ProjectBalancer::CheckMeasured(BalancingRun& e) const {
    CheckAmplitude(e);
    CheckPhase(e);
    CheckSpeed(e);
}

void ProjectBalancer::CheckTrialWeight(BalancingRun& e, int32_t k) const {
    if (!IsTrialWeightDefined(k))
        e.errorFlags |= kNoTrialWeight;
}

void ProjectBalancer::CheckTrialEffect(BalancingRun& e, int32_t r, int32_t j) const {
    double effect = 0.0;
    // An effect that cannot be computed sets no flag here; missing readings and weights are
    // reported by the other checks.
    if (!TrialEffect(r, j, effect))
        return;
    // The limits are ratios while the effect is in percent, hence the factor 100. Below the lower
    // limit is an error, which stops the solving. From the lower limit up to just under the upper
    // one it is a warning, and the run is still solved.
    if (effect < kBalancingLimits.lowerRatio * 100.0)
        e.errorFlags |= kLowTrialEffect;
    else if (effect < kBalancingLimits.upperRatio * 100.0)
        e.warningFlags |= kLowTrialEffect;
}

// Gives the change in vibration at plane j caused by trial run k, in percent of the largest
// amplitude of the reference run. Vectors are compared, so a pure phase shift counts: from 10 at 0
// degrees to 10 at 90 degrees, with a maximum of 10, is about 141 percent.
bool ProjectBalancer::TrialEffect(int32_t k, int32_t j, double& effect) const {
    set_invalid(effect);
    if (!IsTrialRunDefined(k))
        return false;
    // The run the trial run is compared with: the last one whose trial weight stayed on.
    int32_t reference = k - 1;
    // For run 2 the search starts at run 1 and falls back to run 0 when the first trial weight
    // came off. SolveTwoPlanesFromTrials picks its base vectors by the same rule, and the two must
    // agree.
    while (reference > 0 && !TrialWeightStaysOnNextRun(reference - 1))
        --reference;
    std::complex<double> trial, before;
    if (!RunVector(k, j, trial) || !RunVector(reference, j, before))
        return false;
    if (!has_value(trial.real()) || !has_value(before.real()))
        return false;
    double max = 0.0;
    // The maximum is the divisor below, so a value of 0 or less gives no effect.
    if (!RunMaxAmplitude(reference, max) || !(max > 0))
        return false;
    effect = std::abs(trial - before) / max * 100.0;
    return true;
}

// Decides for runs after the trial runs whether they are solved from the trial measurements or
// from the stored influence coefficients. It needs a trial weight for each plane as well as the
// readings.
bool ProjectBalancer::TrialDataComplete() const {
    for (int32_t p = 0; p < GetPlaneCount(); ++p) {
        if (!IsTrialWeightDefined(p))
            return false;
    }
    return AllTrialRunsMeasured();
}

// --- Vectors -----------------------------------------------------------------------------

bool ProjectBalancer::TrialWeightVector(int32_t k, std::complex<double>& vector) const {
    // Set first, so that a caller that ignores the result of a failed call does not work with an
    // old vector.
    vector = {invalid_double(), invalid_double()};
    // The trial weight of plane k is kept on the entry of run 0 for that plane, not on the trial
    // run where it is mounted.
    const BalancingRun* e = Entry(0, k);
    if (e == nullptr)
        return false;
    double kg = invalid_double();
    if (!convert_value(e->mass, kg, &e->massUnit, &kUnitKilogram, nullptr, nullptr) ||
        !has_value(kg))
        return false;
    // A missing angle counts as 0 degrees; a missing mass is a failure. 5 g without an angle
    // becomes 0.005 kg at 0 degrees.
    vector = polar_degrees(kg, has_value(e->massAngle) ? e->massAngle : 0.0);
    return true;
}

// Fetches the stored coefficient for a weight in plane k and a reading at plane j, at the given
// speed, and turns amplitude and phase into the complex form the solvers use.
bool ProjectBalancer::DynamicFactorVector(int32_t k, int32_t j, double speed,
                                          std::complex<double>& vector) const {
    vector = {invalid_double(), invalid_double()};
    double amplitude = 0.0, phase = 0.0;
    if (!GetDynamicFactorDisplay(k, j, speed, amplitude, phase) || !has_value(amplitude) ||
        !has_value(phase))
        return false;
    vector = polar_degrees(amplitude, phase);
    return true;
}

// The starting vector that the solvers add their correction to. It is zero unless the job uses
// sliding blocks, so a solved weight is then purely the correction.
std::complex<double> ProjectBalancer::BlockVector(const BalancingRun& e) const {
    if (!IsSlidingBlocks())
        return {0.0, 0.0};
    return e.GetAngleVector(kUnitKilogram);
}

// --- Solving -----------------------------------------------------------------------------

void ProjectBalancer::StoreWeight(BalancingRun& e, std::complex<double> weightKg) const {
    double factor = 1.0, offset = 0.0;
    if (!unit_conversion(&kUnitKilogram, &e.massUnit, factor, offset)) {
        factor = 1.0;
        offset = 0.0;
    }
    // The solvers work in kilograms; the entry keeps its own unit. With a factor of 1000 for
    // grams, 0.005 kg is stored as 5.
    e.mass = std::abs(weightKg) * factor + offset;
    e.massAngle = normalize_angle(balancing::angle_degrees(weightKg));
}

// Solves reference + alpha * W = 0 for the weight W. With a reference of 10 at 0 degrees and alpha
// of 2 per kg at 90 degrees, W is 5 kg at 90 degrees. On failure the entry gets kNoSolution and no
// weight is stored.
bool ProjectBalancer::SolveOnePlane(BalancingRun& e, std::complex<double> reference,
                                    std::complex<double> alpha) const {
    if (!usable_coefficient(alpha)) {
        e.errorFlags |= kNoSolution;
        return false;
    }
    const std::complex<double> weight = BlockVector(e) - divide(reference, alpha);
    // A usable alpha is not enough: the reference or the block vector can still make the result
    // non-finite.
    if (!balancing::is_finite(weight)) {
        e.errorFlags |= kNoSolution;
        return false;
    }
    StoreWeight(e, weight);
    return true;
}

bool ProjectBalancer::SolveTwoPlanes(BalancingRun& e0, BalancingRun& e1, std::complex<double> r0,
                                     std::complex<double> r1, std::complex<double> a00,
                                     std::complex<double> a10, std::complex<double> a01,
                                     std::complex<double> a11) const {
    // R0 + a00 W0 + a10 W1 = 0 and R1 + a01 W0 + a11 W1 = 0.
    const std::complex<double> d = a11 * a00 - a01 * a10;
    // A determinant near zero means that weights in both planes act on the readings in the same
    // proportion, so no unique pair exists. With a00 = 2, a10 = 1, a01 = 4 and a11 = 2 it is 2 * 2
    // - 4 * 1 = 0. The failure concerns the pair, so both entries are flagged.
    if (!usable_coefficient(d)) {
        e0.errorFlags |= kNoSolution;
        e1.errorFlags |= kNoSolution;
        return false;
    }
    // Cramer's rule with the sign turned. With a00 = a11 = 2, a10 = a01 = 1 and r0 = r1 = 3, d is
    // 3 and both weights are -(6 - 3) / 3 = -1, which gives 3 - 2 - 1 = 0 in each equation.
    const std::complex<double> w0 = BlockVector(e0) - divide(a11 * r0 - r1 * a10, d);
    const std::complex<double> w1 = BlockVector(e1) - divide(r1 * a00 - a01 * r0, d);
    // Tested before anything is stored, so the entries receive both weights or neither. One weight
    // of a pair would not balance the rotor.
    if (!balancing::is_finite(w0) || !balancing::is_finite(w1)) {
        e0.errorFlags |= kNoSolution;
        e1.errorFlags |= kNoSolution;
        return false;
    }
    StoreWeight(e0, w0);
    StoreWeight(e1, w1);
    return true;
}

// --- ComputeRun --------------------------------------------------------------------------

void ProjectBalancer::ComputeRun(int32_t n, bool asIfRemoved) {
    // asIfRemoved matters only for the last trial run: its weights are then solved against run 0,
    // as if no trial weight had stayed on. CorrectionMassKg uses this.
    if (GetPlaneCount() == 1)
        ComputeOnePlane(n, asIfRemoved);
    else
        ComputeTwoPlanes(n, asIfRemoved);
}

// Run 0 is only checked. Run 1 with a reading, or a later run with complete trial data, is solved
// from the trial measurements; otherwise the stored coefficient is used if there is one. Results
// and failures are left on the entry.
void ProjectBalancer::ComputeOnePlane(int32_t n, bool asIfRemoved) {
    constexpr int32_t kP = 1;
    BalancingRun* e = Entry(n, 0);
    if (e == nullptr)
        return;
    // Cleared at the start because the checks only add flags; errors from an earlier computation
    // would otherwise block the solving.
    e->errorFlags = 0;
    e->warningFlags = 0;
    const bool holds = HoldsMeasuredValue(n, 0);
    if (n == 0) {
        if (holds)
            CheckMeasured(*e);
        // Leaves before ResetValues: the entry of run 0 also carries the trial weight, which
        // TrialWeightVector reads later.
        return;
    }
    e->ResetValues();

    if (holds && (n == kP || TrialDataComplete())) {
        e->ResetReading();
        CheckMeasured(*e);
        CheckTrialWeight(*e, 0);
        CheckTrialEffect(*e, n, 0);
        // Only errors stop here; a warning such as a weak trial effect lets the computation go on.
        if (e->errorFlags != 0)
            return;
        std::complex<double> v0, v1, t0;
        if (!MeasuredVector(0, 0, v0) || !MeasuredVector(1, 0, v1)) {
            e->errorFlags |= kMissingValues;
            return;
        }
        if (!TrialWeightVector(0, t0)) {
            e->errorFlags |= kNoTrialWeight;
            return;
        }
        // The change in vibration per kilogram of trial weight. With 10 in run 0, 6 in run 1 (both
        // at 0 degrees) and 2 kg at 0 degrees, alpha is -2 per kg.
        const std::complex<double> alpha = divide(v1 - v0, t0);
        std::complex<double> reference;
        if (n == kP) {
            // With the trial weight removed, the correction has to cancel run 0; if it stays, only
            // what run 1 still shows. In the example above that is 5 kg, or 3 kg on top of the 2
            // kg left on.
            const bool removed = !TrialWeightStaysOn(0);
            reference = asIfRemoved || removed ? v0 : v1;
        } else if (!MeasuredVector(n, 0, reference)) {
            e->errorFlags |= kMissingValues;
            return;
        }
        // The coefficient is stored only after a successful solution, so an unusable one does not
        // replace the stored one.
        if (SolveOnePlane(*e, reference, alpha))
            StoreDynamicFactor(0, 0, alpha);
        return;
    }

    // Reached by run 1 without a reading, or by a later run without a reading or complete trial
    // data. Without stored coefficients the entry keeps no result and no error.
    if (!AllDynamicFactorsPresent())
        return;
    // Run 1 has no reading of its own on this path, so the correction is solved from run 0. A
    // later run must bring its own valid reading.
    int32_t source = 0;
    if (n > kP) {
        if (!holds)
            return;
        CheckMeasured(*e);
        if (e->errorFlags != 0)
            return;
        source = n;
    }
    std::complex<double> reference, alpha;
    double speed = 0.0;
    // The order matters: MeasuredVector supplies the speed at which the coefficient is then
    // fetched.
    if (!MeasuredVector(source, 0, reference, speed) || !DynamicFactorVector(0, 0, speed, alpha)) {
        e->errorFlags |= kMissingValues;
        return;
    }
    SolveOnePlane(*e, reference, alpha);
}

// Two planes: run 0 is only checked; run 1 (plane 1's trial weight) stores the influence of
// that weight on both planes; a later run is solved from the trial runs when their data is
// complete, else from the stored influence coefficients, else only checked.
void ProjectBalancer::ComputeTwoPlanes(int32_t n, bool asIfRemoved) {
    constexpr int32_t kP = 2;
    BalancingRun* e0 = Entry(n, 0);
    BalancingRun* e1 = Entry(n, 1);
    if (e0 == nullptr || e1 == nullptr)
        return;
    e0->errorFlags = e0->warningFlags = 0;
    e1->errorFlags = e1->warningFlags = 0;
    const bool holds0 = HoldsMeasuredValue(n, 0);
    const bool holds1 = HoldsMeasuredValue(n, 1);
    if (n == 0) {
        if (holds0)
            CheckMeasured(*e0);
        if (holds1)
            CheckMeasured(*e1);
        return;
    }
    e0->ResetValues();
    e1->ResetValues();
    const bool both = holds0 && holds1;
    // One trial weight yields only two of the four coefficients, so run 1 gets no correction
    // weight.
    if (n == 1) {
        StoreFirstTrialEffects(*e0, *e1, holds0, holds1);
    } else if (both && (n == kP || TrialDataComplete())) {
        SolveTwoPlanesFromTrials(n, asIfRemoved, *e0, *e1);
    } else if (AllDynamicFactorsPresent() && (n == kP || both)) {
        SolveTwoPlanesFromFactors(n, *e0, *e1);
    } else {
        // Nothing can be solved, but whichever reading is present is still checked so that its
        // errors show.
        if (holds0)
            CheckTwoPlaneEntry(*e0, n, 0, true);
        if (holds1)
            CheckTwoPlaneEntry(*e1, n, 1, true);
    }
}

// The checks of the full path on one entry: values, the trial weight of the plane (when the
// run calls for it) and the trial effect.
void ProjectBalancer::CheckTwoPlaneEntry(BalancingRun& e, int32_t n, int32_t plane,
                                         bool trialWeight) const {
    CheckMeasured(e);
    if (trialWeight)
        CheckTrialWeight(e, plane);
    CheckTrialEffect(e, n, plane);
}

// Run 1: the effect of plane 1's trial weight on both planes against run 0.
void ProjectBalancer::StoreFirstTrialEffects(BalancingRun& e0, BalancingRun& e1, bool holds0,
                                             bool holds1) {
    // Run 0 and run 1 must be known at both planes. A single reading is checked below, but nothing
    // is stored from it.
    const bool both = holds0 && holds1;
    if (both) {
        e0.ResetReading();
        e1.ResetReading();
    }
    if (holds0)
        CheckTwoPlaneEntry(e0, 1, 0, true);
    // Only plane 1's trial weight is used in this run, so the second entry is not asked for one.
    if (holds1)
        CheckTwoPlaneEntry(e1, 1, 1, false);
    if (!both || e0.errorFlags != 0 || e1.errorFlags != 0)
        return;
    std::complex<double> v00, v10, v01, v11, t0;
    // Failures are collected and not returned at once, so that both entries show what they lack.
    bool ok = true;
    if (!MeasuredVector(0, 0, v00) || !MeasuredVector(1, 0, v10)) {
        e0.errorFlags |= kMissingValues;
        ok = false;
    }
    if (!MeasuredVector(0, 1, v01) || !MeasuredVector(1, 1, v11)) {
        e1.errorFlags |= kMissingValues;
        ok = false;
    }
    if (!TrialWeightVector(0, t0)) {
        e0.errorFlags |= kNoTrialWeight;
        ok = false;
    }
    if (!ok)
        return;
    // The first index is the plane of the weight, the second the plane of the reading: (0, 1) is
    // the effect of plane 1's weight at plane 2.
    StoreDynamicFactor(0, 0, divide(v10 - v00, t0));
    StoreDynamicFactor(0, 1, divide(v11 - v01, t0));
}

// Run 2 or a later run with complete trial data: the four influence coefficients from the
// three trial runs, the reference of the run, the weights, and the coefficients stored.
void ProjectBalancer::SolveTwoPlanesFromTrials(int32_t n, bool asIfRemoved, BalancingRun& e0,
                                               BalancingRun& e1) {
    constexpr int32_t kP = 2;
    e0.ResetReading();
    e1.ResetReading();
    CheckTwoPlaneEntry(e0, n, 0, true);
    CheckTwoPlaneEntry(e1, n, 1, true);
    if (e0.errorFlags != 0 || e1.errorFlags != 0)
        return;
    // In the v names the first digit is the run and the second the measuring plane; in the a names
    // below, the first digit is the plane of the weight.
    std::complex<double> v00, v10, v20, v01, v11, v21, t0, t1;
    bool ok = true;
    if (!MeasuredVector(0, 0, v00) || !MeasuredVector(1, 0, v10) || !MeasuredVector(2, 0, v20)) {
        e0.errorFlags |= kMissingValues;
        ok = false;
    }
    if (!MeasuredVector(0, 1, v01) || !MeasuredVector(1, 1, v11) || !MeasuredVector(2, 1, v21)) {
        e1.errorFlags |= kMissingValues;
        ok = false;
    }
    if (!TrialWeightVector(0, t0)) {
        e0.errorFlags |= kNoTrialWeight;
        ok = false;
    }
    if (!TrialWeightVector(1, t1)) {
        e1.errorFlags |= kNoTrialWeight;
        ok = false;
    }
    if (!ok)
        return;
    const std::complex<double> a00 = divide(v10 - v00, t0);
    const std::complex<double> a01 = divide(v11 - v01, t0);
    // Trial run 2 is compared with run 1 when plane 1's trial weight stayed on for it.
    const bool firstStayed = TrialWeightStaysOnNextRun(0);
    // The difference must contain the second weight alone. With v00 = 10, v10 = 6 and v20 = 9, run
    // 2 changed the reading by 3 if the first weight stayed on, but by -1 if it was taken off.
    const std::complex<double> base0 = firstStayed ? v10 : v00;
    const std::complex<double> base1 = firstStayed ? v11 : v01;
    const std::complex<double> a10 = divide(v20 - base0, t1);
    const std::complex<double> a11 = divide(v21 - base1, t1);
    std::complex<double> r0, r1;
    // The reference is the trial run whose weights are still on the rotor: run 2 if the second
    // weight stays, run 1 if only the first does, else run 0. The solved weights come on top of
    // those left on.
    if (n == kP) {
        if (asIfRemoved) {
            r0 = v00, r1 = v01;
        } else if (TrialWeightStaysOn(1)) {
            r0 = v20, r1 = v21;
        } else if (TrialWeightStaysOn(0)) {
            r0 = v10, r1 = v11;
        } else {
            r0 = v00, r1 = v01;
        }
    } else {
        // A later run is its own reference; the trial runs supply only the coefficients.
        if (!MeasuredVector(n, 0, r0)) {
            e0.errorFlags |= kMissingValues;
            ok = false;
        }
        if (!MeasuredVector(n, 1, r1)) {
            e1.errorFlags |= kMissingValues;
            ok = false;
        }
        if (!ok)
            return;
    }
    // SolveTwoPlanes takes the coefficients equation by equation, a00 and a10 for plane 1, then
    // a01 and a11 for plane 2. Swapping the mixed ones would exchange the cross effects of the
    // planes. All four are stored together, and only after a solution.
    if (SolveTwoPlanes(e0, e1, r0, r1, a00, a10, a01, a11)) {
        StoreDynamicFactor(0, 0, a00);
        StoreDynamicFactor(0, 1, a01);
        StoreDynamicFactor(1, 0, a10);
        StoreDynamicFactor(1, 1, a11);
    }
}

// Run 2 without trial runs, or a later run: the weights from the stored influence
// coefficients at the speed of the run (run 0's reference for run 2).
void ProjectBalancer::SolveTwoPlanesFromFactors(int32_t n, BalancingRun& e0, BalancingRun& e1) {
    constexpr int32_t kP = 2;
    int32_t source = 0;
    // For run 2 the readings of run 0 are used without being checked again here; a later run is
    // checked first because it supplies its own reference.
    if (n > kP) {
        CheckMeasured(e0);
        CheckMeasured(e1);
        if (e0.errorFlags != 0 || e1.errorFlags != 0)
            return;
        source = n;
    }
    std::complex<double> r0, r1, a[2][2];
    double speed = 0.0;
    bool ok = true;
    if (!MeasuredVector(source, 0, r0)) {
        e0.errorFlags |= kMissingValues;
        ok = false;
    }
    // Also delivers the speed for all four coefficients, so it has to come before the loop.
    if (!MeasuredVector(source, 1, r1, speed)) {
        e1.errorFlags |= kMissingValues;
        ok = false;
    }
    if (!ok)
        return;
    for (int32_t k = 0; k < 2; ++k) {
        for (int32_t j = 0; j < 2; ++j) {
            // The error goes to the entry of the measuring plane j, and the loop runs on so that
            // each plane with a missing coefficient is marked.
            if (!DynamicFactorVector(k, j, speed, a[k][j])) {
                (j == 0 ? e0 : e1).errorFlags |= kMissingValues;
                ok = false;
            }
        }
    }
    if (ok)
        SolveTwoPlanes(e0, e1, r0, r1, a[0][0], a[1][0], a[0][1], a[1][1]);
}

// --- Evaluations -------------------------------------------------------------------------

double ProjectBalancer::PlaneRadius(int32_t p) const {
    // A second radius of 0 means "same as the first": 150 and 0 give 150 for both planes. The
    // values are returned untested, so callers check for a positive radius.
    if (p == 0)
        return setup_.radius1;
    if (p == 1)
        return setup_.radius2 == 0.0 ? setup_.radius1 : setup_.radius2;
    return invalid_double();
}

// Tries the operating speed of the setup, then the measured speed of the entry, then the balancing
// speed. A caller may pass another setup to evaluate in place of the stored one.
bool ProjectBalancer::GetOperatingSpeed(int32_t r, int32_t p, double& speedHz,
                                        const BalancingSetup* setup) const {
    const BalancingSetup& s = setup != nullptr ? *setup : setup_;
    double speed = s.operatingSpeed;
    if (!has_value(speed) || !(speed > 0)) {
        speed = invalid_double();
        if (const BalancingRun* e = Entry(r, p)) {
            if (!convert_value(e->speed, speed, &e->speedUnit, &kUnitHz, nullptr, nullptr))
                speed = invalid_double();
        }
        if (!has_value(speed) || !(speed > 0))
            speed = s.balancingSpeed;
    }
    speedHz = speed;
    // The lower bound keeps callers from dividing by a zero speed. speedHz is written even when
    // the result is false.
    return has_value(speed) && speed > DBL_MIN;
}

bool ProjectBalancer::PermissibleUnbalanceRaw(int32_t r, int32_t p, double& unbalance,
                                              const BalancingSetup* setup) const {
    set_invalid(unbalance);
    const BalancingSetup& s = setup != nullptr ? *setup : setup_;
    double speed = 0.0;
    if (!has_value(s.qualityGrade) || !(s.qualityGrade > 0) || !has_value(s.rotorMass) ||
        !(s.rotorMass > 0) || !GetOperatingSpeed(r, p, speed, &s))
        return false;
    // Grade in mm/s divided by rad/s gives millimetres, and times kilograms gives gram metres.
    // Grade 6.3, 50 Hz and 100 kg: 6.3 / 314.16 * 100 is about 2.0 g m for the whole rotor.
    unbalance = s.qualityGrade / (kTwoPi * speed) * s.rotorMass;
    return true;
}

bool ProjectBalancer::PermissibleUnbalance(int32_t r, int32_t p, double& unbalance) const {
    // The raw value is in gram metres; only this method converts it to the unit of the setup.
    double raw = 0.0;
    if (!PermissibleUnbalanceRaw(r, p, raw)) {
        set_invalid(unbalance);
        return false;
    }
    return convert_value(raw, unbalance, &kUnitGramMetre, &setup_.unbalanceUnit, nullptr,
                         nullptr) &&
           has_value(unbalance);
}

double ProjectBalancer::QualityGrade() const {
    // A grade of 0 stands for "not set" and is reported as no value.
    return setup_.qualityGrade == 0.0 ? invalid_double() : setup_.qualityGrade;
}

bool ProjectBalancer::RecommendedTrialWeight(int32_t p, double& mass) const {
    set_invalid(mass);
    const double radius = PlaneRadius(p);
    double unbalance = 0.0;
    // A radius of 0 has no weight to recommend, as a negative one.
    if (!has_value(radius) || !(radius > 0) || !PermissibleUnbalanceRaw(0, p, unbalance))
        return false;
    // Each plane gets an equal share, and gram metres divided by a radius in millimetres give
    // kilograms. With 2 g m, two planes and 200 mm: 2 / 2 / 200 * 8 = 0.04 kg.
    const double kg = unbalance / GetPlaneCount() / radius * 8.0;
    return convert_value(kg, mass, &kUnitKilogram, &setup_.massUnit, nullptr, nullptr) &&
           has_value(mass);
}

bool ProjectBalancer::CorrectionMassKg(int32_t r, int32_t p, double& kg) const {
    set_invalid(kg);
    // Only the trial runs are affected, and only when some trial weight was kept. Their stored
    // correction leaves out what those weights already compensate.
    if (r > 0 && r <= GetPlaneCount() && setup_.keepTrialBits != 0) {
        // The unbalance the rotor has without the trial weights.
        ProjectBalancer copy(*this);
        // Done on a copy because ComputeRun writes to entries and coefficients, while this method
        // is const.
        copy.ComputeRun(r, true);
        // Cleared after the computation, which still needs the setup as the runs were made. It
        // must be cleared before the call below, or the same branch would be taken again without
        // end.
        copy.setup_.keepTrialBits = 0;
        return copy.CorrectionMassKg(r, p, kg);
    }
    const BalancingRun* e = Entry(r, p);
    // A weight on an entry with an error flag is not evaluated.
    if (e == nullptr || e->errorFlags != 0 || !has_value(e->mass) || !has_value(e->massAngle))
        return false;
    if (!convert_value(e->mass, kg, &e->massUnit, &kUnitKilogram, nullptr, nullptr) ||
        !has_value(kg)) {
        set_invalid(kg);
        return false;
    }
    return true;
}

bool ProjectBalancer::PlaneUnbalance(int32_t r, int32_t p, double& quality,
                                     double& unbalance) const {
    set_invalid(quality);
    set_invalid(unbalance);
    if (r < GetPlaneCount() || !IsRunComplete(r))
        return false;
    const double radius = PlaneRadius(p);
    double kg = 0.0;
    // True with invalid outputs: the run is complete, but this plane has no usable radius or
    // weight. Callers must test the values as well as the result.
    if (!has_value(radius) || !(radius > 0) || !CorrectionMassKg(r, p, kg))
        return true;
    // Kilograms times millimetres are numerically gram metres, so no factor is needed.
    const double gramMetre = kg * radius;
    if (!convert_value(gramMetre, unbalance, &kUnitGramMetre, &setup_.unbalanceUnit, nullptr,
                       nullptr))
        set_invalid(unbalance);
    double speed = 0.0;
    if (has_value(setup_.rotorMass) && setup_.rotorMass > 0 && GetOperatingSpeed(r, p, speed)) {
        const double share = setup_.rotorMass / GetPlaneCount();
        // The permissible-unbalance formula solved for the grade, with the plane's share of the
        // rotor mass. 2 g m, 100 kg, two planes and 50 Hz: 2 / 50 * 314.16 is about 12.6 mm/s.
        quality = gramMetre / share * kTwoPi * speed;
    }
    return true;
}

bool ProjectBalancer::RunUnbalance(int32_t r, double& quality, double& unbalance) const {
    set_invalid(quality);
    set_invalid(unbalance);
    if (r < GetPlaneCount() || !IsRunComplete(r))
        return false;
    double sum = 0.0;
    for (int32_t p = 0; p < GetPlaneCount(); ++p) {
        const double radius = PlaneRadius(p);
        double kg = 0.0;
        // One plane without a value leaves the whole run without one; a partial sum would look
        // better than the rotor is.
        if (!has_value(radius) || !(radius > 0) || !CorrectionMassKg(r, p, kg))
            return true;
        // Amounts are added without regard to their angles, so opposite weights in two planes do
        // not cancel.
        sum += kg * radius;
    }
    if (!convert_value(sum, unbalance, &kUnitGramMetre, &setup_.unbalanceUnit, nullptr, nullptr))
        set_invalid(unbalance);
    double speed = 0.0;
    // The sum covers all planes, so it is divided by the full rotor mass, not by a share as in
    // PlaneUnbalance.
    if (has_value(setup_.rotorMass) && setup_.rotorMass > 0 && GetOperatingSpeed(r, 0, speed))
        quality = sum / setup_.rotorMass * kTwoPi * speed;
    return true;
}

bool ProjectBalancer::VibrationReduction(int32_t r, int32_t p, double& initial,
                                         double& reduction) const {
    set_invalid(initial);
    set_invalid(reduction);
    // The trial runs are excluded; a reduction is shown only for runs made after them.
    if (r <= GetPlaneCount() || !IsRunComplete(r))
        return false;
    double a0 = 0.0, a = 0.0, phase = 0.0, speed = 0.0;
    RunValues(0, p, a0, phase, speed);
    RunValues(r, p, a, phase, speed);
    if (!has_value(a0) || a0 == 0.0 || !has_value(a))
        return false;
    initial = a0;
    // Falling from 10 to 2 gives 80 percent; rising from 10 to 12 gives -20, so a negative value
    // means more vibration.
    reduction = 100.0 - a * 100.0 / a0;
    return true;
}

bool ProjectBalancer::GetCorrectionWeight(int32_t r, int32_t p, double& mass, double& angle) const {
    set_invalid(mass);
    set_invalid(angle);
    if (!EntryHasCorrectionWeight(r, p))
        return false;
    const BalancingRun* e = Entry(r, p);
    if (!convert_value(e->mass, mass, &e->massUnit, &setup_.massUnit, nullptr, nullptr) ||
        !has_value(mass)) {
        set_invalid(mass);
        return false;
    }
    angle = e->massAngle;
    // A negative mass at the opposite angle describes the same vector: -5 at 210 degrees equals 5
    // at 30 degrees.
    if (setup_.correctionWeightMode == 1) {
        // Material of that mass is removed opposite to where it would be added.
        mass = -mass;
        angle = normalize_angle(angle + 180.0);
    }
    return true;
}

bool ProjectBalancer::TotalCorrectionWeight(int32_t p, SplitResult& result) const {
    result.Reset();
    std::complex<double> sum{0.0, 0.0};
    bool any = false;
    // Starts at the last trial run, the first one that can have a solved weight in each plane, and
    // stops at the first run without one. Runs after such a gap are not counted.
    for (int32_t r = GetPlaneCount();; ++r) {
        double mass = 0.0, angle = 0.0;
        if (!GetCorrectionWeight(r, p, mass, angle))
            break;
        sum += polar_degrees(mass, angle);
        any = true;
    }
    // A trial weight left on the rotor is part of the total, since the later corrections were
    // solved on top of it.
    if (TrialWeightStaysOn(p)) {
        double mass = 0.0, angle = 0.0;
        GetTrialWeight(p, mass, angle);
        if (has_value(mass) && mass != 0.0) {
            sum += polar_degrees(mass, angle);
            any = true;
        }
    }
    if (!any)
        return false;
    // The vectors are summed, not the masses: 3 at 0 degrees and 4 at 90 degrees give 5 at about
    // 53 degrees.
    result.weight = std::abs(sum);
    result.angle = normalize_angle(balancing::angle_degrees(sum));
    // Where weights fit only at fixed components, the total is also split between the two
    // neighbouring ones; weight and angle keep the unsplit total.
    if (HasComponents(p)) {
        result.kind = 2;
        SplitToNeighbours(result.angle, result.weight, ComponentCount(p), result.component1,
                          result.component2, result.mass1, result.mass2);
    }
    return true;
}

}  // namespace r6600
