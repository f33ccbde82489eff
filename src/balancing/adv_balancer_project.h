#pragma once
// One advanced (multi-plane, multi-point, least-squares) balancing job: its settings, the
// vibration measured in every run at every point, the trial weights, the check words of the
// last checks and the computed results (correction weights, predicted residual vibration and
// a sensitivity table for each solution of a run).
//
// Vocabulary: P planes (where weights are fixed), M >= P measurement points. Run 0 is the
// initial run, run k (1..P) the trial run of plane k - 1 (its trial weight mounted), later
// runs are trim runs measured after correction weights were mounted. Results exist for run
// P and later runs. Solution 0 of a run is the least-squares solution; solution 1, only when
// M > P, the solution refined by the direction search (AdvBalancerAlgorithm).
//
// Units: amplitudes are RMS values in the settings' vibration unit, speeds in its speed unit,
// masses in its mass unit, angles in degrees (angles computed from complex numbers lie in
// [0, 360)). A value that is missing holds the no-value double (core/definitions.h).
//
// The job is a directory holding the file "script" (layout in adv_balancer_project_file.cpp).
// A value type: the balancing computation works on a copy and the screen takes the copy
// back by assignment. Used by the user-interface thread, or by one worker on its own copy;
// every accessor tolerates indexes out of range (getters give the element's no-value
// default, an empty list or -1; setters that do not grow ignore the call). Nothing throws.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "balancing/adv_balancer_settings.h"
#include "core/definitions.h"
#include "core/ret.h"

namespace r6600 {

class Stream;

// One measured vibration vector.
struct AdvReading {
    int32_t reserved = 0;                 // not stored; reads back as 0
    double amplitude = invalid_double();  // RMS
    double phase = invalid_double();      // degrees
    double speed = invalid_double();      // speed unit of the settings
};

// A weight (magnitude = mass) or a vibration (magnitude = RMS amplitude) with its angle.
struct AdvPhasor {
    int32_t reserved = 0;  // stored only in the residual records
    double magnitude = invalid_double();
    double angle = invalid_double();  // degrees
};

// The largest residual amplitude (RMS) per point found while every correction weight was
// moved by `percentage` percent of its magnitude.
struct AdvSensitivityEntry {
    int32_t reserved = 0;
    float percentage = 0.0f;
    std::vector<double> values;
};

struct AdvSensitivity {
    int32_t reserved = 0;
    std::vector<AdvSensitivityEntry> entries;
};

// Lists of a run's results: by solution, then by plane (corrections) or point (residuals).
using AdvPhasorTable = std::vector<std::vector<AdvPhasor>>;

class AdvBalancerProject {
  public:
    // Bits of the error word.
    static constexpr int32_t kMissingAmplitude = 0x01;
    static constexpr int32_t kSpeedChange = 0x02;
    static constexpr int32_t kNoTrialWeight = 0x04;
    static constexpr int32_t kLowTrialEffect = 0x08;  // also a warning bit
    static constexpr int32_t kBadReferenceSpeed = 0x10;
    static constexpr int32_t kBadPhase = 0x40;
    static constexpr int32_t kBadAmplitude = 0x80;
    static constexpr int32_t kComputationFailed = static_cast<int32_t>(0x80000000u);
    // The thresholds shared with the classic balancing job.
    static constexpr double kSpeedTolerancePercent = 5.0;
    static constexpr double kMinReferenceSpeed = 0.01;  // in the stored speed unit
    static constexpr double kMinTrialEffect = 0.01;
    static constexpr double kWeakTrialEffect = 0.2;

    static constexpr int32_t kFileVersion = 1;
    static constexpr wchar_t kFileName[] = L"script";

    // Default settings, no runs; corrections and residuals hold two empty run slots.
    AdvBalancerProject();
    // The same with the given settings (normalized).
    explicit AdvBalancerProject(const AdvBalancerSettings& settings);

    // --- Persistence -----------------------------------------------------------------

    // Starts from a default project, reads "script" of the directory and takes the directory
    // as name. 0; 3 for a version other than 1; otherwise the failing code (26 when the file
    // cannot be opened, 20 for settings out of range), the project then a default one. A
    // damaged tail gives shorter lists, not an error: a list that fails keeps what was read.
    Ret Load(std::wstring_view directory);
    // 18 without a name; otherwise the job replaces "script" through a temporary file, so a
    // failure (its code returned) leaves the old file whole.
    Ret Save();
    // Creates the directory with its missing parents (its code on failure), takes it as name
    // and saves.
    Ret SaveAs(std::wstring_view directory);
    // The path of "script" in the project directory.
    std::wstring FilePath() const;
    const std::wstring& GetName() const { return name_; }
    void ClearName() { name_.clear(); }

    // --- Settings --------------------------------------------------------------------

    const AdvBalancerSettings& GetSettings() const { return settings_; }
    int32_t GetPlaneCount() const { return settings_.planes; }
    int32_t GetTrialRunCount() const { return settings_.planes; }
    int32_t GetPointCount() const { return settings_.points; }
    bool IsOverdetermined() const { return settings_.planes < settings_.points; }
    void SetPointChannel(int32_t p, int32_t channel);
    // -1 for a point out of range.
    int32_t GetPointChannel(int32_t p) const;
    // removeTrialWeight[n - 1] := flag, when that index exists.
    void SetTrialWeightRemovedAfterRun(int32_t n, bool flag);
    void SetTrialWeightKeptTemporarily(int32_t k, bool flag);
    // Only while the project holds no run.
    void SetPhaseConvention(bool flag);
    bool IsTrialWeightKept(int32_t k) const { return settings_.IsTrialWeightKept(k); }
    bool IsTrialWeightMountedNext(int32_t k) const { return settings_.IsTrialWeightMountedNext(k); }
    // removeTrialWeight[n - 1] is missing or non-zero.
    bool IsTrialWeightRemovedAfterRun(int32_t n) const;
    // Runs exist and the other settings have another P or M.
    bool RunsInvalidatedBy(const AdvBalancerSettings& other) const;
    // k + 1 for the first plane k (of this P) whose weight is kept or mounted next under one
    // settings and not under the other; -1 when none.
    int32_t FirstChangedTrialRun(const AdvBalancerSettings& other) const;
    // Makes the project consistent with new settings: drops the runs they invalidate,
    // converts stored speeds, masses and vibrations into the new units and adopts the
    // settings (the phase convention stays). A unit that cannot be converted stays, which
    // the results tell: vibrationConvertible false for quantities that do not convert,
    // speedApplied / massApplied false for a unit that does not convert, vibrationApplied
    // false when a vibration needed a speed that is missing or not positive.
    void ApplyUnits(AdvBalancerSettings newSettings, bool& vibrationConvertible, bool& speedApplied,
                    bool& massApplied, bool& vibrationApplied);

    // --- Measurement groups ----------------------------------------------------------
    // Points are measured in groups of consecutive points that use each input channel at
    // most once (channel -1 never conflicts).

    // The first i > start whose channel (>= 0) is used by a point in [start, i); M if none.
    int32_t NextGroupStart(int32_t start) const;
    // The group [first, end) holding point p (the last group for p >= M).
    void FindPointGroup(int32_t p, int32_t& first, int32_t& end) const;
    // Moves to the next group; at the last one back to the first and true (a pass is done).
    bool NextPointGroup(int32_t& first, int32_t& end) const;
    bool NeedsSeveralPasses() const { return NextGroupStart(0) < GetPointCount(); }

    // --- Runs and readings -----------------------------------------------------------

    int32_t GetRunCount() const { return static_cast<int32_t>(runs_.size()); }
    int32_t GetLastRunIndex() const { return runs_.empty() ? 0 : GetRunCount() - 1; }
    bool HasRuns() const { return !runs_.empty(); }
    bool HasRun(int32_t n) const { return n >= 0 && n < GetRunCount(); }
    bool HasRunData(int32_t n) const { return HasRun(n) && !runs_[static_cast<size_t>(n)].empty(); }
    bool IsTrialRun(int32_t n) const { return n >= 1 && n <= GetPlaneCount(); }
    bool IsLastTrialRun(int32_t n) const { return n == GetPlaneCount(); }
    bool IsResultRun(int32_t n) const { return n >= GetPlaneCount(); }
    // Grows the runs to n + 1 and run n to p + 1 readings first (new ones missing).
    void SetReading(int32_t n, int32_t p, const AdvReading& reading);
    AdvReading GetReadingRaw(int32_t n, int32_t p) const;
    // The reading with a valid amplitude converted from RMS to the settings' detection, or
    // to callerDetection when that is 0.
    AdvReading GetReading(int32_t n, int32_t p, int32_t callerDetection) const;
    // The first valid speed in run order, then point order; no value when there is none.
    double GetReferenceSpeed() const;
    // Every point 0..M-1 has a valid amplitude.
    bool IsRunMeasured(int32_t n) const;
    // Every point has a valid amplitude and phase.
    bool IsRunComplete(int32_t n) const;
    // Some / every point in [from, to) has a valid amplitude and phase.
    bool HasValidReadingIn(int32_t n, int32_t from, int32_t to) const;
    bool AllReadingsValidIn(int32_t n, int32_t from, int32_t to) const;
    // When n < run count: clears the check words and removes runs n and later. Always
    // removes the results from run n on and the trial weights from plane n - 1 on (n = 0
    // keeps them).
    void TruncateRuns(int32_t n);
    // Empties runs, trial weights and the three result lists (their empty slots too), clears
    // the check words.
    void ClearRuns();

    // --- Trial weights ---------------------------------------------------------------

    // The weight of plane k, an invalid angle read as 0; mass missing and angle 0 when none.
    AdvPhasor GetTrialWeight(int32_t k) const;
    AdvPhasor GetTrialWeightOfRun(int32_t n) const { return GetTrialWeight(n - 1); }
    // The weight of trial run n (1..P), growing the list with default weights first.
    void SetTrialWeightOfRun(int32_t n, double mass, double angle);
    void SetTrialWeightOfRun(int32_t n, const AdvPhasor& weight) {
        SetTrialWeightOfRun(n, weight.magnitude, weight.angle);
    }

    // --- Results ---------------------------------------------------------------------

    int32_t GetSolutionCount(int32_t n) const;
    AdvPhasor GetCorrection(int32_t n, int32_t s, int32_t k) const;
    std::vector<AdvPhasor> GetCorrections(int32_t n, int32_t s) const;
    // The residual with a valid amplitude converted from RMS as GetReading does.
    AdvPhasor GetResidual(int32_t n, int32_t s, int32_t p, int32_t callerDetection) const;
    std::vector<AdvPhasor> GetResiduals(int32_t n, int32_t s) const;
    // A copy with every valid value converted from RMS as GetReading does.
    AdvSensitivity GetSensitivity(int32_t n, int32_t s, int32_t callerDetection) const;
    // Every plane of solution 0 of run n has a valid mass and angle.
    bool HasCorrection(int32_t n) const;
    bool IsRunCompleteWithResult(int32_t n) const;
    // Replaces the three result lists of run n, growing each to n + 1 runs first.
    void StoreResults(int32_t n, AdvPhasorTable corrections, AdvPhasorTable residuals,
                      std::vector<AdvSensitivity> sensitivity);
    void ClearResults(int32_t n);

    // --- Checks ----------------------------------------------------------------------
    // The checks only add bits; the caller clears the words before a series of checks.

    void ClearChecks() { errors_ = warnings_ = 0; }
    int32_t GetErrors() const { return errors_; }
    int32_t GetWarnings() const { return warnings_; }
    bool HasErrors() const { return errors_ != 0; }
    void SetErrors(int32_t value) { errors_ = value; }
    // Speed, points and trial weight of runs 0..P; then CheckRun(upTo) when upTo > P.
    void CheckRuns(int32_t upTo);
    void CheckRun(int32_t n, bool ignoreMissingAmplitude);
    void CheckSpeed(int32_t n);
    void CheckTrialRun(int32_t n);

  private:
    // The file's content from and to a stream (file layout in adv_balancer_project_file.cpp).
    Ret ReadFrom(Stream& stream);
    bool WriteTo(Stream& stream) const;
    void CheckPoints(int32_t n, bool ignoreMissingAmplitude);
    // Factor from RMS to the shown detection.
    double DetectionFactor(int32_t callerDetection) const;

    std::wstring name_;  // the project directory; empty = not yet saved
    AdvBalancerSettings settings_;
    int32_t errors_ = 0;
    int32_t warnings_ = 0;
    std::vector<std::vector<AdvReading>> runs_;             // by run, by point
    std::vector<AdvPhasor> trialWeights_;                   // by plane
    std::vector<AdvPhasorTable> corrections_;               // by run
    std::vector<AdvPhasorTable> residuals_;                 // by run
    std::vector<std::vector<AdvSensitivity>> sensitivity_;  // by run, by solution
};

}  // namespace r6600
