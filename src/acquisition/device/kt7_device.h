#pragma once
// KT7Device: one measuring device of a measurement run. It owns the module's signal source
// (signal_source.h), its frame pipeline (device_frame_pipeline.h), a board watchdog for the
// board over USB, and one measurement-loop thread. Each pass of the loop connects the
// source, sets it and the pipeline up, waits for the input to settle, starts the transfer,
// feeds the settling blocks (faded in) to ProcessInitBlock and then every completed block
// to ProcessCycle, until a stop, a user termination, the end of the source's data or an
// error; a finished pass may be measured again.
//
// The engine's module device and the other engines derive from it and supply the hooks
// (BeforePass ... OnLoopEnd). A subclass calls StopMeasLoop in its own destructor: the
// loop calls its hooks, so it must end before the subclass's part goes.
//
// Board-status errors a pass records: 2 connection failed, 17 frame header error, 19 out
// of memory, 4 utility error (with its texts), 20 any other failure, or the code of a
// SignalSourceError; an error ends the pass without a restart.
//
// Threads: the owner (engine or user interface) calls CreateSignalSource, StartMeasLoop,
// StopMeasLoop and the listener registrations while no loop runs; StopMeasLoop,
// UserTermination, SetPositionTime, ArmFirstBlockMark and RequestRetrigger may come from
// other threads while it runs. The loop thread runs at nice +5 and does everything else; the flags
// both sides touch are atomics, and every wait of the loop is cut into 100 ms steps that test
// `running`, so a stop takes effect within about 100 ms. The device lock is recursive.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "acquisition/device/device_frame_pipeline.h"
#include "acquisition/device/signal_source.h"
#include "core/filetime.h"
#include "platform/auto_reset_event.h"
#include "system/thread.h"

class BoardResetter;
class BoardStatus;
class InstrumentModule;

class KT7Device {
  public:
    class Watchdog;

    static constexpr uint32_t kPollMs = 100;
    // Pauses of the loop in 100 ms steps: after a failure, waiting for USB, between
    // multiplexer attempts, per settling second.
    static constexpr int32_t kFailurePauseSteps = 50;
    static constexpr int32_t kUsbWaitSteps = 15;
    static constexpr int32_t kMultiplexerRetrySteps = 5000;
    static constexpr int32_t kSecondSteps = 10;
    static constexpr uint32_t kMinimumSourceSettleSeconds = 4;
    static constexpr int kLoopNice = 5;  // "below normal"

    // No source, no thread; a finished pass may be repeated.
    KT7Device();
    // StopMeasLoop; the source and the watchdog go.
    virtual ~KT7Device();
    KT7Device(const KT7Device&) = delete;
    KT7Device& operator=(const KT7Device&) = delete;

    // Whether the device measures the mathematical source (the module device answers).
    virtual bool IsMathModule() const { return false; }

    // Stops a running loop, then replaces the source by one for the module's source type: the
    // record source for type 1 (bound to the module's player), the demo source for type 2, the
    // generator source for 3, the WAV source for type 4 (bound to the module's WAV reader), the
    // sound card for 5, the mathematical source for 6, and for any other type the board's
    // source when the USB driver is loaded (none without it); the board gets a watchdog.
    // usesMultiplexer counts only for the board. True with a source bound to the
    // module; then the module's board status is initialised with its index.
    bool CreateSignalSource(InstrumentModule* module, bool usesMultiplexer);
    // Starts the loop thread (stopping a running one first); false, logged "StartMeasLoop
    // ERROR Thread", when it cannot start.
    bool StartMeasLoop();
    // Stops the loop and joins its thread; nothing without a thread, and nothing when
    // called by the loop itself (a hook that replaces the source before its pass).
    void StopMeasLoop();
    // Ends the running measurement at the user's request. Graceful during a backlog (not
    // real time, data phase): the queued blocks are still processed. True.
    bool UserTermination(bool graceful);
    // Ends the current pass after the block being processed, leaving `running` as it is:
    // the pass's clean-up runs, and a device that keeps running starts its next pass at
    // BeforePass. Any thread; cleared at the start of every pass.
    void RequestPassEnd() { passEnd.store(true); }
    // The header check of the assembled frame, logged ("HEAD OK" with "log data heads",
    // "HEAD ERROR ..." with the 16 header bytes); a bad header records status error 17.
    bool CheckHead();

    // Registered at the pipeline's frame decoder; they stay across passes.
    bool AddSignalListener(std::shared_ptr<SignalAnalysis::AcSignalListener> listener,
                           int32_t channel);
    bool AddDcListener(std::shared_ptr<SignalAnalysis::DcSignalListener> listener, int32_t channel);
    bool AddTachoListener(std::shared_ptr<SignalAnalysis::TachoSignalListener> listener,
                          int32_t channel);
    void SetDcProvider(int32_t channel, std::shared_ptr<DcValueHolder> provider);
    void SetTachoProcessor(std::shared_ptr<PulseRateObject> processor);

    // seconds x 10^7 / the block time (samples per block x 10^7 / rate, in integers),
    // truncated; 0 before a set-up.
    uint32_t BlocksForSeconds(double seconds) const;
    // The time stamp of the current multiplexer position (under the device lock).
    void SetPositionTime(r6600::FILETIME time, int32_t value);
    // A new measurement starts: its first block is marked (markFirstSample).
    void ArmFirstBlockMark();
    // Sets both external trigger requests. The manual-trigger request becomes a trigger mark
    // on the first sample of the next data block when the trigger kind is manual
    // (manualTrigger); the retrigger request lets the next reading of run modes 5 and 6
    // start. Both stay pending until consumed. Any thread.
    void RequestRetrigger();
    bool IsRetriggerRequested() const { return retriggerRequest.load(); }
    bool IsManualTriggerRequested() const { return manualTriggerRequest.load(); }

    // --- Queries ---

    SignalSource* GetSource() const { return source.get(); }
    InstrumentModule* GetModule() const { return module; }
    BoardStatus* GetStatus() const { return status; }
    DeviceFramePipeline& GetPipeline() { return pipeline; }
    Watchdog* GetWatchdog() const { return watchdog.get(); }
    bool IsLoopAlive() const { return threadAlive.load(); }
    bool IsRunning() const { return running.load(); }
    bool UsesMultiplexer() const { return usesMultiplexer; }
    // The name of the device's lines in the log: its source's name.
    std::wstring GetName() const;

    // The device's settings of the next passes (the engine clears mayRepeat when it steps
    // through several multiplexer positions).
    std::atomic<bool> mayRepeat{true};
    PipelineOptions pipelineOptions;
    // The module's trigger kind is manual (2 or 5): a manual-trigger request marks a block.
    bool manualTrigger = false;

  protected:
    // --- Hooks of the subclasses (called on the loop thread) ---

    // At the start of every pass.
    virtual void BeforePass() {}
    // After the source's and the pipeline's set-up: sets settleBlocks and settleSeconds.
    virtual void AfterSetup() {}
    // A pass ended with an error recorded in the status; ended: the source's data ended.
    virtual void OnStopped(bool /*ended*/) {}
    // A completed data block is in the pipeline.
    virtual void ProcessCycle() {}
    // A completed settling block is in the pipeline (faded in).
    virtual void ProcessInitBlock() {}
    // After every reading of the source's time stamps.
    virtual void OnTimeStamps() {}
    // Before the data blocks.
    virtual void OnDataStart() {}
    // After the last pass.
    virtual void OnLoopEnd() {}

    // The second half of CreateSignalSource for a source already made: binds it (Init)
    // to the module, keeps a watchdog for the board, initialises the module's board status.
    // False, without a source, when there is none or it refuses the module.
    bool AttachSource(std::unique_ptr<SignalSource> newSource, InstrumentModule* newModule,
                      bool multiplexed);

    std::recursive_mutex lock;
    uint32_t settleBlocks = 0;   // settling blocks of a pass (AfterSetup, then the loop)
    uint32_t settleSeconds = 0;  // waited before the transfer when the source asks for it
    bool usesMultiplexer = false;
    std::unique_ptr<SignalSource> source;
    InstrumentModule* module = nullptr;  // not owned
    BoardStatus* status = nullptr;       // the module's; not owned
    DeviceFramePipeline pipeline;
    int64_t blockTime = 0;  // one block, 100 ns
    // The source's time stamps; startTime is advanced by blockTime after every block and
    // so holds the time of the next one. In the engine build it is instead set to the local
    // wall-clock time (with startBias) before each block goes to its handler.
    r6600::FILETIME startTime = 0;
    int32_t startBias = 0;
    r6600::FILETIME nowTime = 0;
    int32_t nowBias = 0;
    r6600::FILETIME positionTime = 0;  // under lock
    int32_t positionValue = 0;         // under lock

    std::atomic<bool> threadAlive{false};
    std::atomic<bool> running{false};
    std::atomic<bool> restart{false};
    // Set by UserTermination until the next StartMeasLoop: a pass that begins or ends after
    // the request must not arm a repeat (a stop right after the start was otherwise lost).
    std::atomic<bool> terminationRequested{false};
    std::atomic<bool> keepRunning{false};
    std::atomic<bool> draining{false};
    std::atomic<bool> markFirstBlock{false};
    std::atomic<bool> newMeasurement{false};
    std::atomic<bool> transferStarted{false};
    std::atomic<bool> passEnd{false};  // RequestPassEnd
    // External trigger requests (RequestRetrigger). StartMeasLoop clears the first and sets
    // the second, so that the first reading of run modes 5 and 6 needs no request; the data
    // loop consumes the first, the subclass's trigger the second.
    std::atomic<bool> manualTriggerRequest{false};
    std::atomic<bool> retriggerRequest{false};

    const uint8_t* block = nullptr;  // the source's block being assembled
    uint32_t blockRemaining = 0;
    uint8_t expectedCounter = 0;
    bool counterValid = false;

  private:
    enum class PassEnd { Done, Error };
    // What became of the next frame of the block: none left, a bad header (status error
    // 17 recorded), a sensor error that stops the measurement ("stop if icp error"), or
    // decoded.
    enum class FrameStep { None, BadHeader, IcpStop, Decoded };

    void MeasLoop();
    void PositionMultiplexer();
    void RunPass();
    PassEnd PassBody();
    void ComputeSettling();
    bool Connect();
    bool InitLoop();
    void DataProcessing();
    // The marks the loop itself puts on the first sample of a full data block.
    void MarkBlockStart();
    // Before a completed block goes to its handler, and after it: the block time of the
    // engine build (the wall clock), respectively the analyser's (+ one block).
    void StampBlockWithWallClock();
    void AdvanceBlockTime();
    FrameStep NextFrame();
    void InitLoopErrorExit();
    // The notification of a pass that ended with an error recorded in the status.
    void NotifyStopped();
    void RecordException(int32_t code, const std::wstring& text);
    // Sleeps up to `steps` x 100 ms while running; false when running was cleared.
    bool WaitWhileRunning(int32_t steps) const;
    void KickWatchdog();
    void ResetBoard();
    void ReadTimeStamps();

    std::thread thread;
    std::unique_ptr<Watchdog> watchdog;
};

// The board watchdog of a device that measures the board: 60 s without a kick (every block
// request and connection attempt of the loop kicks it) logs "Board Watchdog %d: watchdog
// timeout" and resets the board through the registered board resetter (device_hooks.h).
// It runs only during a pass. Kick, ResetBoard: any thread; Start, Stop, Join: the loop.
class KT7Device::Watchdog : public Thread {
  public:
    static constexpr uint32_t kTimeoutMs = 60000;

    // The resetter is made under the name "Resetator (board %d)"; none without a factory.
    explicit Watchdog(int32_t board, uint32_t timeoutMs = kTimeoutMs);
    ~Watchdog() override;

    void Kick() { kick.Set(); }
    // Resets the board unless it was reset too recently: opens the resetter, sends the
    // reset and waits its hold time (ended early by a stop); when the resetter cannot be
    // opened, only the attempt is recorded. Nothing without a resetter.
    void ResetBoard();

  protected:
    void Run() override;
    void OnStop() override { kick.Set(); }

  private:
    std::mutex resetLock;  // one reset at a time (the loop and the watchdog)
    std::unique_ptr<BoardResetter> resetter;
    platform::AutoResetEvent kick;
    int32_t board;
    uint32_t timeoutMs;
};
