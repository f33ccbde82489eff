#pragma once
// PairBlockProcessor: what the two-channel block processors share (the full spectrum of a
// probe pair and the frequency response): one hub request for both channels, so that their
// samples stay paired, a pre-trigger history and a block ring of sample pairs with the
// item's overlap, and the step that collects the pairs and hands every full block to the
// type (ComputeBlock). Blocks never wait for a tacho pulse.
//
// Ownership: the rings are owned; the tap is the hub's. Threads: the device's
// measurement-loop thread (see DataProcessor); the steps allocate, log and wait for nothing.

#include <cstdint>

#include "dsp/signal_request.h"
#include "processors/data_processor.h"
#include "processors/revolution_span.h"
#include "processors/sample_ring.h"

struct SignalTap;

class PairBlockProcessor : public DataProcessor {
  public:
    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    // Finished, and the pre-trigger history is complete.
    bool IsFinished() const override { return finished && pretriggerRing_.IsFull(); }
    uint32_t GetProgressCount() const override { return ReadingProgress(mainRing_); }
    const SignalRequest& Request() const { return request_; }

  protected:
    // The pair's request: the item's first channel (and its second, else the first again)
    // at the item's rate with its high-pass, the low-pass f2 and each channel's
    // integration. False without a tap that serves both.
    bool RequestPair(float f2);
    // The trigger (open when free running or for a condition buffer), the pre-trigger
    // history of the percentage p of n and the block ring of n pairs with the item's
    // effective overlap.
    void SetupPairRings(uint32_t n, int32_t p);
    // No rings, no tap.
    void FreePairRun();
    // After a stored block: a finished reading re-arms, otherwise the next block keeps the
    // overlap.
    void EndBlock();
    // The ring holds a full block.
    virtual void ComputeBlock() = 0;

    SignalRequest request_;
    SignalRequest secondRequest_;
    const SignalTap* tap_ = nullptr;  // the hub's
    SampleRing2 pretriggerRing_;
    SampleRing2 mainRing_;
    RevolutionSpan noPulses_;  // blocks do not start on pulses
};
