#pragma once
// The machine groups of the online points: a speed-detection group refines one machine's
// speed from the peaks of its velocity spectra; a treshold group tells whether the machine
// was above its treshold in the latest readings. The engine makes one group per machine id
// (speed detection: per machine id and multiplexer position); the point processors add
// their buffers; the owning device marks the groups stale once per cycle.
//
// Threads: the owning device's measurement-loop thread; each buffer is read under its own
// lock, one at a time. The buffers are borrowed.
// Units: speeds in Hz.

#include <cstdint>
#include <set>

namespace r6600 {
class DataBuffer;
}

namespace SignalAnalysis {

class SpeedDetectionGroup {
  public:
    // alwaysRecompute: every GetSpeed computes (the engine passes false: a result holds until
    // the next Invalidate). engineGroup: made by the engine (not a processor's placeholder).
    SpeedDetectionGroup(intptr_t key, bool alwaysRecompute, bool engineGroup = true);

    void AddBuffer(r6600::DataBuffer* buffer);
    void Invalidate() { fresh = false; }
    intptr_t GetKey() const { return key; }
    bool IsEngineGroup() const { return engineGroup; }
    // Computes when stale, then the speed (0 when none).
    double GetSpeed();
    // Computations done so far.
    int32_t GetComputeCount() const { return computeCount; }

  private:
    void Compute();

    intptr_t key;
    std::set<r6600::DataBuffer*> buffers;
    bool keepAfterCompute;
    bool engineGroup;
    bool fresh = true;
    double speed = 0.0;
    int32_t computeCount = 0;
};

class TresholdGroup {
  public:
    static constexpr int32_t kStatusBelowTreshold = 0x20000;
    static constexpr int32_t kStatusNoReading = 0x2000;
    static constexpr int32_t kStatusNotValid = 0x400000;

    TresholdGroup(intptr_t key, bool alwaysRecompute, bool engineGroup = true);

    // A buffer with treshold level 0 disables the group for good (status 0).
    void AddBuffer(r6600::DataBuffer* buffer);
    void Invalidate() {
        if (!disabled)
            fresh = false;
    }
    intptr_t GetKey() const { return key; }
    bool IsEngineGroup() const { return engineGroup; }
    bool IsDisabled() const { return disabled; }
    // Computes when stale: 0x20000 when every buffer with a treshold has a valid last reading
    // below it; else the answer of the first buffer that decides otherwise (0x2000 no reading,
    // 0x400000 a reading without average or with a blocking status, 0 above its treshold).
    int32_t GetStatus();

  private:
    void Compute();

    intptr_t key;
    std::set<r6600::DataBuffer*> buffers;
    bool keepAfterCompute;
    bool engineGroup;
    bool fresh = true;
    bool disabled = false;
    int32_t status = 0;
};

}  // namespace SignalAnalysis
