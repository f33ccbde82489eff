#pragma once
// ReplayPacer: keeps a replayed or simulated source in real time. The device calls Pace once
// per processed block; Pace waits until one block's duration has passed since the previous
// block. Elapsed time is measured on the 64-bit monotonic clock of the platform layer, so a
// wrap of the 32-bit tick count never makes a wait last for ever; sleeps go through the same
// clock (a manual clock in tests moves on at once).
//
// Threads: Start and Pace on the device's loop thread; the lock is held for a whole Pace.
// The pacer keeps no pause state: after a pause the next Pace finds its interval passed.

#include <atomic>
#include <cstdint>
#include <mutex>

class SignalSource;

class ReplayPacer {
  public:
    static constexpr int64_t kSleepStepMs = 10;

    // interval_ms := samples per block x 10^7 / rate / 10^4 (integer, truncating); the last
    // tick becomes now. A rate of 0 gives an interval of 0.
    void Start(int32_t samplesPerBlock, int32_t sampleRate, bool enabled);
    // Nothing when disabled; else sleeps in 10 ms steps until interval_ms has passed since
    // the last tick, which then becomes now.
    void Pace();

    bool IsEnabled() const { return enabled.load(); }
    int64_t GetIntervalMs() const { return interval_ms; }

    // interval in ms of a block: samples x 10^7 / rate / 10^4 on 64-bit integers.
    static int64_t BlockIntervalMs(int32_t samplesPerBlock, int32_t sampleRate);

  private:
    std::mutex lock;
    std::atomic<bool> enabled{false};
    int64_t last_ms = 0;
    int64_t interval_ms = 0;
};

// Whether a device's pacer runs: the source is no live input and "rec play speed" is 1.
bool paces_in_real_time(const SignalSource& source);
