#pragma once
// OnlineBoard: the driver of one online I/O board on a serial port. It holds the board's
// serial device, its current loops and relays and the binary-input processors its inputs
// feed, and runs one worker (WorkerLoop) that polls the inputs about once a second
// ("TBI;"), drives loops and relays from the measured values, and lets the board's system
// relay fall ("WDT:7d00;") while an acquisition module reports an error. The engine of the
// online unit creates and owns the boards (engine::OnlineBoard is what it calls). Commands
// are ";"-terminated ASCII built in the "C" locale; answers are at most 15 characters.
//
// The board's state record (OnlineBoardState, online/unit_state.h) shows per relay, loop and
// binary input the communication state of its last exchange; in the engine build the worker
// publishes it in the segment "R5100_ONLINE_BOARD" (boards 0 and 1; "R5100_ONLINE_BOARD_2"
// for board 2) every pass, and closes the segment when it ends.
//
// Settings (section "ONLINE BOARD" or "ONLINE BOARD 2" of "KT7.cfg"): "port", "baud"
// (PortSettings), "wdt" (decimal), "keep vals" and "turn off when icp error" (flags).
//
// Threads: configuration, AddLoops, AddRelays, AddBinaryInput, BindMeasurement and
// EndInitialisation run on the engine's thread before the worker starts; the worker runs at
// nice +5. Keep running, running, system relay off and first reading are atomics; the clock
// is guarded by the time lock, the state record and the whole exchange of a pass by the
// state lock (both recursive), which the engine also takes (LockState). Every wait is in
// 100 ms steps of the platform clock and ends when keep running is cleared.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/device/serial_com.h"
#include "instrument/port_settings.h"
#include "core/filetime.h"
#include "engine/engine_hooks.h"
#include "online/online_binary_inputs.h"
#include "online/online_loop.h"
#include "online/online_relay.h"
#include "online/unit_state.h"

class BoardStatus;

struct OnlineBoardIoSettings {
    int32_t wdt = 10000;  // the board's watchdog time, ms
    bool keepVals = false;
    bool turnOffWhenICPError = true;

    // "wdt=%d, keepVals=%d, turnOffWhenICPError=%d".
    std::wstring Describe() const;
    // The three keys of the section ("wdt", "keep vals", "turn off when icp error"); a
    // missing key keeps the current value.
    void Read(const std::wstring& settingsFile, const std::wstring& section);
};

class OnlineBoard final : public engine::OnlineBoard {
  public:
    static constexpr int32_t kMaxLoops = 128;
    static constexpr int32_t kMaxRelays = 128;
    static constexpr int32_t kStepMs = 100;
    static constexpr int32_t kPollPauseMs = 1000;
    static constexpr int32_t kReconnectSteps = 20;
    static constexpr int kWorkerNice = 5;
    static constexpr wchar_t kBaseName[] = L"R5100_ONLINE_BOARD";

    // inputs: the processors of the binary-input measurements (owned); without them the
    // board refuses binary inputs.
    explicit OnlineBoard(std::unique_ptr<OnlineBinaryInputs> inputs = nullptr);
    // Stops and joins the worker.
    ~OnlineBoard() override;
    OnlineBoard(const OnlineBoard&) = delete;
    OnlineBoard& operator=(const OnlineBoard&) = delete;

    // index 0 for a single board, 1 or 2 for two. Names the board ("R5100_ONLINE_BOARD",
    // "R5100_ONLINE_BOARD_<index>") and its serial device ("%s (COM%d)"), logs both
    // settings, empties processors, relays and loops and clears the state record. True when
    // a port is set (0 or more).
    bool Configure(int32_t index, const PortSettings& port, const OnlineBoardIoSettings& io);
    // The three I/O keys of the section over the current values (OnlineBoardIoSettings::Read).
    void ReadIoSettings(const std::wstring& settingsFile, const std::wstring& section);
    bool WriteIoSettings(const std::wstring& settingsFile, const std::wstring& section) const;

    // --- What the engine calls (engine::OnlineBoard) ---

    // Sets the loop count of the state to the number of records; more than 128 are refused
    // as a whole ("%s error: could not add %d loops", count 0); a record whose index is
    // negative, not below the count or taken, or whose range gives no finite scale, is
    // skipped with "%s error: could not add loop (loop_index = %d)".
    bool AddLoops(const std::vector<std::shared_ptr<const r6600::LoopRecord>>& loops,
                  Logger* loopsLog) override;
    // The same for relays ("could not add %d relays", "could not add relay (relay_index =
    // %d)").
    bool AddRelays(const std::vector<r6600::RelayRecord>& relays) override;
    bool AddBinaryInput(r6600::DataBuffer* buffer, int32_t& resultCode,
                        std::vector<std::wstring>& errors) override;
    void BindMeasurement(r6600::DataBuffer* buffer) override;
    // Drops relays without conditions and loops that are disabled or unbound, creates the
    // processors' cells, publishes one binary-input entry and sets first reading.
    void EndInitialisation(OnlineInterface* online,
                           std::shared_ptr<const ProcessorInitConditions> conditions) override;
    void SetClock(uint64_t time, int32_t bias) override;
    bool StartWorker() override;
    bool IsWorkerRunning() const override { return running.load(); }
    void MarkFirstReading() override { firstReading.store(true); }
    void RequestStop() override { keepRunning.store(false); }
    void LockState() override { stateLock.lock(); }
    void UnlockState() override { stateLock.unlock(); }
    void StopWorker() override;

    // --- Single steps (the worker's, also for a caller without a worker) ---

    // Reserves the port and initialises the board with keep values; true when both succeed.
    bool Open(bool log, bool logOpenErrors);
    // "WDT:0;" when the system relay is on and values are kept, then gives the port back.
    void Close();
    // "WDT:0;" when the system relay is on and the flag is set.
    void DisableWatchdog(bool flag);
    // One "TBI;" exchange: on a readable "BIN:" answer a reset request resets the relays,
    // the interval trigger is ticked when enabled, the bits (board 2's shifted by 4) go to
    // the binary-input processors and first reading is cleared; any other answer is
    // unexpected and the port is given back. Out: the entry published for it.
    void ReadInputs(r6600::BinaryInputState& out);
    void UpdateLoops();
    void UpdateRelays();
    // Sleeps ms / 100 steps of 100 ms while keep running is set; false when it was cleared.
    bool SleepWhileRunning(int32_t ms);

    // --- Readers ---

    const std::wstring& GetName() const { return name; }
    const SerialComUser& GetSerial() const { return serial; }
    int32_t GetIndex() const { return index; }
    const OnlineBoardIoSettings& GetIoSettings() const { return io; }
    bool IsSystemRelayOff() const { return systemRelayOff.load(); }
    // A copy taken under the state lock.
    r6600::OnlineBoardState GetState() const;
    const OnlineRelayList& GetRelays() const { return relays; }
    const OnlineLoopList& GetLoops() const { return loops; }

  private:
    void WorkerLoop();
    // "INIT;" unless values are kept, "RDY;", "WDT:%X;" (logged); false at the first
    // failed exchange.
    bool InitBoard(bool keepValues);
    // All modules without error (and without ICP error when that turns the relay off).
    bool ModulesFine(const std::vector<const BoardStatus*>& modules) const;
    // The exchange of a pass under the state lock: inputs, relays, loops; the block to
    // publish (empty when it cannot be encoded).
    void Exchange(std::vector<uint8_t>& block);
    // The encoded state record, copied under the state lock.
    void CopyBlock(std::vector<uint8_t>& block) const;
    bool SendLogged(const std::string& command);

    int32_t index = 0;
    std::wstring name = kBaseName;
    SerialComUser serial;
    OnlineBoardIoSettings io;
    std::unique_ptr<OnlineBinaryInputs> inputs;  // owned; may be null
    OnlineRelayList relays;
    OnlineLoopList loops;
    std::atomic<bool> systemRelayOff{false};
    std::atomic<bool> keepRunning{true};
    std::atomic<bool> running{false};
    std::atomic<bool> firstReading{false};
    std::thread worker;
    mutable std::recursive_mutex timeLock;
    r6600::FILETIME clockTime = 0;
    int32_t clockBias = 0;
    mutable std::recursive_mutex stateLock;
    r6600::OnlineBoardState state;
};
