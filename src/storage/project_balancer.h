#pragma once
// A classic field-balancing job: one rotor balanced in one or two correction planes by
// influence coefficients measured with trial weights. The job is one file in the balancer's
// directory, holding the setup, the measuring channel of each plane and one entry per run and
// plane (run-major: entry r x P + p, P the plane count). Run 0 is the initial run, runs 1 to
// P the trial runs (trial run k carries the trial weight of plane k - 1), run P + 1 the first
// correction run and every later run a trim run.
//
// The balancing module creates, opens, edits and saves jobs through this class, stores every
// measurement into it and reads back values, error bits and results; the older-file converter
// writes files of this format. Editing keeps the runs consistent: whatever changes the data of
// run r, or a trial weight, drops the runs that depended on it, and the entries always end at
// the first incomplete run.
//
// Units: the entries and the computation keep Hz, kg (inside the computation), mm, g m and
// dynamic factors in mm/s RMS per kg; "display units" are those of the setup (vibration unit
// with the effective detection, speed unit, mass unit), converted with the setup's
// angleAgainstRotation as the sign flag and the entry's own speed. Values that do not exist
// come back as the no-value double; the checks and predicates also take NaN for no value.
// Computation problems are reported only in the entries' error and warning bits (the
// constants below), file problems as Ret codes; nothing throws.
//
// Indexes: runs r from 0, planes p from 0 to P - 1, trial-run index k from 0 to P - 1 for
// trial run k + 1 (whose trial weight is on plane k). One thread at a time.

#include <complex>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/filetime.h"
#include "core/ret.h"
#include "params/balancing_plane.h"
#include "params/balancing_run.h"
#include "params/balancing_setup.h"
#include "params/balancing_vector_table.h"
#include "params/extreme.h"
#include "storage/balancing_csv_labels.h"
#include "storage/balancing_split.h"
#include "storage/project.h"

namespace r6600 {

class Stream;

class ProjectBalancer : public Project {
  public:
    // Error bits of BalancingRun::errorFlags (the same bits in warningFlags).
    static constexpr uint8_t kMissingValues = 0x01;
    static constexpr uint8_t kSpeedTolerance = 0x02;
    static constexpr uint8_t kNoTrialWeight = 0x04;
    static constexpr uint8_t kLowTrialEffect = 0x08;
    static constexpr uint8_t kBadSpeed = 0x10;
    static constexpr uint8_t kNoSolution = 0x20;
    static constexpr uint8_t kBadPhase = 0x40;
    static constexpr uint8_t kBadAmplitude = 0x80;

    // File versions written: 4, or 5 in sliding-block mode; 3 to 5 are read.
    static constexpr int32_t kVersion = 4;
    static constexpr int32_t kVersionSlidingBlocks = 5;
    // The most sliding blocks a plane is given positions for.
    static constexpr int32_t kMaxSlidingBlocks = 1000;

    // An empty job with a default setup, no plane table and no entries. defaultDetection (not
    // owned, may be null) is the program's amplitude detection setting.
    explicit ProjectBalancer(const int32_t* defaultDetection = nullptr);
    ProjectBalancer(const ProjectBalancer&) = default;
    ProjectBalancer& operator=(const ProjectBalancer&) = default;
    ~ProjectBalancer() override;

    // --- Project life ----------------------------------------------------------------

    // Removes all entries, frees the plane table, clears the open flag, directory and name.
    void Clear();
    // Loads directory/name. The name must be a single plain component (12). A file that
    // does not open gives the stream's code (26) and leaves the job empty.
    Ret Open(std::wstring_view directory, std::wstring_view name);
    // Reads a whole job. 4 for the old versions 0 to 2, 3 for any other version outside 3 to
    // 5; 2 when the data ends before the version, setup or plane records; 20 for a run
    // record cut short. A failed load leaves the job empty. A successful one recomputes what
    // needs it and cuts the runs at the first incomplete one, so loading can change the data.
    Ret Load(Stream& stream);
    // Writes directory/name: 18 when the directory or name is empty, 12 for a name that is
    // not a single component. The job goes to "<file>.tmp", is flushed to the disk and renamed
    // over the file, so a failed write leaves the old file whole.
    Ret Save();
    // The file's content on a stream (no name check). Stamps the setup's savedTime.
    Ret SaveTo(Stream& stream);
    bool IsOpen() const { return (state & kOpenFlag) != 0; }

    const BalancingSetup& GetSetup() const { return setup_; }
    // P: 1 or 2, by the setup's balancing type.
    int32_t GetPlaneCount() const { return setup_.GetPlaneCount(); }
    const std::vector<BalancingRun>& GetEntries() const { return entries_; }

    // --- Plane table ------------------------------------------------------------------

    // Nothing when a table of n records exists; otherwise a new table, plane i on channel i.
    void ResizePlaneTable(int32_t n);
    // Copies P records; false when there is no table or fewer than P records are given.
    bool SetPlaneChannels(std::span<const BalancingPlane> records);
    // The plane's channel; 0 without a table or for a plane out of range.
    uint8_t PlaneChannel(int32_t p) const;
    const BalancingPlane* PlaneRecord(int32_t p) const;
    // The first record, or null without a table.
    const BalancingPlane* PlaneTable() const;
    // P without a table, 1 for one plane, else the planes whose channel differs from those
    // of all planes before them.
    int32_t DistinctChannelCount() const;

    // --- Project files (each on a temporary job without a default detection) ----------

    // Opens, removes every run, saves; the first failing code.
    static Ret ClearProjectRuns(std::wstring_view directory, std::wstring_view name);
    // A new job newName beside sourceName with its setup and plane channels and no runs;
    // 9 when newName exists (left untouched).
    static Ret CopyProjectSetup(std::wstring_view directory, std::wstring_view newName,
                                std::wstring_view sourceName);
    // A whole copy of the job file, runs included, as newName beside sourceName; 9 when
    // newName exists (left untouched), 12 for a name that is not a single component.
    static Ret CopyProjectFile(std::wstring_view directory, std::wstring_view newName,
                               std::wstring_view sourceName);
    // A new job with the setup and a new plane table; 9 when the file exists.
    static Ret CreateProject(std::wstring_view directory, std::wstring_view name,
                             const BalancingSetup& setup);
    // 0, 24 when the deletion fails, 12 for a name that is not a single component.
    static Ret DeleteProjectFile(std::wstring_view directory, std::wstring_view name);
    // HasRunData(0) of the job; false when it does not open.
    static bool ProjectHasData(std::wstring_view directory, std::wstring_view name);

    // --- Editing ------------------------------------------------------------------------

    // Appends the P entries of the next run when the last run is complete (or there is none).
    // Entries of a trial run take the block angles of the initial run, entries after the
    // last trial run the block positions of the previous run's sliding-block split.
    bool AddRun();
    // Keeps runs 0 to n - 1; nothing when there are no more than n runs.
    void TruncateRuns(int32_t n);
    void ClearRuns();
    // Renews the run kinds and plane numbers; with recompute, computes every incomplete run
    // free of errors; cuts the runs after the first incomplete one.
    void Renumber(bool recompute);
    // Amplitude, phase and speed in display units become the values of entry (r, p); the
    // runs after r are dropped, the run computed and the next run added when it is
    // complete. A speed of run 0 becomes the balancing speed. False without the entry.
    bool StoreMeasurement(int32_t r, int32_t p, FILETIME time, uint8_t source, double amplitude,
                          double phase, double speed);
    // The trial weight of plane p (mass in display units, angle in degrees); resets trial run
    // p + 1 and drops the runs after it.
    void SetTrialWeight(int32_t p, double mass, double angle);
    // A dynamic factor in mm/s RMS per kg and degrees becomes the result of trial run k + 1
    // at plane p (the trial weight of plane k loses its value). False for k outside 0 to
    // P - 1 or a missing entry.
    bool EnterDynamicFactor(int32_t k, int32_t p, FILETIME time, double dfAmplitude,
                            double dfPhase);
    // A dynamic factor in display units (converted at the entry's speed) into entry
    // (k + 1, p); nothing else changes. False for k outside 0 to P - 1, a missing entry or a
    // conversion that fails.
    bool SetDynamicFactor(int32_t k, int32_t p, double amplitude, double phase);
    // An influence coefficient (display units per kg) into entry (k + 1, p), as above.
    bool StoreDynamicFactor(int32_t k, int32_t p, std::complex<double> value);
    // The sliding-block angles of entry (r, p); for a trial run's own plane the trial weight
    // becomes the difference of the block vectors to the initial run.
    void SetBlockAngles(int32_t r, int32_t p, const std::vector<double>& angles);
    // The entry's block angles; empty for a missing entry.
    std::vector<double> BlockAngles(int32_t r, int32_t p) const;
    // Resets the measured state of the entry (or of every entry of run r) and drops the
    // runs after r.
    void ResetEntry(int32_t r, int32_t p, bool clearBlocks);
    void ResetRun(int32_t r, bool clearBlocks);
    // The user's split choices (components counted from 0); no recomputation.
    void SetSplitAngles(int32_t r, int32_t p, double angle1, double angle2);
    void SetSplitComponents(int32_t r, int32_t p, int32_t first, int32_t second);
    // Takes a new setup (the job's own default-detection pointer stays): a changed plane
    // count, balancing speed or sliding-block mode removes all runs; changed components
    // clear every split choice; a changed keep-trial-weight choice recomputes or drops the
    // runs it affects. False for a null setup.
    bool ApplySetup(const BalancingSetup* setup);
    // Whether ApplySetup(other) would remove all runs: the job has runs and other changes
    // the plane count or the balancing speed, or switches to or from sliding blocks.
    bool InvalidatesAllRuns(const BalancingSetup& other) const;
    void SetKeepTrialTemporarily(bool value);
    // Sets angleAgainstRotation while no run holds data: returns true when a run holds data
    // (nothing changes), else the new value.
    bool SetAngleDirection(bool value);
    // The warnings of run r (or of entry (r, p)) become errors and its results are dropped;
    // the runs after r go when r is no longer complete. Both return IsRunComplete(r).
    bool PromoteWarnings(int32_t r);
    bool PromoteWarning(int32_t r, int32_t p);

    // --- Queries ------------------------------------------------------------------------

    // Entry (r, p), or null outside 0 to P - 1 and 0 to RunCount - 1.
    BalancingRun* Entry(int32_t r, int32_t p);
    const BalancingRun* Entry(int32_t r, int32_t p) const;

    int32_t RunCount() const;
    int32_t LastRunIndex() const { return RunCount() - 1; }
    // The highest complete run, -1 when none.
    int32_t LastCompleteRun() const;
    // Every plane of run r has what the run must give, free of errors: run 0 measured values,
    // a trial run below P a dynamic factor, run P a dynamic factor and a correction weight, a
    // later run a correction weight.
    bool IsRunComplete(int32_t r) const;
    bool AreTrialRunsComplete() const;
    // Some entry of run r holds an amplitude, phase or speed, or (free of errors) a dynamic
    // factor or a correction weight.
    bool HasRunData(int32_t r) const;
    bool HasAnyData() const;
    // r = 0: 1; 1 to P: 2; P + 1: 3; later: the trim number r - P - 1 with isTrim 1.
    void RunKindOf(int32_t r, int32_t& kind, int32_t& isTrim) const;
    // r - 1 for a trial run, else -1.
    int32_t PlaneIndex(int32_t r) const;
    // The rotation reversed for odd i (when it is defined), else the rotation.
    int32_t RotationOf(int32_t i) const;
    static int32_t PlaneNumber(int32_t i) { return i + 1; }

    // The entry's values in display units; false (all invalid) without the entry or when the
    // conversion fails.
    bool RunValues(int32_t r, int32_t p, double& amplitude, double& phase, double& speed) const;
    // As RunValues, true only when the entry is measured and the conversion succeeds.
    bool MeasuredValues(int32_t r, int32_t p, double& amplitude, double& phase,
                        double& speed) const;
    // The measured values as amplitude x (cos, sin) of the phase (display units); the speed
    // in the display speed unit. False when not measured.
    bool MeasuredVector(int32_t r, int32_t p, std::complex<double>& vector) const;
    bool MeasuredVector(int32_t r, int32_t p, std::complex<double>& vector, double& speed) const;
    // The same from RunValues for any entry; both parts invalid when a value is.
    bool RunVector(int32_t r, int32_t p, std::complex<double>& vector) const;
    bool RunVector(int32_t r, int32_t p, std::complex<double>& vector, double& speed) const;
    // The largest valid display amplitude of run r's planes (0 when none is above 0); false
    // when an entry is missing or a conversion fails.
    bool RunMaxAmplitude(int32_t r, double& max) const;
    // The largest valid display amplitude of all entries, 0 when none.
    double MaxAmplitude() const;
    // The byte, or 255 and false without the entry.
    bool ErrorFlags(int32_t r, int32_t p, uint8_t& flags) const;
    bool WarningFlags(int32_t r, int32_t p, uint8_t& flags) const;
    // Which values the entry's error bits point at; all four without the entry.
    void ErrorMarks(int32_t r, int32_t p, bool& amplitudeMark, bool& phaseMark, bool& speedMark,
                    bool& weightMark) const;
    // The trial weight of plane p in display units and its angle (0 when it has none);
    // false (mass invalid, angle 0) without the entry or when the mass does not convert.
    bool GetTrialWeight(int32_t p, double& mass, double& angle) const;
    double TrialWeightAngle(int32_t p) const;
    // The stored dynamic factor of entry (k + 1, p) (mm/s RMS per kg, degrees); false (both
    // invalid) unless the entry has one.
    bool GetDynamicFactor(int32_t k, int32_t p, double& amplitude, double& phase) const;
    // The same in display units at a speed in the display speed unit.
    bool GetDynamicFactorDisplay(int32_t k, int32_t p, double speed, double& amplitude,
                                 double& phase) const;
    // The first run that a change to `other` would drop: p + 1 for the first plane whose
    // trial weight stays on under one setup and not under the other; else 1 when this setup
    // keeps plane 1's trial weight off and its keepTrialTemporarily differs; else -1.
    int32_t FirstAffectedRun(const BalancingSetup& other) const;
    // What happens to the trial weights after run r, one value per plane; all 0 in
    // sliding-block mode, outside the trial runs and unless run r is complete. After a trial
    // run below P, its plane: 1 when the weight stays on, else 3. After the last trial run:
    // 1 for every weight that stays on; plane 0 otherwise 2 when it is still mounted
    // (keepTrialTemporarily), else 0; plane P - 1 otherwise 2.
    std::vector<int32_t> TrialWeightInstructions(int32_t r) const;
    BalancingViewCache* ViewCache(int32_t r, int32_t p);
    // r >= P and entry (r, 0) holds a mass.
    bool HasCorrectionWeight(int32_t r) const;
    // One list per plane with the vectors of runs 0, 1, ... up to the first run without
    // values; returns RunCount - 1.
    int32_t FillVectorTable(BalancingVectorTable& table) const;
    // Components of plane 1 (false) or plane 2 (true): at least 1, at most the count.
    std::vector<std::shared_ptr<Extreme<int>>> ComponentLimits(bool forPlane2) const;
    static BoundSet PositiveLimits();
    static BoundSet AngleLimits();
    static BoundSet SpeedLimits(const Unit& unit);
    static BoundSet MassLimits(const Unit& unit);
    // Same setup, same entries (the plane table is not compared).
    bool Equals(const ProjectBalancer& other) const;

    // --- Entry and project predicates (false for a missing entry) ------------------------

    // Free of errors, speed and amplitude above 0, phase valid.
    bool IsMeasured(int32_t r, int32_t p) const;
    // Amplitude, phase or speed valid.
    bool HoldsMeasuredValue(int32_t r, int32_t p) const;
    bool HasDynamicFactor(int32_t r, int32_t p) const;
    bool EntryHasCorrectionWeight(int32_t r, int32_t p) const;
    bool HasSplitAngles(int32_t r, int32_t p) const;
    bool HasSplitComponents(int32_t r, int32_t p) const;
    bool HasErrors(int32_t r, int32_t p) const;
    // The mass of entry (0, p) is valid and not 0.
    bool IsTrialWeightDefined(int32_t p) const;
    // 1 <= k <= P and the trial weight of plane k - 1 is defined.
    bool IsTrialRunDefined(int32_t k) const;
    bool IsTrialRun(int32_t r) const;
    bool AllDynamicFactorsPresent() const;
    bool AllTrialRunsMeasured() const;
    bool IsRunMeasured(int32_t r) const;
    // A dynamic factor present while the entry is not measured or its trial weight undefined.
    bool IsDynamicFactorEntered(int32_t r, int32_t p) const;
    // The plane's component count (plane 2: 0 as plane 1, 1 none); split only from 3 on.
    int32_t ComponentCount(int32_t p) const;
    bool HasComponents(int32_t p) const;
    bool AnyPlaneHasComponents() const;
    // In sliding-block mode exactly slidingBlocks valid angles; always true otherwise.
    bool AreBlockAnglesComplete(int32_t r, int32_t p) const;
    bool AreRunBlockAnglesComplete(int32_t r) const;
    // Sliding blocks, or the plane's bit of keepTrialBits.
    bool TrialWeightStaysOn(int32_t p) const;
    // The same, or for plane 0 keepTrialTemporarily.
    bool TrialWeightStaysOnNextRun(int32_t p) const;

    // --- Computation ------------------------------------------------------------------

    // Checks the entries of run n, derives the dynamic factors and computes the correction
    // weights. asIfRemoved computes the last trial run as if every trial weight was removed.
    void ComputeRun(int32_t n, bool asIfRemoved);
    // The effect of trial run k at plane j in percent of the largest amplitude of its
    // reference run; false when it has no value.
    bool TrialEffect(int32_t k, int32_t j, double& effect) const;
    // The trial weight of plane k as a vector in kg.
    bool TrialWeightVector(int32_t k, std::complex<double>& vector) const;
    // The dynamic factor of entry (k + 1, j) in display units per kg at a speed in the
    // display speed unit.
    bool DynamicFactorVector(int32_t k, int32_t j, double speed,
                             std::complex<double>& vector) const;
    // Hz: operatingSpeed, else the speed of entry (r, p), else the balancing speed; true
    // when the result is valid and above the smallest normal double. A setup given (one
    // being edited, say) replaces the job's for the setup's values.
    bool GetOperatingSpeed(int32_t r, int32_t p, double& speedHz,
                           const BalancingSetup* setup = nullptr) const;
    // Permissible unbalance in g m (Raw) or in the setup's unbalance unit.
    bool PermissibleUnbalanceRaw(int32_t r, int32_t p, double& unbalance,
                                 const BalancingSetup* setup = nullptr) const;
    bool PermissibleUnbalance(int32_t r, int32_t p, double& unbalance) const;
    // qualityGrade, invalid when it is 0.
    double QualityGrade() const;
    // Eight times the permissible unbalance share of the plane at its radius, in display
    // units; false for a radius not above 0.
    bool RecommendedTrialWeight(int32_t p, double& mass) const;
    // The correction mass of entry (r, p) in kg; for the trial runs as if the trial weights
    // had been removed.
    bool CorrectionMassKg(int32_t r, int32_t p, double& kg) const;
    // Unbalance (unbalance unit) and quality grade (mm/s) reached; false unless run r is
    // complete and r >= P. True with invalid outputs when a radius or mass is missing.
    bool PlaneUnbalance(int32_t r, int32_t p, double& quality, double& unbalance) const;
    bool RunUnbalance(int32_t r, double& quality, double& unbalance) const;
    // Initial display amplitude of plane p and the reduction in percent at run r > P.
    bool VibrationReduction(int32_t r, int32_t p, double& initial, double& reduction) const;
    // The correction weight of entry (r, p) in display units; in remove mode the mass is
    // negative and the angle turned by 180 degrees.
    bool GetCorrectionWeight(int32_t r, int32_t p, double& mass, double& angle) const;
    // The sum of the correction weights of plane p from run P on (and of the trial weight
    // when it stays on), split to components when the plane has them. False when there is
    // no weight to sum.
    bool TotalCorrectionWeight(int32_t p, SplitResult& result) const;

    // --- Correction weight split ------------------------------------------------------

    // What to mount for the correction weight of entry (r, p); false (result reset) when it
    // has none.
    bool ComputeSplit(int32_t r, int32_t p, SplitResult& result) const;
    // Between the two components next to the angle (numbers counted from 1 on return).
    static void SplitToNeighbours(double angle, double weight, int32_t n, int32_t& component1,
                                  int32_t& component2, double& mass1, double& mass2);
    // Between the components given counted from 0; both counted from 1 on return. A count
    // below 1 or an angle without a value gives masses without a value.
    static void SplitToComponents(double angle, double weight, int32_t n, int32_t& component1,
                                  int32_t& component2, double& mass1, double& mass2);
    // The angles of n blocks (ascending) whose resultant is the weight (one block per mass
    // unit). residual = |weight| - the resultant reached along the angle: positive when the
    // weight is beyond n blocks, negative when it is below what the blocks can come down to;
    // fewer than 2 or more than kMaxSlidingBlocks blocks place nothing and leave the whole
    // weight.
    static void PlaceSlidingBlocks(double angle, double weight, int32_t n,
                                   std::vector<double>& blockAngles, double& residual);

    // --- Report ---------------------------------------------------------------------------

    // The balancing report as ";"-separated narrow rows ending in "\n". False when a write
    // fails (the stream keeps the code).
    bool WriteCsvReport(Stream& stream, std::string_view dateText,
                        const BalancingCsvLabels& labels) const;

  private:
    static constexpr uint32_t kOpenFlag = 0x01;

    BalancingRun NewEntry(int32_t run) const;
    void ResetMeasuredState(BalancingRun& entry, bool clearViewCache, bool clearBlocks) const;
    double PlaneRadius(int32_t p) const;
    bool IsSlidingBlocks() const { return setup_.correctionWeightMode == 2; }
    int32_t EffectiveDetection() const { return setup_.GetEffectiveDetection(); }

    // Computation steps (project_balancer_compute.cpp).
    void CheckAmplitude(BalancingRun& e) const;
    void CheckPhase(BalancingRun& e) const;
    void CheckSpeed(BalancingRun& e) const;
    void CheckTrialWeight(BalancingRun& e, int32_t k) const;
    void CheckTrialEffect(BalancingRun& e, int32_t r, int32_t j) const;
    void CheckMeasured(BalancingRun& e) const;
    bool TrialDataComplete() const;
    std::complex<double> BlockVector(const BalancingRun& e) const;
    bool SolveOnePlane(BalancingRun& e, std::complex<double> reference,
                       std::complex<double> alpha) const;
    bool SolveTwoPlanes(BalancingRun& e0, BalancingRun& e1, std::complex<double> r0,
                        std::complex<double> r1, std::complex<double> a00, std::complex<double> a10,
                        std::complex<double> a01, std::complex<double> a11) const;
    void StoreWeight(BalancingRun& e, std::complex<double> weightKg) const;
    void ComputeOnePlane(int32_t n, bool asIfRemoved);
    void ComputeTwoPlanes(int32_t n, bool asIfRemoved);
    // The steps of ComputeTwoPlanes on the two entries of run n (n > 0, values reset).
    void CheckTwoPlaneEntry(BalancingRun& e, int32_t n, int32_t plane, bool trialWeight) const;
    void StoreFirstTrialEffects(BalancingRun& e0, BalancingRun& e1, bool holds0, bool holds1);
    void SolveTwoPlanesFromTrials(int32_t n, bool asIfRemoved, BalancingRun& e0, BalancingRun& e1);
    void SolveTwoPlanesFromFactors(int32_t n, BalancingRun& e0, BalancingRun& e1);

    BalancingSetup setup_;
    std::vector<BalancingPlane> planes_;  // empty: no table
    std::vector<BalancingRun> entries_;   // run-major
};

}  // namespace r6600
