#pragma once
// RevolutionRecordProcessor: the record of the waveform processors of a speed-controlled item
// (time signal, orbit). A record runs from one tacho pulse over R revolutions (the item's
// count clamped to 1 .. 16) up to the pulse that ends the last one, into a ring of L
// samples (the item's data length); a record that outgrows the ring first is dropped
// (hand_over_revolution_sample). A complete record is a reading of one average, at most one
// a cycle. The subclass requests its signal and sets the record up in SetupRun, and writes
// each complete record into its buffer (WriteRecord).
//
// Ring: SampleRingFlagged (one channel) or SampleRingStamped (two). Ownership: the ring and
// the revolution span are owned; the hub's tap is not. Threads: the device's
// measurement-loop thread (see DataProcessor); ProcessBlock takes one step per hub step and
// allocates, logs and waits for nothing.

#include <cstdint>

#include "processors/data_processor.h"
#include "processors/revolution_span.h"
#include "processors/sample_ring.h"

struct SignalTap;

template <typename Ring>
class RevolutionRecordProcessor : public DataProcessor {
  public:
    void ProcessBlock() override;
    void Rearm() override;

    int32_t Revolutions() const { return span_.Revolutions(); }
    uint32_t PulseWaitLimit() const { return span_.PulseWaitLimit(); }

  protected:
    // The record's part of FreeRunData: a ring without capacity, no tap.
    void FreeRecord();
    // The record's part of SetupRun once the tap is requested: a ring of `length` samples
    // (false for no length or no ring), a trigger open in a free-running hub, and the item's
    // revolutions with the pulse-wait limit of a revolution at `rate` samples per second.
    bool SetupRecord(int32_t length, double rate);
    // Under the buffer's lock: the complete record, the ring's first n samples, into the
    // buffer.
    virtual void WriteRecord(int32_t n) = 0;

    Ring ring_;
    const SignalTap* tap_ = nullptr;  // the hub's

  private:
    void CompleteRecord();

    RevolutionSpan span_;
};

extern template class RevolutionRecordProcessor<SampleRingFlagged>;
extern template class RevolutionRecordProcessor<SampleRingStamped>;
