#pragma once
// MeasEngineValue: the small measuring device of the bump-test screen. It measures one AC
// channel of one module, without the processors of MeasEngine, and keeps three readings of
// it: the peak since the last poll, the current block's and the maximum since the set-up.
// A replayed or simulated source is paced to real time when "rec play speed" is 1; a
// replayed record ends at its end.
//
// The screen makes the engine, initialises it with the global channel number, starts it and
// polls GetPeak from its timer. When the loop has ended, 1000 ms later, the waiter posts
// 0x8008 (wParam 0, lParam 1) to the notify window (run_end_waiter.h). Destroying the engine
// stops its loop and cancels a pending message.
//
// Threads: the owner's thread (the user interface) calls Init, Start, Stop, the queries and
// the destructor; the device thread runs the loop hooks. One lock guards the readings; the
// stopping flag is an atomic.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "acquisition/device/kt7_device.h"
#include "engine/replay_pacer.h"
#include "engine/run_end_waiter.h"
#include "engine/value_reading.h"

class MeasEngineValue : public KT7Device {
  public:
    static constexpr int64_t kEndPauseMs = 1000;

    MeasEngineValue() = default;
    // Cancels the waiter and stops the loop.
    ~MeasEngineValue() override;

    // The window the end of a run is posted to (a UI poster handle; 0 posts nothing).
    void SetNotifyWindow(uint32_t window) { notifyWindow = window; }
    // Makes the source of the module that holds the global channel and sets it to 65536 Hz
    // (a source that is no live input: its own rate) with only that channel enabled. False
    // with "device init error" (no such module, no source) or "Signal source error" (the
    // settings refused) appended to errors.
    bool Init(int32_t globalChannel, std::vector<std::wstring>& errors);
    // Starts the loop and its waiter; false when the loop thread could not start.
    bool Start();
    // Ends the measurement; the readings show 0 until the loop has ended.
    void Stop();
    // The peak since the last call; the peak restarts from the current value.
    ValueReading GetPeak();
    ValueReading GetMaximum();
    int32_t GetChannel() const { return channel; }

  protected:
    void AfterSetup() override;
    void ProcessCycle() override;

  private:
    std::mutex readingsLock;
    int32_t channel = 0;
    int32_t localChannel = 0;
    std::atomic<bool> stopping{false};
    ValueReading peak;     // under readingsLock
    ValueReading current;  // under readingsLock
    ValueReading maximum;  // under readingsLock
    ReplayPacer pacer;
    RunEndWaiter waiter;
    uint32_t notifyWindow = 0;
};
