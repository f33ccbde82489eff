#pragma once
// The background capture of the bump test: while a spectrum reading waits for its trigger
// (the hammer blow), the last second of signal before the newest block is kept, so that
// when the trigger fires the block that ended one second earlier can be measured as the
// background and later subtracted from every spectrum.
//
// BackgroundRing holds one channel, BackgroundRing2 the I and Q pair of a zoom; both hold
// R + N samples (R the sampling rate, N the block length) in the DSP layer's aligned
// memory, taken at Init. Push and Arm neither allocate nor wait. Owned by one processor and
// used by its device thread.

#include <cstdint>

#include "platform/dsp/aligned_buffer.h"

class SampleRing;
class SampleRing2;

template <int Columns>
class BackgroundRingOf {
  public:
    // Capacity rate + n; skips the first second (BackgroundRing) or two (BackgroundRing2)
    // of samples. False, with capacity 0, when the memory cannot be had.
    bool Init(uint32_t rate, uint32_t n);
    // While skipping the sample is dropped; else stored, and at the capacity the ring is
    // full and wraps.
    void Push(double x, double y = 0.0);
    // The trigger flag of a sample: false for 0; true when the ring is full; otherwise the
    // capture restarts with 5 seconds skipped, the flag is cleared and the answer is false.
    bool Arm(uint8_t& triggerFlag);
    bool IsFull() const { return full_; }
    bool IsActive() const { return capacity_ > 0; }
    uint32_t Capacity() const { return capacity_; }

  protected:
    platform::AlignedBuffer columns_[Columns];
    uint32_t capacity_ = 0;
    uint32_t position_ = 0;
    uint32_t skip_ = 0;
    uint32_t rate_ = 0;
    bool full_ = false;
};

class BackgroundRing final : public BackgroundRingOf<1> {
  public:
    // The oldest N samples into the ring, which is then full (position at the count copied,
    // wrapped to 0).
    void CopyTo(SampleRing& ring) const;
};

class BackgroundRing2 final : public BackgroundRingOf<2> {
  public:
    void CopyTo(SampleRing2& ring) const;
};
