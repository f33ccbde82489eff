#pragma once
// BalancerData: the working state of the classic balancer screen. It owns the open
// ProjectBalancer, the run the screen shows (current run), the plane that a single measuring
// channel serves when the project has fewer distinct channels than planes (selected plane,
// -1 when every plane has its own channel) and, while a balancing measurement is set up,
// one measurement item and buffer per measuring channel (the i-th buffer belongs to the
// plane stored as the id of the i-th item).
//
// Operations that change the project write the file at once and set the modified flag,
// except where a comment says otherwise; saving errors are not reported (the project keeps
// its in-memory state). Runs or planes the project does not hold give false or missing
// values. The spectrum of a reading is kept in the entry's view cache (BalancingViewCache):
// the stored spectra and frequencies of the buffer with their unit, and the same converted
// into the setup's vibration unit and detection for display.
//
// UI thread only. The buffers are filled by the device threads during a measurement: they
// are read under their own lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/filetime.h"
#include "params/project_item.h"
#include "storage/balancing_split.h"
#include "storage/data_buffer.h"
#include "storage/project_balancer.h"

class RecordStatusSummary;

class BalancerData {
  public:
    // Block-size codes offered for the resolution: 4 << 0 to 4 << kMaxResolutionCode.
    static constexpr int32_t kMaxResolutionCode = 8;

    BalancerData();
    ~BalancerData();
    BalancerData(const BalancerData&) = delete;
    BalancerData& operator=(const BalancerData&) = delete;

    // --- Lifetime and project -------------------------------------------------------

    // Releases the measurement objects and closes the project.
    void Close();
    // Closes what was open, clears modified and opens directory/name. On failure oldVersion
    // tells the convertible old format (4) and the text of the code is appended to errors.
    bool OpenProject(const std::wstring& directory, const std::wstring& name, bool& oldVersion,
                     std::vector<std::wstring>* errors);
    // The balancer's setup check: nothing to report.
    bool Validate(bool strict, std::vector<std::wstring>& errors) const;
    // Takes a setup from the settings dialogs (and the plane channels when given). An equal
    // setup with equal channels changes nothing (true). A missing project channel record gives
    // false. A changed detection or vibration unit converts every stored spectrum again.
    bool ApplySetup(const r6600::BalancingSetup& setup,
                    const std::vector<r6600::BalancingPlane>* planes);
    // The instrument's angle direction; the project keeps it only while no run holds data.
    // Not saved here.
    void SetAngleDirection(bool againstRotation);
    // Applies a copy of the setup with the remove-trial-weight choice (keep bits) changed;
    // not saved here, modified unchanged.
    void SetRemoveTrialWeight(bool remove);
    // The temporary keep decision of the first trial weight: saved, modified.
    void SetTemporaryKeep(bool keep);

    // --- Run navigation ---------------------------------------------------------------

    void GoToFirstRun();
    void GoToFirstIncompleteRun();
    // Up one row, or a new row (refused while the last row is incomplete).
    bool GoToNextRun();
    bool GoToPreviousRun();
    void GoToLastRun();
    bool GoToLastTrialRun();
    // Drops the rows above the current run; modified, not saved.
    void TruncateAfterCurrentRun();
    // Resets every plane entry of the current run (its block angles too with the flag) and
    // drops the rows above it; modified, not saved.
    void ClearCurrentRunReadings(bool clearSlidingBlocks);
    // Resets the current run and drops later rows: saved, modified.
    void ResetCurrentRun();
    // A single channel serving several planes keeps a valid selected plane (else 0); with
    // one channel per plane there is none (-1).
    void ChooseSelectedPlane();

    // --- Measurement ------------------------------------------------------------------

    // One amplitude-and-phase measurement per distinct channel for the current run; the
    // buffers (owned here) are also appended to engineBuffers.
    void CreateMeasurementObjects(std::vector<r6600::DataBuffer*>& engineBuffers);
    void ReleaseMeasurementObjects();
    // The latest reading of a plane's buffer when it has new data: amplitude in the setup's
    // detection, phase in degrees, speed in the setup's speed unit (all missing, averages 0,
    // unless the reading is complete and free of status bits). The spectrum of the current
    // run's entry is refreshed in either case.
    bool ReadLatestReading(int32_t plane, double& amplitude, double& phase, double& speed,
                           RecordStatusSummary& status, int32_t& averagesDone,
                           int32_t& averagesTotal);
    // Stores every buffer's reading into the current run, saves, sets modified and releases
    // the measurement objects.
    void StoreReadings();
    // The status text of the first buffer whose latest reading carries status bits.
    std::wstring FirstStatusText() const;
    bool HasReadingStatus() const;

    // --- Values entered by the user (current run; saved, modified) -------------------

    void EnterReading(int32_t plane, r6600::FILETIME time, uint8_t source, double amplitude,
                      double phase, double speed);
    // Display units (converted at the entry's speed); nothing saved when refused.
    bool EnterInfluenceFactor(int32_t plane, r6600::FILETIME time, double amplitudeFactor,
                              double phaseFactor);
    void SetTrialWeight(int32_t plane, double mass, double angle);
    void SetSlidingBlockAngles(int32_t plane, const std::vector<double>& angles);
    // Both missing restore the default split.
    void SetSplitAngles(int32_t plane, double angle1, double angle2);
    // Components counted from 0; 0 and 0 restore the default.
    void SetSplitComponents(int32_t plane, int32_t first, int32_t second);

    // --- Read-only accessors ------------------------------------------------------------

    bool GetReading(int32_t plane, double& amplitude, double& phase, double& speed) const;
    bool GetReading(int32_t run, int32_t plane, double& amplitude, double& phase,
                    double& speed) const;
    bool GetInfluenceFactor(int32_t plane, int32_t& trialPlane, int32_t& planeIndex,
                            double& amplitudeFactor, double& phaseFactor) const;
    bool GetTrialWeight(int32_t plane, double& mass, double& angle) const;
    double GetRecommendedTrialMass() const;
    bool GetCorrection(int32_t plane, r6600::SplitResult& correction, int32_t& rotation) const;
    std::vector<double> GetSlidingBlockAngles(int32_t plane) const;
    const r6600::BalancingViewCache* GetSpectrum(int32_t plane) const;
    double GetMaxDisplayAmplitude() const;
    bool AreSlidingBlocksComplete() const;

    bool IsModified() const { return modified_; }
    r6600::ProjectBalancer& Project() { return project_; }
    const r6600::ProjectBalancer& Project() const { return project_; }
    int32_t CurrentRun() const { return currentRun_; }
    void SetCurrentRun(int32_t run) { currentRun_ = run; }
    int32_t SelectedPlane() const { return selectedPlane_; }
    void SetSelectedPlane(int32_t plane) { selectedPlane_ = plane; }
    const std::vector<std::unique_ptr<r6600::ProjectItem>>& Items() const { return items_; }
    const std::vector<r6600::OwnedDataBuffer>& Buffers() const { return buffers_; }
    // For tests and the engine's replacement of a buffer: takes an item and its buffer.
    void AdoptMeasurement(std::unique_ptr<r6600::ProjectItem> item, r6600::OwnedDataBuffer buffer);

  private:
    // The buffer that answers for a plane, or null.
    r6600::DataBuffer* BufferOf(int32_t plane) const;
    // The buffer's plane (its item's id).
    int32_t PlaneOf(size_t index) const;
    void Save();
    void SaveModified();

    bool modified_ = false;
    r6600::ProjectBalancer project_;
    int32_t currentRun_ = 0;
    int32_t selectedPlane_ = -1;
    std::vector<std::unique_ptr<r6600::ProjectItem>> items_;
    std::vector<r6600::OwnedDataBuffer> buffers_;
};

// The spectrum of the cache converted for display into the target unit and detection (from
// RMS values in the cache's unit): lists 3 and 4 and the largest valid amplitude.
void convert_balancing_spectrum(r6600::BalancingViewCache& cache, const r6600::Unit& target,
                                int32_t detection);
// The block-size code of an amplitude-and-phase measurement for a resolution code: 4 shifted
// left by the code clamped to 0..BalancerData::kMaxResolutionCode.
uint32_t balancer_block_size_code(int32_t resolution);
