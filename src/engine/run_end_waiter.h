#pragma once
// RunEndWaiter: the waiter thread of a small engine (MeasEngineStethoscope, MeasEngineValue).
// It waits until the engine's measurement loop has ended, pauses when asked to, and posts the
// measurement-stopped message 0x8008 (wParam 0, lParam 1) through the UI poster to the window
// it was given: the main window, which hands it on to the current screen.
//
// The engine starts it after every start of its loop, and cancels it before the next start
// and in its destructor: Cancel ends the wait and the pause at once and nothing is posted,
// so a message never follows the engine's destruction or belongs to a run replaced by a new
// one.
//
// Threads: Start and Cancel on the engine owner's thread; the waiter polls the loop every
// 10 ms of real time and pauses in 10 ms steps of the platform clock (a test's manual clock
// decides the pause).

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class RunEndWaiter {
  public:
    static constexpr uint32_t kMeasurementStoppedMessage = 0x8008;
    static constexpr int64_t kStepMs = 10;

    RunEndWaiter() = default;
    ~RunEndWaiter() { Cancel(); }
    RunEndWaiter(const RunEndWaiter&) = delete;
    RunEndWaiter& operator=(const RunEndWaiter&) = delete;

    // Cancels an earlier waiter, then starts one that waits while loopAlive answers true,
    // pauses pauseMs and posts to the window. False when the thread cannot start.
    bool Start(std::function<bool()> loopAlive, uint32_t window, int64_t pauseMs);
    // Nothing will be posted; the waiter ends and is joined.
    void Cancel();

  private:
    void Run(const std::function<bool()>& loopAlive, uint32_t window, int64_t pauseMs);

    std::thread thread;
    std::atomic<bool> cancelled{false};
};
