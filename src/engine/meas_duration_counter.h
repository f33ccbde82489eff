#pragma once
// MeasDurationCounter: how long the longest reading of the running measurement has been
// going, for the count-down bar of the measuring screens. One process-wide instance.
//
// The engine resets it once per run, before its devices end their initialisation; each
// device offers its processors; Start fixes the tracked processor; only the device that owns
// that processor updates it, once per cycle. Every field is guarded by the counter's lock
// (the bar reads it on the user-interface thread).
// Units: seconds.

#include <cstdint>
#include <mutex>

class DataProcessor;

class MeasDurationCounter {
  public:
    static MeasDurationCounter& Global();

    // Nothing tracked, shown value 0, started flag and the longest duration cleared.
    void Reset();
    // Tracks the processor (on the device `owner`) when its expected duration is the longest
    // so far and at least minimumSeconds.
    void Offer(const DataProcessor* processor, const void* owner, double minimumSeconds);
    // The tracked processor's figures are taken; the tracking flag follows.
    void Start();
    // A new run of the same set-up: the started flag clears.
    void ClearStarted();
    // Once per cycle of a device; only the owner of the tracked processor changes anything.
    void Update(const void* device);

    int32_t GetShown() const;
    double GetLongest() const;
    bool IsTracking() const;

  private:
    mutable std::mutex lock;
    const DataProcessor* tracked = nullptr;  // not owned
    const void* owner = nullptr;             // the tracked processor's device; not owned
    int32_t shown = 0;
    double longest = 0.0;
    double lastElapsed = 0.0;
    bool started = false;
    bool tracking = false;
};
