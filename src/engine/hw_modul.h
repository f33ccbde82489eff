#pragma once
// HwModul: the device of one acquisition module during a measurement run. It is a KT7Device
// (the base owns the loop thread, the signal source and the frame pipeline) and the device
// the processors of the module see (ProcessorDevice). It holds the module's processors in
// their processing order, the module's signal hub, the repetition trigger that decides when
// processors start their next reading, and the rules that end the run.
//
// Ownership: MeasEngine owns the devices; a device owns its processors (ClearProcessors
// deletes them), its internal buffers, its hub and its pacer. The module record is the
// instrument's (borrowed).
//
// Threads: Open, AddProcessor, GetOrCreateProcessor, EndInitialisation, SetControlMode and
// StartLoop run on the engine owner's (or the engine loop's) thread while the device thread
// is not running. Stop, Pause and Resume may come from any thread while it runs. The cycle
// lock (recursive: the reading-limit stop re-enters it) guards a whole cycle and every change
// of the run state; the data lock (the base's lock) is taken inside it around the part of a
// cycle that writes results, and by MeasEngine::LockDevices from the user-interface thread.
// Lock order: cycle lock, then data lock. A cycle waits for the continuous-saving hand-shake
// (IntervalTrigger fired) with its cycle lock released, so a stop from the user-interface
// thread never waits for a device that waits for the user interface.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "acquisition/device/kt7_device.h"
#include "acquisition/hub/module_signal_hub.h"
#include "engine/replay_pacer.h"
#include "processors/data_processor.h"
#include "processors/processor_device.h"
#include "processors/sample_drive.h"
#include "storage/data_buffer_ptr.h"

class ChannelSpectrumMonitor;
class DataProcessor;
class InstrumentModule;
class MeasEngine;
class OnlineInterface;
namespace r6600 {
struct BoardChannelSelection;
class DataBuffer;
class DataCell;
class DataCellTypeParam;
}  // namespace r6600
namespace SignalAnalysis {
class SpeedDetectionGroup;
class SpeedSource;
class TresholdGroup;
}  // namespace SignalAnalysis

// Holds device threads at a cycle boundary while a replayed run is paused. Pass blocks while
// the gate is closed; Open (resume, stop) lets it through.
class PauseGate {
  public:
    void Close();
    void Open();
    // Returns at once when open; else waits until opened.
    void Pass();

  private:
    mutable std::mutex lock;
    std::condition_variable opened;
    bool closed = false;
};

// The measurement's item name in wide text (its code page applies); "?" without a buffer.
std::wstring measurement_name(const r6600::DataBuffer* buffer);

class HwModul : public KT7Device, public ProcessorDevice {
  public:
    using Messages = std::vector<std::wstring>;

    // Blocks of 2.5 s: the hold time after which the waiting indications show.
    static constexpr double kHoldSeconds = 2.5;
    static constexpr uint32_t kNoLimit = 0xFFFFFFFFu;

    // Empty lists, the hub, the pacer; disables the process-wide IntervalTrigger.
    HwModul();
    ~HwModul() override;

    // Whether the module is of the mathematical source type (6).
    bool IsMathModule() const override;

    // ClearProcessors, then the signal source for the module's source type. False with
    // resultCode 9 and "Signal source error" when no source can be made.
    bool Open(InstrumentModule* module, int32_t& resultCode, Messages& errors);
    // Prepares the processor for this device and negotiates the module's sample rate (see
    // the source); false with resultCode 7 ("Improper frequency ranges") when the rate of the
    // module cannot serve it. The device owns the processor once attached.
    virtual bool AddProcessor(DataProcessor* processor, int32_t& resultCode, Messages& errors,
                              Messages& warnings);
    // The buffer of an internal measurement of these type parameters: an equal one made
    // before, else a new buffer whose processor the engine creates and this device attaches.
    // Null on failure (resultCode and errors tell why).
    r6600::DataBuffer* GetOrCreateProcessor(const r6600::DataCellTypeParam& params,
                                            MeasEngine& engine, int32_t& resultCode,
                                            Messages& errors, Messages& warnings);
    // The same for a whole data cell: an internal measurement is reused only when its cell
    // equals the request in every compared field, so measurements that differ in treshold,
    // speed source or speed window get buffers (and readings) of their own.
    r6600::DataBuffer* GetOrCreateProcessor(const r6600::DataCell& cell, MeasEngine& engine,
                                            int32_t& resultCode, Messages& errors,
                                            Messages& warnings);
    // Stops and joins the device thread, deletes every processor, disables the
    // IntervalTrigger.
    void ClearProcessors();
    // Fixes the processors' order (dependency sort), the condition and chain lists and the
    // source's channel settings; the engine (when given) makes their speed sources.
    virtual bool EndInitialisation(OnlineInterface* online, Messages& errors, MeasEngine* engine);

    void SetControlMode(bool on) { controlMode.store(on); }
    // The engine's timer period (the online unit's measurement interval, seconds; 0: none):
    // new readings start at most once a period of data time. Before the loop starts.
    void SetMeasInterval(int32_t seconds) { measInterval = int64_t{seconds} * 10000000; }
    // Arms the run-time limit (control mode) or the single-shot flag and starts the device
    // thread; false when it could not start.
    virtual bool StartLoop();
    // Ends the run: gracefully (processors finish their reading first) or at once.
    virtual void Stop(bool passOn, bool graceful);
    // Joins the thread, re-arms the processors, resets the hub.
    virtual void AfterWait();
    // The thread of the current pass still runs.
    virtual bool IsThreadRunning() const { return IsLoopAlive(); }
    // Every processor reports IsDone.
    virtual bool AllComplete() const;
    // The pause gate: closed by MeasEngine::Pause, opened by Resume and Stop.
    virtual void PausePacing();
    virtual void ResumePacing();

    // The module's multiplexer position (its group index) and run mode (0 = single run).
    virtual int32_t GetPosition() const;
    virtual int32_t GetRunMode() const;
    // Whether the device's data lock is taken by the owner (MeasEngine::LockDevices).
    std::recursive_mutex& DataLock() { return lock; }

    DataProcessor* FindProcessorByBuffer(const r6600::DataBuffer* buffer) const;
    DataProcessor* FindProcessorById(int32_t id) const;
    bool HasProcessors() const { return !processors.empty(); }
    const std::vector<DataProcessor*>& GetProcessors() const { return processors; }
    bool OpenResultFiles(const std::wstring& directory);
    int32_t GetCurrentRate() const { return currentRate; }

    // The machine groups the device marks stale once per cycle (after the block processing).
    void AddTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> group);
    void AddSpeedDetectionGroup(std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> group);

    // The module's speed source (may be empty): sorted in front of its dependants.
    void SetSpeedSource(std::shared_ptr<SignalAnalysis::SpeedSource> source);

    // The module's rate for one more measurement that asks for `required` Hz (wantsHigh: its
    // parameters prefer the high rate): the rate rises when the source offers the higher
    // rate, else it must be a 2-and-3 multiple of the required one. 0 with the rate changed
    // or kept, 7 when the module cannot serve it (the rate then unchanged).
    static int32_t NegotiateRate(int32_t& rate, int32_t required, bool wantsHigh, bool accepts65536,
                                 const std::function<bool(int32_t)>& available);
    // What the repetition trigger of one cycle knows when it decides whether new readings
    // may start. Idle: no reading in progress; active: a processor that takes part in the
    // trigger (every one but the recording processor).
    struct RepetitionInputs {
        bool anyActive = false;
        bool anyIdle = false;  // some active processor is idle, or every one is
        bool allIdle = true;   // every active processor is idle
        bool externalTrigger = false;
        int64_t remaining = 0;     // 100 ns to the next interval trigger (modes 3 and 7)
        double speedChange = 0.0;  // |speed - speed at the last trigger|
        double requiredSpeedChange = 0.0;
    };
    // Whether readings may start under the run mode, the speed being inside its window:
    // 1, 0 and unknown modes when some active processor is idle (or none is active); 2 when
    // all are idle; 3 and the interval passed; 4 and the speed changed enough; 5 and an
    // external trigger; 6 some idle and an external trigger; 7 all idle and the interval
    // passed or the speed changed enough.
    static bool MayStartReadings(int32_t runMode, const RepetitionInputs& in);

    // The processing order: the order of the list kept where nothing depends, every
    // processor moved behind what it depends on. The move count is bounded by n x n: a cycle
    // (or a feeder of the module speed source that itself depends on something) stops the
    // sort, logs the processors involved and restores the previous order. True when sorted.
    static bool SortProcessors(std::vector<DataProcessor*>& list, const DataProcessor* speedFeeder);

    // The spectral speed check of the run: the value the module holding the check's channel
    // measured in its last cycle, and the check's window in seconds; nothing while no module
    // runs the check. Any thread.
    static std::optional<double> GetSpeedCheckValue();
    static std::optional<double> GetSpeedCheckWindowSeconds();

    // --- ProcessorDevice ---
    r6600::FILETIME GetDataTime() const override;
    int32_t GetDataCounter() const override { return dataCounter; }
    double GetDcValue(int32_t channel) const override;
    int32_t GetBlockPosition() const override { return hub.SampleIndex(); }
    double GetModuleSpeed(int32_t position) const override;
    const ProcessorCycleFlags& GetCycleFlags() const override { return cycleFlags; }
    // GetOrCreateProcessor (by the whole cell) through the engine that made this device (null
    // without one).
    r6600::DataBuffer* GetSourceBuffer(const r6600::DataCell& definition,
                                       int32_t& resultCode, Messages& errors,
                                       Messages& warnings) override;
    DataProcessor* FindProcessorForBuffer(const r6600::DataBuffer* buffer) const override {
        return FindProcessorByBuffer(buffer);
    }
    const r6600::SpeedSourceParam* GetModuleSpeedSourceParam() const override;
    // The engine that owns this device; it makes the processors of hidden measurements.
    void SetEngine(MeasEngine* owner) { engine_ = owner; }

  protected:
    void AfterSetup() override;
    void ProcessCycle() override;
    void ProcessInitBlock() override;
    void OnDataStart() override;
    void OnStopped(bool ended) override;
    // Publishes the source's time stamps to the hub, where the processors read them (a
    // recording its start's time-zone bias, the record processor the time of the cycle).
    void OnTimeStamps() override;

    // The repetition trigger, once per cycle inside the cycle lock.
    void EvaluateTrigger();
    void CheckWaitLimits(uint32_t n);
    // The reading limit of a run-up is reached: finish the readings, then end the run.
    void StopAtReadingLimit();
    // Ends the run of the device (the source stops its transfer).
    void EndRun(bool passOn);
    // Readings are still under way at a graceful stop: the run ends once they are done.
    void BeginFinishing();
    bool ApplySourceSettings(Messages& errors);
    // The speed check on this module's input when the instrument's check is on and its
    // channel lies on this module: the input is measured and the detector made. False with
    // "Invalid speed check channel" when the source lacks the input.
    bool SetupSpeedCheck(r6600::BoardChannelSelection& selection, Messages& errors);
    // First step of every cycle: the detector's value of this block.
    void UpdateSpeedCheck();
    // The end-of-run test of a cycle; true when the run ends.
    bool RunEnds();
    // The held buffer of a new internal measurement with the processor the engine makes for
    // it, attached to this device; null (the buffer goes) when either fails.
    r6600::DataBuffer* AddInternalProcessor(std::unique_ptr<r6600::DataBufferPtr> held,
                                            MeasEngine& engine, int32_t& resultCode,
                                            Messages& errors, Messages& warnings);

    std::vector<DataProcessor*> processors;           // owned
    std::vector<DataProcessor*> conditionProcessors;  // subset, not owned
    std::vector<DataProcessor*> chainConsumers;       // subset, not owned
    SampleDrive sampleDrive;                          // steps chainConsumers through a block
    std::set<const DataProcessor*> internalProcessors;
    std::vector<std::unique_ptr<r6600::DataBufferPtr>> ownedBuffers;
    std::shared_ptr<SignalAnalysis::SpeedSource> speedSource;
    std::vector<std::shared_ptr<SignalAnalysis::TresholdGroup>> tresholdGroups;
    std::vector<std::shared_ptr<SignalAnalysis::SpeedDetectionGroup>> speedDetectionGroups;
    // One token per exclusion key of the chain consumers; the processors hold pointers into
    // the map (stable while it lives), so it is rebuilt only with the consumer list.
    std::map<int32_t, ExclusionToken> exclusionTokens;

    std::unique_ptr<ChannelSpectrumMonitor> speedCheck;  // owned; null without the check
    int32_t speedCheckChannel = -1;
    std::recursive_mutex cycleLock;
    PauseGate pauseGate;
    ModuleSignalHub hub;
    ReplayPacer pacer;
    ProcessorCycleFlags cycleFlags;

    int32_t currentRate = 32768;
    bool accepts65536 = false;
    bool dcCoupling = false;
    std::atomic<bool> controlMode{false};
    std::atomic<bool> gracefulStopPending{false};
    bool singleShot = false;
    struct RunTimeLimit {
        int64_t start_ms = 0;
        int64_t duration_ms = 0;
    };
    std::optional<RunTimeLimit> runTimeLimit;

    // Repetition trigger state.
    r6600::FILETIME lastTriggerTime = 0;
    double referenceSpeed = -1.7976931348623157e308;
    int64_t repetitionInterval = 0;  // 100 ns
    int64_t measInterval = 0;        // 100 ns; the engine's timer period, 0: none
    double requiredSpeedChange = 0.0;
    double windowLower = 0.0;
    double windowUpper = 3.4028234663852886e38;
    int64_t remainingTime = 0;  // 100 ns
    uint32_t holdCount = 0;
    uint32_t triggerWait = 0;
    uint32_t conditionWait = 0;
    std::atomic<uint32_t> readingCount{0};
    uint32_t initBlockCount = 0;
    uint32_t holdLimit = kNoLimit;
    uint32_t controlWaitLimit = kNoLimit;
    uint32_t waitLimit = kNoLimit;
    int32_t dataCounter = 0;
    r6600::FILETIME cycleTime = 0;
    MeasEngine* engine_ = nullptr;  // not owned
};
