#pragma once
// RevolutionSpan: the tacho-pulse rules of the processors whose blocks follow the shaft.
// A speed-controlled record spans R revolutions: it starts on a tacho pulse (the pulse
// sample is its first) and ends with the pulse that completes the R-th revolution (its
// last). A block that must start on a pulse drops the samples before it; when no pulse has
// come for more than the pulse-wait limit (the samples of one revolution at the slowest
// speed), the wait ends with a time-out and starts over.
//
// A plain value owned by one processor and used on its device thread.

#include <cstdint>

struct TapStep;
struct TriggerState;

class RevolutionSpan {
  public:
    enum class Step {
        Skip,      // the sample is not part of the record
        Take,      // the sample belongs to the record
        TakeLast,  // the sample completes the R-th revolution: the record is complete
        NoPulse,   // no pulse within the pulse-wait limit
    };

    // R (at least 1 is the caller's) and the pulse-wait limit; counters at 0.
    void Setup(int32_t revolutions, uint32_t pulseWaitLimit);
    // One sample of a block that must start on a pulse: Take for a pulse, Skip before it,
    // NoPulse when the wait passed the limit.
    Step StartOnPulse(uint8_t pulse);
    // One sample of a speed-controlled record; `started`: the record holds samples. While
    // the trigger waits, the sample that opens it is taken when it carries a pulse.
    Step Next(TriggerState& trigger, const TapStep& step, bool started);
    // The wait for a pulse starts over.
    void ResetWait() { waited_ = 0; }

    int32_t Revolutions() const { return revolutions_; }
    uint32_t PulseWaitLimit() const { return limit_; }

  private:
    int32_t revolutions_ = 1;
    int32_t count_ = 0;
    uint32_t waited_ = 0;
    uint32_t limit_ = 0;
};
