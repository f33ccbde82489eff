/*
 * Keeps the data of one balancing job: settings, readings by run and point, trial weights by
 * plane, and the results filed by run. Setters grow the nested lists as needed, and getters answer
 * an absent entry with a default or a marker, so callers may ask beyond what was measured.
 * Amplitudes stay stored unscaled, and a detection factor is applied only to the values that some
 * getters hand out. The check methods only add bits to the error and warning words.
 * AdvBalancerAlgorithm runs them on the caller's job, computes on its own copy and files the
 * outcome there through StoreResults.
 */
#include "balancing/adv_balancer_project.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

#include "storage/complex_degrees.h"

namespace r6600 {

namespace {

constexpr int32_t kRms = 3;

// A value the checks can compute with: not missing, and finite (NaN counts as a value
// elsewhere in the code base, but a NaN or infinite reading would end up in the results).
bool is_number(double x) {
    return is_valid_value(x) && std::isfinite(x);
}

template <typename T>
bool in_range(const std::vector<T>& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size();
}

// Points into the list itself, so the pointer is valid only until the list is resized or erased.
// Null for an index out of range lets the getters chain run, solution and element lookups.
template <typename T>
const T* element(const std::vector<T>& list, int32_t i) {
    return in_range(list, i) ? &list[static_cast<size_t>(i)] : nullptr;
}

// Keeps entries 0 to n - 1. A negative n, or one at or past the end, changes nothing.
template <typename T>
void erase_from(std::vector<T>& list, int32_t n) {
    if (n >= 0 && static_cast<size_t>(n) < list.size())
        list.erase(list.begin() + n, list.end());
}

// Null when either run n or its solution s is absent; callers need not tell the two cases apart.
const std::vector<AdvPhasor>* solution_of(const std::vector<AdvPhasorTable>& results, int32_t n,
                                          int32_t s) {
    const AdvPhasorTable* run = element(results, n);
    return run == nullptr ? nullptr : element(*run, s);
}

}  // namespace

// The two empty entries hold no solutions, so GetSolutionCount gives 0 for them just as for an
// entry that does not exist.
AdvBalancerProject::AdvBalancerProject() : corrections_(2), residuals_(2) {}

AdvBalancerProject::AdvBalancerProject(const AdvBalancerSettings& settings) : AdvBalancerProject() {
    settings_ = settings;
    settings_.Normalize();
}

// --- Settings ------------------------------------------------------------------------

void AdvBalancerProject::SetPointChannel(int32_t p, int32_t channel) {
    // Normalizing comes first so that the range test sees the normalized channel list; an index
    // still outside it is ignored.
    settings_.Normalize();
    if (in_range(settings_.channels, p))
        settings_.channels[static_cast<size_t>(p)] = channel;
}

// NextGroupStart reads the -1 of an unknown point, like any negative channel, as "no channel".
int32_t AdvBalancerProject::GetPointChannel(int32_t p) const {
    const int32_t* channel = element(settings_.channels, p);
    return channel == nullptr ? -1 : *channel;
}

void AdvBalancerProject::SetTrialWeightRemovedAfterRun(int32_t n, bool flag) {
    settings_.Normalize();
    // Flags are stored by plane but addressed here by run: run 1 uses entry 0. Run 0, the initial
    // run, gives index -1 and is ignored.
    if (in_range(settings_.removeTrialWeight, n - 1))
        settings_.removeTrialWeight[static_cast<size_t>(n - 1)] = flag ? 1 : 0;
}

void AdvBalancerProject::SetTrialWeightKeptTemporarily(int32_t k, bool flag) {
    // Unlike the removal flag, this one is addressed by the zero-based plane k, not by the run
    // number.
    settings_.Normalize();
    if (in_range(settings_.keepTrialWeightTemporarily, k))
        settings_.keepTrialWeightTemporarily[static_cast<size_t>(k)] = flag ? 1 : 0;
}

void AdvBalancerProject::SetPhaseConvention(bool flag) {
    // The stored phases were measured under the convention in force.
    if (runs_.empty())
        settings_.phaseConvention = flag ? 1 : 0;
}

// A run without a stored flag counts as removed.
bool AdvBalancerProject::IsTrialWeightRemovedAfterRun(int32_t n) const {
    const uint8_t* flag = element(settings_.removeTrialWeight, n - 1);
    return flag == nullptr || *flag != 0;
}

// Only a change in the number of planes or points matters here; FirstChangedTrialRun looks at the
// weight flags.
bool AdvBalancerProject::RunsInvalidatedBy(const AdvBalancerSettings& other) const {
    return HasRuns() && (other.planes != settings_.planes || other.points != settings_.points);
}

// Returns a run number, not a plane: a difference first found at plane 1 gives run 2. -1 means
// that no flag differs.
int32_t AdvBalancerProject::FirstChangedTrialRun(const AdvBalancerSettings& other) const {
    for (int32_t k = 0; k < settings_.planes; ++k) {
        if (settings_.IsTrialWeightKept(k) != other.IsTrialWeightKept(k) ||
            settings_.IsTrialWeightMountedNext(k) != other.IsTrialWeightMountedNext(k))
            return k + 1;
    }
    return -1;
}

// --- Measurement groups --------------------------------------------------------------

int32_t AdvBalancerProject::NextGroupStart(int32_t start) const {
    // A group is a stretch of consecutive points in which no channel occurs twice, so it can be
    // measured at once. With channels 0, 1, 2, 0, 1 and start 0, point 3 repeats channel 0 and
    // begins the next group; from start 3 nothing repeats and the result is the point count 5.
    const int32_t m = GetPointCount();
    for (int32_t i = start + 1; i < m; ++i) {
        const int32_t channel = GetPointChannel(i);
        // Points without a channel never conflict, so they join the group in progress.
        if (channel < 0)
            continue;
        for (int32_t j = std::max(start, 0); j < i; ++j) {
            if (GetPointChannel(j) == channel)
                return i;
        }
    }
    return m;
}

// Groups have no stored table, so the search walks from point 0. The result is the half-open range
// [first, end); a p past the last point gives the last group, a negative p the first.
void AdvBalancerProject::FindPointGroup(int32_t p, int32_t& first, int32_t& end) const {
    first = 0;
    end = NextGroupStart(0);
    while (p >= end && end < GetPointCount()) {
        first = end;
        end = NextGroupStart(end);
    }
}

// Expects the range from FindPointGroup or an earlier call. Returns true only when it wraps back
// to the first group, which tells the caller that the last group was passed; with a single group
// that happens at once.
bool AdvBalancerProject::NextPointGroup(int32_t& first, int32_t& end) const {
    if (end < GetPointCount()) {
        first = end;
        end = NextGroupStart(end);
        return false;
    }
    first = 0;
    end = NextGroupStart(0);
    return true;
}

// --- Runs and readings ---------------------------------------------------------------

void AdvBalancerProject::SetReading(int32_t n, int32_t p, const AdvReading& reading) {
    if (n < 0 || p < 0)
        return;
    // Runs may arrive in any order: writing run 2 first creates runs 0 and 1 as empty lists, and
    // skipped points become default readings. So runs can differ in length.
    if (runs_.size() <= static_cast<size_t>(n))
        runs_.resize(static_cast<size_t>(n) + 1);
    auto& run = runs_[static_cast<size_t>(n)];
    if (run.size() <= static_cast<size_t>(p))
        run.resize(static_cast<size_t>(p) + 1);
    run[static_cast<size_t>(p)] = reading;
    // The caller's value in this field is never kept.
    run[static_cast<size_t>(p)].reserved = 0;
}

// The amplitude comes back without the detection factor; the solver and the checks work on these
// raw values.
AdvReading AdvBalancerProject::GetReadingRaw(int32_t n, int32_t p) const {
    const auto* run = element(runs_, n);
    const AdvReading* reading = run == nullptr ? nullptr : element(*run, p);
    return reading == nullptr ? AdvReading{} : *reading;
}

// A detection set in the job wins over the caller's; 0 in the settings leaves the choice to the
// caller.
double AdvBalancerProject::DetectionFactor(int32_t callerDetection) const {
    return detection_factor(kRms, settings_.detection != 0 ? settings_.detection : callerDetection);
}

AdvReading AdvBalancerProject::GetReading(int32_t n, int32_t p, int32_t callerDetection) const {
    AdvReading reading = GetReadingRaw(n, p);
    // A missing amplitude is not multiplied, or the marker would turn into an ordinary-looking
    // number. Phase and speed do not depend on the detection.
    if (is_valid_value(reading.amplitude))
        reading.amplitude *= DetectionFactor(callerDetection);
    return reading;
}

// The first valid speed counts, in order of run and then point. If the initial run has none, a
// later run supplies the reference.
double AdvBalancerProject::GetReferenceSpeed() const {
    for (const auto& run : runs_) {
        for (const AdvReading& reading : run) {
            if (is_valid_value(reading.speed))
                return reading.speed;
        }
    }
    return invalid_double();
}

// Asks for amplitudes only; IsRunComplete also needs the phases.
bool AdvBalancerProject::IsRunMeasured(int32_t n) const {
    for (int32_t p = 0; p < GetPointCount(); ++p) {
        if (!is_valid_value(GetReadingRaw(n, p).amplitude))
            return false;
    }
    return true;
}

bool AdvBalancerProject::IsRunComplete(int32_t n) const {
    return AllReadingsValidIn(n, 0, GetPointCount());
}

// Covers from up to but not including to. An empty range gives false here but true in
// AllReadingsValidIn.
bool AdvBalancerProject::HasValidReadingIn(int32_t n, int32_t from, int32_t to) const {
    for (int32_t p = from; p < to; ++p) {
        const AdvReading r = GetReadingRaw(n, p);
        if (is_valid_value(r.amplitude) && is_valid_value(r.phase))
            return true;
    }
    return false;
}

bool AdvBalancerProject::AllReadingsValidIn(int32_t n, int32_t from, int32_t to) const {
    for (int32_t p = from; p < to; ++p) {
        const AdvReading r = GetReadingRaw(n, p);
        if (!is_valid_value(r.amplitude) || !is_valid_value(r.phase))
            return false;
    }
    return true;
}

void AdvBalancerProject::TruncateRuns(int32_t n) {
    if (n < 0)
        return;
    // The check words are reset only when a run really goes; the results from run n on are dropped
    // in either case.
    if (n < GetRunCount()) {
        ClearChecks();
        erase_from(runs_, n);
    }
    erase_from(corrections_, n);
    erase_from(residuals_, n);
    erase_from(sensitivity_, n);
    // The weight of run n sits at n - 1. Truncating at 2 keeps the weight of run 1 and drops the
    // later ones; at 0 the weights stay, whereas ClearRuns drops them.
    if (n > 0)
        erase_from(trialWeights_, n - 1);
}

void AdvBalancerProject::ClearRuns() {
    runs_.clear();
    trialWeights_.clear();
    corrections_.clear();
    residuals_.clear();
    sensitivity_.clear();
    ClearChecks();
}

// --- Trial weights -------------------------------------------------------------------

AdvPhasor AdvBalancerProject::GetTrialWeight(int32_t k) const {
    const AdvPhasor* stored = element(trialWeights_, k);
    AdvPhasor weight = stored == nullptr ? AdvPhasor{} : *stored;
    // A weight without an angle is taken as mounted at 0 degrees. A missing mass is left as it is
    // for CheckTrialRun to report.
    if (!is_valid_value(weight.angle))
        weight.angle = 0.0;
    return weight;
}

void AdvBalancerProject::SetTrialWeightOfRun(int32_t n, double mass, double angle) {
    if (!IsTrialRun(n))
        return;
    const auto k = static_cast<size_t>(n - 1);
    // Entries skipped over get an invalid mass, so CheckTrialRun reports them as missing weights
    // until they are set.
    if (trialWeights_.size() <= k)
        trialWeights_.resize(k + 1, AdvPhasor{0, invalid_double(), 0.0});
    trialWeights_[k] = AdvPhasor{0, mass, angle};
}

// --- Results -------------------------------------------------------------------------

int32_t AdvBalancerProject::GetSolutionCount(int32_t n) const {
    const AdvPhasorTable* run = element(corrections_, n);
    return run == nullptr ? 0 : static_cast<int32_t>(run->size());
}

// Corrections are weights, not vibrations, so no detection factor applies.
AdvPhasor AdvBalancerProject::GetCorrection(int32_t n, int32_t s, int32_t k) const {
    const auto* solution = solution_of(corrections_, n, s);
    const AdvPhasor* weight = solution == nullptr ? nullptr : element(*solution, k);
    return weight == nullptr ? AdvPhasor{} : *weight;
}

std::vector<AdvPhasor> AdvBalancerProject::GetCorrections(int32_t n, int32_t s) const {
    const auto* solution = solution_of(corrections_, n, s);
    return solution == nullptr ? std::vector<AdvPhasor>{} : *solution;
}

AdvPhasor AdvBalancerProject::GetResidual(int32_t n, int32_t s, int32_t p,
                                          int32_t callerDetection) const {
    const auto* solution = solution_of(residuals_, n, s);
    const AdvPhasor* stored = solution == nullptr ? nullptr : element(*solution, p);
    AdvPhasor residual = stored == nullptr ? AdvPhasor{} : *stored;
    // Scaled like a reading, so the two can be compared directly; GetResiduals returns the stored
    // values unscaled.
    if (is_valid_value(residual.magnitude))
        residual.magnitude *= DetectionFactor(callerDetection);
    return residual;
}

std::vector<AdvPhasor> AdvBalancerProject::GetResiduals(int32_t n, int32_t s) const {
    const auto* solution = solution_of(residuals_, n, s);
    return solution == nullptr ? std::vector<AdvPhasor>{} : *solution;
}

AdvSensitivity AdvBalancerProject::GetSensitivity(int32_t n, int32_t s,
                                                  int32_t callerDetection) const {
    const auto* run = element(sensitivity_, n);
    const AdvSensitivity* stored = run == nullptr ? nullptr : element(*run, s);
    if (stored == nullptr)
        return {};
    // Scaling works on a copy, so repeated calls do not multiply the factor into the stored table.
    AdvSensitivity copy = *stored;
    const double factor = DetectionFactor(callerDetection);
    for (AdvSensitivityEntry& entry : copy.entries) {
        for (double& value : entry.values) {
            if (is_valid_value(value))
                value *= factor;
        }
    }
    return copy;
}

// Looks at solution 0 only, the least-squares one, which the algorithm stores first.
bool AdvBalancerProject::HasCorrection(int32_t n) const {
    for (int32_t k = 0; k < GetPlaneCount(); ++k) {
        const AdvPhasor weight = GetCorrection(n, 0, k);
        if (!is_valid_value(weight.magnitude) || !is_valid_value(weight.angle))
            return false;
    }
    return true;
}

bool AdvBalancerProject::IsRunCompleteWithResult(int32_t n) const {
    if (!IsRunComplete(n))
        return false;
    // With 2 planes, runs 0 and 1 need only their readings; from run 2 on, the first run with
    // enough data to solve, a correction must be there too.
    return n < GetPlaneCount() || GetPlaneCount() <= 0 || HasCorrection(n);
}

void AdvBalancerProject::StoreResults(int32_t n, AdvPhasorTable corrections,
                                      AdvPhasorTable residuals,
                                      std::vector<AdvSensitivity> sensitivity) {
    if (n < 0)
        return;
    // Each table is grown on its own because their lengths can differ. Earlier results of the run
    // are replaced.
    const auto index = static_cast<size_t>(n);
    if (corrections_.size() <= index)
        corrections_.resize(index + 1);
    if (residuals_.size() <= index)
        residuals_.resize(index + 1);
    if (sensitivity_.size() <= index)
        sensitivity_.resize(index + 1);
    corrections_[index] = std::move(corrections);
    residuals_[index] = std::move(residuals);
    sensitivity_[index] = std::move(sensitivity);
}

// Empties the entry but keeps its place, so the results of later runs keep their index.
void AdvBalancerProject::ClearResults(int32_t n) {
    if (in_range(corrections_, n))
        corrections_[static_cast<size_t>(n)].clear();
    if (in_range(residuals_, n))
        residuals_[static_cast<size_t>(n)].clear();
    if (in_range(sensitivity_, n))
        sensitivity_[static_cast<size_t>(n)].clear();
}

// --- Checks --------------------------------------------------------------------------

void AdvBalancerProject::CheckSpeed(int32_t n) {
    if (!HasRun(n))
        return;
    const double s0 = GetReferenceSpeed();
    // Without any valid speed there is nothing to compare, and no error is raised.
    if (!is_valid_value(s0))
        return;
    if (s0 < kMinReferenceSpeed) {
        errors_ |= kBadReferenceSpeed;
        return;
    }
    // The tolerance is a share of the reference speed; a speed exactly on the limit still passes.
    const double d = s0 * kSpeedTolerancePercent / 100.0;
    for (const AdvReading& reading : runs_[static_cast<size_t>(n)]) {
        const double s = reading.speed;
        if (is_valid_value(s) && (s > s0 + d || s < s0 - d)) {
            errors_ |= kSpeedChange;
            return;
        }
    }
}

void AdvBalancerProject::CheckPoints(int32_t n, bool ignoreMissingAmplitude) {
    for (int32_t p = 0; p < GetPointCount(); ++p) {
        const AdvReading r = GetReadingRaw(n, p);
        if (is_number(r.amplitude)) {
            // The phase is judged only where an amplitude exists, so a point not measured yet
            // yields at most the missing-amplitude bit.
            if (!is_number(r.phase))
                errors_ |= kBadPhase;
            if (r.amplitude <= 0.0)
                errors_ |= kBadAmplitude;
        } else if (!ignoreMissingAmplitude) {
            errors_ |= kMissingAmplitude;
        }
    }
}

void AdvBalancerProject::CheckRun(int32_t n, bool ignoreMissingAmplitude) {
    CheckSpeed(n);
    CheckPoints(n, ignoreMissingAmplitude);
    CheckTrialRun(n);
}

void AdvBalancerProject::CheckRuns(int32_t upTo) {
    for (int32_t i = 0; i <= GetPlaneCount(); ++i) {
        CheckSpeed(i);
        CheckPoints(i, false);
        CheckTrialRun(i);
    }
    // A trim run is checked on top of the initial and trial runs, since the influence matrix needs
    // all of those. With 2 planes and upTo 4, runs 0, 1, 2 and 4 are checked, but not 3.
    if (upTo > GetPlaneCount())
        CheckRun(upTo, false);
}

void AdvBalancerProject::CheckTrialRun(int32_t n) {
    if (!IsTrialRun(n))
        return;
    // A weight of mass 0 would divide by zero in the influence matrix.
    const double mass = GetTrialWeightOfRun(n).magnitude;
    if (!is_number(mass) || mass == 0.0)
        errors_ |= kNoTrialWeight;
    // The weight is judged before this test, so a missing mass is reported even while the run has
    // no readings.
    if (!HasRun(n))
        return;
    // The reference: the run before, walking back over trial runs whose weight was removed
    // (only the removal flags count, not the temporary keeps).
    int32_t r = n - 1;
    // For run 3, with the weights of runs 2 and 1 removed, this reaches run 0; with only that of
    // run 2 removed it stops at run 1, whose weight was still mounted.
    while (r > 0 && IsTrialWeightRemovedAfterRun(r))
        --r;
    const auto& reference = runs_[static_cast<size_t>(r)];  // r < n, and run n exists
    const auto& trial = runs_[static_cast<size_t>(n)];
    const size_t count = std::min(reference.size(), trial.size());
    double largest = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const AdvReading& R = reference[i];
        const AdvReading& T = trial[i];
        // One incomplete pair ends the check without a verdict, so a run still being measured is
        // not called ineffective.
        if (!is_valid_value(R.amplitude) || !is_valid_value(R.phase) ||
            !is_valid_value(T.amplitude) || !is_valid_value(T.phase))
            return;
        const std::complex<double> vr = complex_from_polar_deg(R.amplitude, R.phase);
        const std::complex<double> vt = complex_from_polar_deg(T.amplitude, T.phase);
        // The change is taken between vectors, so a pure phase shift counts: 10 at 0 degrees
        // against 10 at 90 degrees gives 14.1 / 10 = 1.41.
        const double effect = complex_magnitude(vt - vr) / complex_magnitude(vr);
        if (effect > largest)
            largest = effect;
    }
    // The largest effect decides, so one point that responds well is enough. The same bit goes
    // into either the error or the warning word; only the error keeps Start from computing.
    if (largest < kMinTrialEffect)
        errors_ |= kLowTrialEffect;
    else if (largest < kWeakTrialEffect)
        warnings_ |= kLowTrialEffect;
}

}  // namespace r6600
