#pragma once
// The live state of one module's measuring board, as the measurement loop, the signal
// source and the frame decoder see it: the first error with its detail, the ICP, AC-overload
// and DC-overload state of each input, whether the data come in real time, whether the board
// waits for a trigger (set once a wait lasts beyond its hold time), the engine's indications
// (waiting for a retrigger with the time to it, speed outside the run-up window, background
// averaging) and the progress of the running measurement. The engine's status
// display polls it from the user-interface timer. Every change is written to ProgramLog;
// the engine build of the online unit attaches a shared-memory segment into which the
// 33-byte summary is published after every error report and good-state confirmation, for
// the online server:
//
//   0 int32 size 33 | 4 FILETIME local time of the publication | 12 int32 error code (0 none,
//   else the first error's) | 16 uint8[4] ICP error per input | 20 int32 flags (bit 0 the
//   board waits for a trigger) | 24 uint8[4] AC overload | 28 uint8[4] DC overload |
//   32 uint8 non-real-time                                              (little-endian)
//
// Threads: the device thread, the source's reader thread and the user-interface timer use
// the same record. Error, board-flag and progress changes take the lock; the per-input
// flags, the changed flag and the end-of-data mark are atomics written without it (by the
// frame decoder and the source). A publication copies the summary under the lock and
// writes the copy outside it; one publication at a time reaches the segment.
//
// Each module's record is attached to it on first use (board_status) on the
// user-interface thread, before its device runs; the module owns it.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "instrument/instrument.h"
#include "instrument/module_board_status.h"
#include "core/filetime.h"

class SharedMemorySegment;

class BoardStatus : public ModuleBoardStatus {
  public:
    static constexpr int32_t kSummarySize = 33;
    static constexpr int32_t kInputs = 4;

    // The values of the progress state.
    enum Progress : int32_t {
        kPassStart = 0,  // a measurement pass is starting
        kTimed = 1,      // measuring; the remaining time counts down
        kIdle = 2,
        kWaiting = 3,   // the wait value counts
        kFinished = 4,  // ended by the user
        kStopped = 5,   // the device finishes its readings, then stops (shown as finishing)
    };

    // Empty name, no segment, a cleared summary, not initialised.
    BoardStatus();
    // Ends the publication (EndPublication).
    ~BoardStatus() override;
    BoardStatus(const BoardStatus&) = delete;
    BoardStatus& operator=(const BoardStatus&) = delete;

    // The device's set-up with its module number: name "Board_%d", an attached segment
    // unmapped, marked closed and freed, then everything cleared (idle, no error, no
    // flags) and the record initialised. The engine build (is_engine_build) then attaches
    // the card's segment "R5100_CARD<number>" (created with kSummarySize) and publishes the
    // cleared summary.
    void Init(int32_t boardNumber);
    // Everything cleared before a start (the number and the segment stay); not initialised.
    void Reset() override;
    // The engine build publishes the summary into the segment (owned from now on).
    void AttachSegment(std::unique_ptr<SharedMemorySegment> segment);
    // The attached segment, if any, unmapped, marked closed (its names removed, so a clean
    // end of the engine leaves none behind) and freed; nothing is published afterwards
    // until the next Init.
    void EndPublication();

    // --- Errors (published) ---

    // Only while there is no error: the code with its detail and text becomes the error,
    // logged as "%s: error (%d)". Later errors are ignored until ClearError.
    void SetError(int32_t code, uint8_t detail, const std::wstring& text);
    // The good state confirmed (every processed block): logs "%s: ok" when there was an
    // error, clears it, and publishes the state in both cases.
    void ClearError();

    // --- Per-input flags (input 0 to 3; others ignored) ---

    void SetIcpError(uint32_t input, bool on);    // "%s: icp err %d" / "%s: icp ok %d"
    void SetAcOverload(uint32_t input, bool on);  // "%s: overload ac %d" / "... ok %d"
    void SetDcOverload(uint32_t input, bool on);  // "%s: overload dc %d" / "... ok %d"

    // --- Board flags ---

    void SetNonRealTime(bool on);  // "%s: error nonRT" / "%s: RT"
    void SetWaitingForTrigger(bool on);
    void SetTriggerInfoShown(bool on);
    void SetCycleFlag(bool on);
    void SetPendingFlag(bool on);
    // The flag; while on, a changed pair of values is stored too.
    void SetConditionInfo(bool on, int32_t first, int32_t second);
    // Stored without marking a change.
    void SetCounter(int32_t value);
    // The device holds its next reading until a retrigger (run modes 2 to 7); while on, the
    // remaining time to the next interval trigger (100 ns, 0 outside the timed modes) is the
    // progress time value the status display shows.
    void SetWaiting(bool on, int64_t remaining);
    // The speed lies outside the run-up window, so no reading may start.
    void SetOutOfWindow(bool on);
    // A processor still captures the background of a negative averaging.
    void SetAveraging(bool on);

    // --- Progress (remaining time in 100 ns) ---

    void StartTimed(int64_t remaining);
    // Counts the remaining time down, unless the user has ended the measurement.
    void Elapse(int64_t delta);
    // The first wait of a row keeps its amount as the start; later ones never exceed it.
    void Wait(uint32_t amount);
    void SetIdle();  // not after the user ended the measurement
    void SetFinished();
    void SetStopped();
    void MarkPassStart();

    // --- End of data (the source's data ended without an error) ---

    void SetEndOfDataMark() { endOfDataMark.store(true, std::memory_order_release); }
    bool IsEndOfData() const { return endOfDataMark.load(std::memory_order_acquire); }

    // --- Readers ---

    // What the status display of a run shows, read in one step.
    struct View {
        bool changed = false;  // something changed since the last TakeView or TakeChanged
        int32_t progress = kIdle;
        uint32_t waitValue = 0;
        uint32_t waitStart = 0;
        int64_t remainingTime = 0;
        int32_t errorCode = 0;
        uint8_t errorDetail = 0;  // 1: the error is reported at the end of the run
        bool icpError = false;
        bool nonRealTime = false;
        bool waitingForTrigger = false;
        bool waitingForRetrigger = false;
        bool outOfWindow = false;
        bool averaging = false;
        bool endOfData = false;
        bool initialised = false;  // a device set the record up for this run
        int32_t counter = 0;
    };
    // The view under the lock, with the changed flag read and cleared in the same step.
    View TakeView();
    // True, clearing it, when something changed since the last call.
    bool TakeChanged();
    void GetProgress(int32_t& state, uint32_t& waitValue, uint32_t& waitStart,
                     int64_t& remainingTime) const;
    bool HasIcpError() const;
    int32_t GetErrorCode() const;
    uint8_t GetErrorDetail() const;
    std::wstring GetErrorText() const;
    const std::wstring& GetName() const { return name; }
    bool IsInitialised() const;
    bool IsPassStarted() const;
    bool IsWaitingForTrigger() const;
    bool IsNonRealTime() const;
    int32_t GetCounter() const;
    bool GetConditionInfo(int32_t& first, int32_t& second) const;
    bool IsWaitingForRetrigger() const;
    bool IsOutOfWindow() const;
    bool IsAveraging() const;
    // The summary bytes as they would be published now (time stamp of the last one).
    std::array<uint8_t, kSummarySize> GetSummary() const;

  private:
    // The state of a cleared record (the lock is held).
    void ClearLocked();
    void SetInputFlag(std::array<std::atomic<uint8_t>, kInputs>& flags, uint32_t input, bool on,
                      const wchar_t* onFormat, const wchar_t* offFormat);
    std::array<uint8_t, kSummarySize> SummaryLocked() const;
    // Stamps the time and writes the summary into the segment (after the lock was released).
    void Publish();

    std::wstring name;
    uint8_t errorDetail = 0;
    std::wstring errorText;
    std::atomic<bool> changed{false};
    mutable std::mutex lock;
    std::mutex publishLock;                        // one publication at a time
    std::unique_ptr<SharedMemorySegment> segment;  // owned; null = nothing published
    int32_t boardNumber = 0;
    bool initialised = false;
    bool passStarted = false;

    // The summary's fields.
    r6600::FILETIME publishedTime = 0;
    int32_t errorCode = 0;
    std::array<std::atomic<uint8_t>, kInputs> icpError{};
    int32_t flags = 0;
    std::array<std::atomic<uint8_t>, kInputs> acOverload{};
    std::array<std::atomic<uint8_t>, kInputs> dcOverload{};
    uint8_t nonRealTime = 0;

    bool triggerInfoShown = false;
    bool conditionInfoShown = false;
    bool cycleFlag = false;
    bool pendingFlag = false;
    bool waitingForRetrigger = false;
    bool outOfWindow = false;
    bool averaging = false;
    std::atomic<bool> endOfDataMark{false};
    int32_t counter = 0;
    int32_t progressState = kIdle;
    uint32_t waitValue = 0;
    uint32_t waitStart = 0;
    int64_t remainingTime = 0;
    int32_t conditionFirst = 0;
    int32_t conditionSecond = 0;
};

// The board status of the module, attached to it on first use.
BoardStatus& board_status(InstrumentModule& module);
