#pragma once
// MeasEngine: the measurement engine of one run. Whoever measures (an analyser screen, the
// headless runner, the online administration) owns one and calls, on its own thread and in
// this order: Init, AddMeasurement per measurement, HasDataProcessors, EndInitialisation,
// Start, later Stop and Close. A new run on the same object starts again at Init (a reusing
// owner calls Close first: Init empties the lists before it closes).
//
// The engine makes one processor per measurement through its factory, groups the processors
// by acquisition module into devices (HwModul, owned), and runs the devices over the
// multiplexer positions on its loop thread. It borrows the measurements' buffers.
//
// Threads: every public operation runs on the owner's thread except the loop (LoopThread and
// its steps) on the engine's own thread. The run flags loopRunning, measuring and paused are
// atomics polled in 100 ms steps of the platform clock. The device and position lists do not
// change while the loop thread runs. Pause holds the device threads at a gate at the start
// of their next cycle; nothing walks the device threads from the owner's thread.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/device_lock.h"
#include "engine/engine_hooks.h"

class DataProcessor;
class DataProcessorSpec;
class Logger;
class HwModul;
class InputMultiplexer;
class InstrumentModule;
class OnlineInterface;
struct ProcessorInitConditions;
namespace r6600 {
class DataBuffer;
class DataCellTypeParam;
class LoopRecord;
class RelayDefinition;
class SpeedSourceParam;
struct UlmexTreeItem;
class UlmexValueNode;
}  // namespace r6600
namespace SignalAnalysis {
class SpeedDetectionGroup;
class SpeedSource;
class TresholdGroup;
class ValueSpeedSource;
}  // namespace SignalAnalysis

// The lookup of a run's measurement by item id.
class IDataBufferById {
  public:
    virtual ~IDataBufferById() = default;
    virtual r6600::DataBuffer* FindById(int32_t itemId, bool passOverLimited) = 0;
    virtual r6600::DataBuffer* FindBufferById(int32_t itemId, bool passOverLimited) = 0;
};

// Instrument-wide flags the status display and the devices read: the engine waits for the
// multiplexer to take a position; the run cycles over two or more multiplexer positions.
extern std::atomic<bool> multiplexerSwitching;
extern std::atomic<bool> multiplexerCycling;

class MeasEngine : public IDataBufferById, public r6600::DeviceLock {
  public:
    using Messages = std::vector<std::wstring>;
    using BufferList = std::vector<r6600::DataBuffer*>;

    static constexpr int64_t kPollMs = 100;
    static constexpr int32_t kMultiplexerRetrySteps = 50;  // 5 s in 100 ms steps

    // Nothing created, every flag clear; clears multiplexerCycling.
    MeasEngine();
    // Close, then everything the engine still owns.
    ~MeasEngine() override;
    MeasEngine(const MeasEngine&) = delete;
    MeasEngine& operator=(const MeasEngine&) = delete;

    // --- Set-up ---

    // Empties the measurement and processor lists, closes the previous run, makes the shared
    // init conditions (the project's name and the caller's item texts), clears the run start
    // time and refreshes the modules. False, with "Tacho pulses per rotation invalid value."
    // in errors, when a module is unusable; then the temperature board, the multiplexer and
    // the averaging clean-up are left out.
    virtual bool Init(Messages& errors, const std::wstring& projectName,
                      std::shared_ptr<const ProcessorInitConditions> conditions);
    // Registers one measurement (see the source for the rules); resultCode is one of the
    // buffer error codes 0 to 10.
    virtual bool AddMeasurement(r6600::DataBuffer* buffer, const BufferList& allBuffers,
                                int32_t& resultCode, Messages& errors, Messages& warnings);
    virtual bool HasDataProcessors() const;
    // Speed sources, the online interface, treshold links, the devices' end of initialisation
    // (stops at the first failing device; the steps after it still run), sorted positions,
    // multiplexer cycling. A queue that cannot be made fails it with its text; every step
    // after it still runs, without the online interface.
    virtual bool EndInitialisation(Messages& errors, bool onlineFlag);

    r6600::DataBuffer* FindById(int32_t itemId, bool passOverLimited) override;
    r6600::DataBuffer* FindBufferById(int32_t itemId, bool passOverLimited) override {
        return FindById(itemId, passOverLimited);
    }
    bool IsEndOfRecord() const;
    bool NeedsTriggerKey() const;
    bool OpenResultFiles(const std::wstring& directory);
    // --- Online unit: boards and machine tree ---

    // The relay list to the first online I/O board; false without it, else its answer.
    bool SetRelays(const std::vector<r6600::RelayDefinition>& relays);
    // The loop list to the second board, with "loops.log" (made on the first non-empty list
    // while "log loops" is on; it lives as long as the engine); false without the board.
    bool SetLoops(const std::vector<std::shared_ptr<const r6600::LoopRecord>>& loops);
    // The value nodes of the machine tree (null: none); always true.
    bool SetUlmexTree(const r6600::UlmexTreeItem* root);
    // The timer period of the online unit's engine: the script's measurement interval in
    // seconds (at least 1); every device starts new readings at most once a period. 0 (the
    // default, and after Init): the devices' own pace.
    void SetMeasInterval(int32_t seconds) { measInterval = std::max(seconds, 1); }
    int32_t GetMeasInterval() const { return measInterval; }
    // The node of the description, built depth first: a point of a registered measurement,
    // or a parent with the children that could be built; empty for an unknown point.
    std::shared_ptr<r6600::UlmexValueNode> CreateUlmexValueNode(const r6600::UlmexTreeItem& item);
    const std::shared_ptr<r6600::UlmexValueNode>& GetUlmexTree() const { return ulmexTree; }
    bool HasLoopsLog() const { return loopsLog != nullptr; }

    // Asks every device for a new reading (run modes 5 and 6: ENTER while measuring); a
    // request waits while readings cannot start.
    void Retrigger();

    // The device of the module: an existing one, else a new opened one (null, logged, when it
    // cannot be opened; null for a null module).
    HwModul* GetModul(InstrumentModule* module);

    // --- Speed sources and machine groups ---

    // The live source of the record: one per distinct record for the run (an equal record
    // gets the cached source, "already created"); empty for none, kind 0, or when it cannot
    // be made (logged). DC, AC and tacho sources are registered with their module's device.
    std::shared_ptr<SignalAnalysis::SpeedSource> CreateSpeedSource(
        const r6600::SpeedSourceParam* param);
    // The spectrum processor of the velocity spectrum on the global AC channel, made inside
    // the channel's device as an internal measurement when the run has none (an equal one
    // is reused); null, logged, when none can be made.
    DataProcessorSpec* GetDataProcessorForSpectrumSpeedSource(int32_t acChannel);
    // That default velocity spectrum: 1600 lines up to 1600 Hz in mm/s, high-pass 10 Hz,
    // Hann, one average, on the channel.
    static r6600::DataCellTypeParam DefaultVelocitySpectrum(uint8_t acChannel);
    // Groups of a machine, offered to the processors (speed detection: of that position).
    std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> CreateSpeedDetectionGroup(
        int32_t machineId, int32_t position);
    std::shared_ptr<SignalAnalysis::TresholdGroup> CreateTresholdGroup(int32_t machineId);
    // The sources fed from the online server, by server id.
    const std::map<int32_t, std::shared_ptr<SignalAnalysis::ValueSpeedSource>>&
    GetServerSpeedSources() const {
        return serverSpeedSources;
    }

    // --- Factory ---

    // A new processor of the class of the buffer's data type (the inner type of a min/max
    // when useInnerType is set): the processor factory's (processors/processor_factory.h);
    // null for a type without class.
    std::unique_ptr<DataProcessor> NewDataProcessor(r6600::DataBuffer* buffer, bool useInnerType);
    // NewDataProcessor, then the processor's initialisation; null (resultCode and errors
    // set) on failure.
    DataProcessor* CreateDataProcessor(r6600::DataBuffer* buffer, const BufferList& allBuffers,
                                       int32_t& resultCode, Messages& errors, Messages& warnings);

    // --- Run ---

    // The run operations a screen drives are virtual so that screen tests can run a fake.
    virtual bool Start(Messages& errors);
    virtual void Stop(bool passOn, bool graceful);
    virtual void Pause();
    virtual void Resume();
    void LockDevices() override;
    void UnlockDevices() override;
    void Close();

    // --- State ---

    virtual bool IsLoopRunning() const { return loopRunning.load(); }
    bool IsMeasuring() const { return measuring.load(); }
    virtual bool IsPaused() const { return paused.load(); }
    const std::vector<int32_t>& GetPositions() const { return positions; }
    const std::vector<std::unique_ptr<HwModul>>& GetDevices() const { return devices; }
    const std::vector<DataProcessor*>& GetProcessors() const { return processors; }
    const BufferList& GetMeasurements() const { return measurements; }
    const std::wstring& GetProjectName() const { return projectName; }

  protected:
    // A new, not yet opened device (tests make fakes).
    virtual std::unique_ptr<HwModul> NewModul();
    // A pass over all positions has been completed (the index wrapped to the first).
    virtual void OnCycleCompleted() {}
    // The module a processor measures on; null when none.
    virtual InstrumentModule* ModuleOf(const DataProcessor& processor) const;

    bool AddProcessorForMeasurement(r6600::DataBuffer* buffer, const BufferList& allBuffers,
                                    int32_t& resultCode, Messages& errors, Messages& warnings);
    bool AttachToModul(DataProcessor* processor, int32_t& resultCode, Messages& errors,
                       Messages& warnings);
    void AddPosition(int32_t position);

    void LoopThread();
    void Loop();
    void SwitchPosition();
    bool NextPosition(int32_t& index, bool& cycleDone);
    void WaitDevices(std::vector<HwModul*>& threads);
    void WaitBoards();
    bool IsBoardOnlyRun() const { return onlineBoard1 != nullptr && devices.empty(); }
    void FinishDevices();
    void StampStartTime();
    bool IsContinuousRun() const;
    // Sleeps up to steps x 100 ms while measuring; false when measuring was cleared.
    bool SleepWhileMeasuring(int32_t steps);

    std::atomic<bool> paused{false};
    std::unique_ptr<engine::OnlineLink> onlineInterface;
    // The online I/O boards (the online unit's engine only); board1 and board2 point into
    // them (null: none).
    std::vector<std::unique_ptr<engine::OnlineBoard>> onlineBoards;
    engine::OnlineBoard* onlineBoard1 = nullptr;
    engine::OnlineBoard* onlineBoard2 = nullptr;
    std::vector<engine::OnlineBoard*> boardThreads;  // boards whose worker this pass started
    std::shared_ptr<r6600::UlmexValueNode> ulmexTree;
    std::unique_ptr<Logger> loopsLog;  // "loops.log"; made on first use, kept until the end
    std::unique_ptr<engine::TemperatureInput> temperatureBoard;
    std::unique_ptr<InputMultiplexer> multiplexer;
    std::vector<std::unique_ptr<HwModul>> devices;
    std::vector<HwModul*> deviceThreads;  // devices started for the current position
    std::shared_ptr<const ProcessorInitConditions> initConditions;
    BufferList measurements;                 // not owned
    std::vector<DataProcessor*> processors;  // owned by the devices
    std::atomic<bool> loopRunning{false};
    std::atomic<bool> measuring{false};
    std::atomic<int32_t> currentPosition{0};
    std::vector<int32_t> positions;
    std::wstring projectName;
    int32_t measInterval = 0;  // seconds; 0: none
    std::thread loopThread;
    // Every source made in this run with a copy of its record; emptied by Close, so that a
    // second run never reuses sources wired to the devices of the first.
    std::vector<std::pair<std::unique_ptr<r6600::SpeedSourceParam>,
                          std::shared_ptr<SignalAnalysis::SpeedSource>>>
        speedSourceCache;
    std::map<int32_t, std::shared_ptr<SignalAnalysis::ValueSpeedSource>> serverSpeedSources;
};
