#pragma once
// DataProcessor: the base of every per-measurement processing object. One exists for each
// measurement item of a run; the engine's factory makes it from the item's data type and
// calls Init, the device that acquires the item's channels drives it once per acquisition
// cycle (StartGate, OnCycle, ProcessBlock per hub step or quiet runs of steps through
// SampleDrive, EndOfCycle), and the measurement
// type (a subclass) analyses the signal in ProcessBlock. The base decides when a reading
// starts, why it is blocked, how progress and a duration limit are handled, how overloads
// end a reading, and stores every finished reading as a record of the item's DataBuffer
// under the buffer's lock.
//
// Ownership: the buffer, the hub, the device, the online cell, the exclusion token,
// the children and the spectrum listeners are borrowed; the speed source is shared.
//
// Threads: Init, InitOnDevice, ConnectOnline, PostInit, SetSpeedSource and the group joins
// run on the thread that sets the engine up, before the device thread starts; every other
// slot runs on the device's measurement-loop thread, ProcessBlock and EndOfCycle under the
// device's lock. The buffer lock is taken inside the device lock, never the reverse.
// OnOneReadingButton may come from any thread (an atomic flag).
//
// Status bits of a reading (header +61): 1, 2, 16 overload of channel 1, 2, 3; 4, 8, 32
// ICP fault of channel 1, 2, 3; 0x80 missing tacho pulses; 0x8000 stopped by the user;
// 0x10000 stopped gracefully; 0x20000 below the treshold; 0x40000 condition not met;
// 0x80000 no trigger; 0x100000 waiting for the control button; 0x200000 speed condition not
// met.
//
// The per-block paths allocate nothing, log nothing and wait for nothing: the channel
// lists, overload bits and the value list are sized in Init and ConnectOnline.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data_record_header.h"
#include "core/time_window.h"
#include "processors/online_cell_port.h"
#include "processors/processor_device.h"
#include "processors/trigger_state.h"

class SampleRingBase;

namespace r6600 {
class AcSensorSettings;
class DataBuffer;
class DataCellTypeParam;
class DcSensorSettings;
class Unit;
}  // namespace r6600
namespace SignalAnalysis {
class DataProcessorSpecListener;
class SpeedDetectionGroup;
class SpeedSource;
class TresholdGroup;
}  // namespace SignalAnalysis
class ModuleSignalHub;
struct DcValueRecord;
class WindowWeights;

// The texts of the items of a run, by item id: the names the log lines and online cells use.
struct ProcessorInitConditions {
    std::map<int32_t, std::wstring> itemTexts;
    std::wstring defaultText;
};

// The token of one exclusion key on a device: measurements that share a key take readings
// one at a time. The device sets it ready once a cycle; a processor that is busy with a
// reading (or starts one) claims it, which keeps the others of the key from starting. The
// first that found it taken is the next to start, so that none waits for ever behind one
// listed before it.
struct ExclusionToken {
    bool ready = true;
    int32_t key = 0;
    int32_t holder = 0;   // item id of the processor that claimed it last
    int32_t waiting = 0;  // item id of one that found it taken: it starts next (0: none)
};

class DataProcessor : public IOnlineCellCmdListener {
  public:
    using Messages = std::vector<std::wstring>;
    using ReadingCallback = std::function<bool(DataProcessor&)>;

    // Status bits the base sets.
    static constexpr uint32_t kStatusNoPulse = 0x80;
    static constexpr uint32_t kStatusUserStop = 0x8000;
    static constexpr uint32_t kStatusGracefulStop = 0x10000;
    static constexpr uint32_t kStatusBelowTreshold = 0x20000;
    static constexpr uint32_t kStatusCondition = 0x40000;
    static constexpr uint32_t kStatusNoTrigger = 0x80000;
    static constexpr uint32_t kStatusControlButton = 0x100000;
    static constexpr uint32_t kStatusSpeedCondition = 0x200000;
    // One second of FILETIME units: the engine build's limit for a repeated reading.
    static constexpr int64_t kRepeatToleranceUnits = 10000000;

    DataProcessor();
    ~DataProcessor() override;
    DataProcessor(const DataProcessor&) = delete;
    DataProcessor& operator=(const DataProcessor&) = delete;

    // --- Virtual slots in declaration order ---

    // Logs "one reading button"; the next StartGate starts without the control button.
    void OnOneReadingButton() override;
    virtual void JoinTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> group);
    virtual void JoinSpeedDetectionGroup(
        std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> group);
    virtual void AddToTresholdGroup(SignalAnalysis::TresholdGroup*) {}
    virtual void AddToSpeedDetectionGroup(SignalAnalysis::SpeedDetectionGroup*) {}
    virtual bool IsDependentOn(const DataProcessor& other);
    virtual bool TakesChainData() const { return true; }
    virtual bool UsesAcChannel(uint8_t channel) const;
    virtual bool UsesDcChannel(uint8_t channel) const;
    // Starts a reading when this processor and every child are finished (see the source).
    virtual void StartGate(ProcessorDevice* device);
    virtual void ProcessBlock() {}
    // Takes the base-rate samples from `from` up to `to` of the hub's current block as
    // ProcessBlock at each of them would, while their steps are quiet: they change only the
    // processor's own collecting state (rings, counters, resamplers, pre-trigger history),
    // never what another object reads during a cycle (finished or done, the trigger, the
    // header, the buffer). Answers the first sample not taken, whose step comes as
    // ProcessBlock with the hub standing there; `to` when all were taken. The hub stands
    // at an earlier sample meanwhile: a run reads its tap at the samples' own indices
    // (tap_step.h). The default takes none: one ProcessBlock per sample (SampleDrive).
    // The two describe one step: a class that overrides both marks them final, so that a
    // subclass with another step cannot inherit a run that no longer matches it.
    virtual int32_t TakeQuietSamples(int32_t from, int32_t /*to*/) { return from; }
    virtual void OnCycle(const ProcessorCycleFlags& cycleFlags);
    virtual void Stop(uint32_t reason);
    virtual void TriggerTimeout();
    virtual void RequestStop(bool graceful);
    virtual void EndOfCycle();
    virtual void Finish();
    virtual void FreeRunData() = 0;
    virtual bool IsFinished() const { return finished; }
    virtual bool IsDone() const;
    virtual bool CanEnd() const;
    virtual bool IsBlocked() const { return blocked; }
    virtual bool IsIdle() const { return finished || !trigger.IsReady(); }
    virtual bool IsIgnoredForCompletion() const { return false; }
    virtual bool HasPendingAverage() const { return false; }
    // The samples the current reading has taken, at the item's rate (the countdown divides
    // them by it); every average already taken counts, as the countdown's total holds them
    // all.
    virtual uint32_t GetProgressCount() const { return 0; }
    virtual const DataProcessor* GetProgressSource() const { return this; }
    virtual bool WritesResultFile() const { return false; }
    virtual double GetTreshold() const { return treshold; }
    virtual void OnBufferAssigned(r6600::DataBuffer*) {}
    virtual void OnInitFailed() {}
    virtual bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                              Messages& warnings) = 0;
    virtual bool CheckDependencies(const void* owner);
    virtual bool InitOnDevice(ProcessorDevice*, int32_t&, Messages&, const void*) { return true; }
    virtual void PostInit() {}
    virtual bool SetupRun(const void* arg) = 0;
    virtual void Rearm() = 0;
    virtual int GetValueCount() const { return 0; }
    virtual void StoreValues() {}

    // --- Set-up by the engine ---

    // Checks the item's channels, sensors and orbit positions against the instrument and
    // prepares the header; false with resultCode (2 invalid parameters or dependencies, 3
    // channels, 4 sensors and units, 5 orbit positions, 6 external trigger, 10 buffer) and
    // the texts in errors. The gap-channel warning goes to warnings.
    bool Init(r6600::DataBuffer* buffer, const void* owner, int32_t& resultCode, Messages& errors,
              Messages& warnings, std::shared_ptr<const ProcessorInitConditions> conditions);
    bool InitOnDevice(ProcessorDevice* device, int32_t& resultCode, Messages& errors,
                      const void* arg, bool /*base*/);
    // Per run: the hub, the buffer's sensor lists and done flag, the children, SetupRun.
    bool Prepare(ModuleSignalHub* hub, const void* arg);
    // With an interface or a treshold: the value list; with an interface the item's cell.
    void ConnectOnline(OnlineInterface* online);
    // The token of the item's exclusion key (null: none); a reading starts only while the
    // token is ready, and claims it.
    void SetExclusionToken(ExclusionToken* token) { exclusionToken = token; }
    void ClaimExclusionToken();
    int32_t GetExclusionKey() const;
    void SetSpeedSource(std::shared_ptr<SignalAnalysis::SpeedSource> source, const void* owner);
    // Replaces the run's shared conditions, then prepares the given buffer with them as a
    // buffer assigned at the initialisation (OnBufferAssigned): how the engine prepares the
    // buffer of a cell that is not valid, on a processor made only for that.
    void SetInitConditions(r6600::DataBuffer* given,
                           std::shared_ptr<const ProcessorInitConditions> conditions) {
        initConditions = std::move(conditions);
        OnBufferAssigned(given);
    }
    void SetControlButtonMask(uint32_t mask) { controlButtonMask = mask; }
    void AddChild(DataProcessor* child) { children.push_back(child); }
    // A composite hands its trigger byte to a child that starts its next reading with it.
    void TakeTrigger(uint8_t triggerByte) { trigger.SetFromInput(triggerByte); }

    // --- Reading operations of the base and the types ---

    void MarkOverloads(const ProcessorCycleFlags& cycleFlags);
    void ApplyOverloadStatus();
    void UpdateSpeed();
    void CheckDuration();
    // Ends the reading: a reading that repeats the buffer's current record (same status and
    // speed, no averaging) only marks that record final; any other is stored and the online
    // cell told. In the engine build a repeat counts only while the reading's record time is
    // less than kRepeatToleranceUnits after the current record's.
    void FinishReading(r6600::DataBuffer* buffer, uint32_t status);
    void FinishReadingWith(r6600::DataBuffer* buffer, uint32_t extraStatus);
    // Called with the buffer lock held.
    bool StoreReading(bool finishedReading, bool newRecord);
    // TakeQuietSamples of a processor that acts once per cycle on the hub's DC values
    // (`record`): without this cycle's data flag every step finds the trigger as it is, so
    // all are quiet; with it, none.
    int32_t DcQuietSamples(const DcValueRecord* record, int32_t from, int32_t to) const;
    bool FinishIfBufferFull(const void* arg);
    std::pair<double, double> ComputeOverall(const double* values, int32_t count,
                                             double given) const;
    // Rebuilds the weights when the item's window differs from the copy applied last.
    void UpdateWindow(WindowWeights& weights, const r6600::TimeWindow& setting, int32_t count,
                      double sampleStep);
    void UpdateWindowLocked(WindowWeights& weights, const r6600::TimeWindow& setting, int32_t count,
                            double sampleStep);
    // The same for a processor with several windows: `applied` and `isApplied` are the
    // window's own copy of the record applied last.
    void UpdateWindow(WindowWeights& weights, const r6600::TimeWindow& setting,
                      r6600::TimeWindow& applied, bool& isApplied, int32_t count,
                      double sampleStep);
    void UpdateWindowLocked(WindowWeights& weights, const r6600::TimeWindow& setting,
                            r6600::TimeWindow& applied, bool& isApplied, int32_t count,
                            double sampleStep);
    // The values of the buffer's current record, one per line ("%-32.6g\n"), from the
    // start of the result file; nothing when it is not open. Caller holds the buffer lock.
    void WriteResultText();
    // Creates the result file in directory; false when it cannot be created.
    bool OpenResultFile(const std::wstring& directory);
    void CloseResultFile();

    void AddSpecListener(SignalAnalysis::DataProcessorSpecListener* listener);
    void ClearSpecListeners() { specListeners.clear(); }
    void NotifySpecListeners();
    void AddReadingCallback(ReadingCallback callback);

    // --- Queries ---

    int32_t GetAveragesTaken() const { return header.GetAverages(); }
    double GetProgressSeconds() const { return progressSeconds; }
    double GetTotalSeconds() const { return totalSeconds; }
    void EnableProgress() { showProgress = showProgress || sampleRate > 0.0; }
    const r6600::DataRecordHeader& GetHeader() const { return header; }
    r6600::DataBuffer* GetBuffer() const { return buffer; }
    int32_t GetItemId() const { return header.GetItemId(); }
    bool IsOverloaded() const { return overloaded; }
    uint32_t GetStatus() const { return static_cast<uint32_t>(header.GetStatus()); }
    std::wstring ItemText(int32_t itemId) const;

    static void AddMessage(Messages& messages, const std::wstring& text);
    static void AddError(Messages& messages, const std::wstring& text, const char* file, int line);

    // The duration limit of a reading in 100-ns units (0: none) and the averages it needs
    // before it may end; set by the types in SetupRun.
    int64_t duration = 0;
    uint32_t requiredAverages = 1;

  protected:
    // The samples the current reading has taken of a block-collecting processor: each
    // block averaged so far advanced the reading by the ring's capacity less its overlap,
    // and the ring holds what was taken towards the next one (at most the largest uint32).
    uint32_t ReadingProgress(const SampleRingBase& ring) const;
    // ReadingProgress of a ring that samples at another rate than the item (an envelope or a
    // zoomed band), as samples at the item's rate: ringPeriod is the ring's sample period
    // in seconds.
    uint32_t ReadingProgress(const SampleRingBase& ring, double ringPeriod) const;
    // The samples of a reading of whole averages: `done` averages of `each` samples taken
    // and `current` samples towards the next one, at most the `wanted` averages' worth (an
    // exponential average keeps its count at its end) and the largest uint32.
    static uint32_t AveragesProgress(uint64_t done, uint64_t wanted, uint64_t each,
                                     uint64_t current);
    // Factor, offset and order from a sensor's unit to the measurement unit, as ReadSensors
    // does for one AC sensor; false without a conversion or for an order not allowed.
    static bool SensorScale(const r6600::AcSensorSettings* sensor, const r6600::Unit* unit,
                            bool allowIntegration, bool allowDerivation, double& factor,
                            double& offset, int32_t& order);
    // Factor and offset from a DC sensor's reading (mV, or mA with current inputs) to the
    // measurement unit: the sensor unit's conversion (no integration) divided by the
    // sensitivity, offset by the sensor's zero; the board's own unit when the sensor's does
    // not convert. False when neither converts or the sensitivity is 0.
    static bool DcScale(const r6600::Unit* unit, const r6600::DcSensorSettings& sensor,
                        double& scale, double& offset);
    // n / the minimum speed of the source's tacho record, truncated; the largest unsigned
    // when there is no positive minimum speed.
    uint32_t SamplesPerSlowRevolution(double n) const;
    // The band of a rate that the order resamplers analyse: 6400 Hz for 196608 Hz, else an
    // eighth of the standard range of the rate (0 for a rate off the ladder).
    static double RangeForRate(int32_t rate);
    // The slowest speed (Hz) an order resampler of this item follows: the minimum speed of
    // the source's tacho record; 0 (the resampler's own limit) without a positive one.
    double BandLimit() const;
    // After a block's reading was stored and the buffer unlocked: a finished reading
    // notifies the online cell and re-arms the processor (true); an unfinished one re-arms
    // the trigger when every block of the run waits for its own trigger (false).
    bool AfterStoredBlock();
    // Logs a line into the online cell's log; nothing without a cell.
    void Log(const std::wstring& line) const;
    // The reading's start time as a date and time text.
    std::wstring ReadingText() const;
    const r6600::DataCellTypeParam& Params() const;

    r6600::DataBuffer* buffer = nullptr;  // not owned
    ProcessorDevice* device = nullptr;    // not owned
    ModuleSignalHub* hub = nullptr;       // not owned
    std::shared_ptr<SignalAnalysis::SpeedSource> speedSource;
    ExclusionToken* exclusionToken = nullptr;  // not owned: the device's
    double treshold = 0.0;
    double nominalSpeed = 0.0;
    bool speedAvailable = false;
    OnlineCell* onlineCell = nullptr;  // not owned
    uint32_t overallKind = 0;
    std::atomic<bool> oneReadingRequested{false};
    bool processedThisCycle = false;
    bool finished = true;
    bool overloaded = false;
    bool blocked = false;
    TriggerState trigger;
    uint32_t dataLength = 0;
    bool sensorBAhead = false;
    std::vector<uint8_t> acChannels, dcChannels, tachoChannels;
    std::vector<int32_t> acOrder;
    std::vector<double> acScale, dcScale, tachoScale;
    std::vector<double> acOffset, dcOffset, tachoOffset;
    std::vector<bool> acIcpFault, acOverload, dcOverload;
    r6600::DataRecordHeader header;
    uint32_t controlButtonMask = 0;
    bool showProgress = false;
    bool reachedOneSecond = false;
    double sampleRate = 0.0;
    double totalSeconds = 0.0;
    double progressSeconds = 0.0;
    int32_t gapIndex1 = -1;
    double gapScale1 = 1.0, gapOffset1 = 0.0;
    int32_t gapIndex2 = -1;
    double gapScale2 = 1.0, gapOffset2 = 0.0;
    std::vector<SignalAnalysis::DataProcessorSpecListener*> specListeners;  // not owned
    int resultFile = -1;
    std::wstring resultPath;
    std::vector<DataProcessor*> children;  // not owned
    std::vector<ReadingCallback> readingCallbacks;
    std::shared_ptr<const ProcessorInitConditions> initConditions;
    r6600::TimeWindow appliedWindow{};
    bool windowApplied = false;
    int32_t pretriggerOffset = 0;  // the reading's trigger offset (samples) for the window

  private:
    // Whether a repeated reading is still close enough to the current record to count as
    // a repeat (always in the analyser).
    bool RepeatsWithinTolerance(const r6600::DataRecordHeader& current) const;
    bool CheckChannels(Messages& errors);
    bool ReadSensors(Messages& errors);
    bool CheckOrbitPositions(Messages& errors);
    // The DC inputs that measure the probes' gaps (their DC bias) for a time or orbit item in
    // a length or a voltage: each reading's header then carries the gap values. A probe whose
    // named DC input does not match it (unit, position, conversion) leaves both out with
    // the warning "GapChannelWarning".
    void FindGapChannels(Messages& warnings);
    // False when the AC input names a DC input that does not match it; true otherwise, with
    // the index and conversion set when it names one.
    bool FindGapChannel(uint8_t acChannel, int32_t& index, double& scale, double& offset);
    // The start of a reading's header: times, counter and gap values from the device.
    void RefreshTimes();
};

// --- Rules of the base, free for the types and the tests ---

// An angle in degrees inside (-180, 180] (angles in it, and invalid ones, stay).
double normalize_angle(double degrees);
// The orbit-position check of two sensor angles: true when they allow an orbit; false with
// the message otherwise.
bool check_orbit_positions(double a, double b, std::wstring& message);
// "%03d_%05d.txt" with index + 1 and the item id for an index of 0 or more, else
// "%05d.txt".
std::wstring result_file_name(int32_t sequenceIndex, int32_t itemId);
