#pragma once
// DataProcessorCeps: the processor of a cepstrum (data type 22) of one channel. Blocks of the
// channel's filtered signal are collected as the spectrum processors collect them (pre-trigger
// history, overlap between blocks), their magnitude spectra averaged, and the magnitude of
// the cepstrum of the averaged spectrum (CepstrumEngine) is written into the item's
// DataBufferCeps with its smallest and largest value. N = the transform length of the item's
// line count; a reading ends after the item's averages.
//
// Ownership: the engine and the rings are owned; the hub's tap is not. Threads: the device's
// measurement-loop thread (see DataProcessor); ProcessBlock allocates, logs and waits for
// nothing.

#include <cstdint>

#include "dsp/cepstrum_engine.h"
#include "dsp/signal_request.h"
#include "processors/data_processor.h"
#include "processors/revolution_span.h"
#include "processors/sample_ring.h"

struct SignalTap;
namespace r6600 {
class DataBufferCeps;
}

class DataProcessorCeps : public DataProcessor {
  public:
    DataProcessorCeps();
    ~DataProcessorCeps() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override;
    // Finished, and the pre-trigger history is complete.
    bool IsFinished() const override;
    uint32_t GetProgressCount() const override { return ReadingProgress(mainRing_); }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when the item has no usable line count (no block length: nothing could ever be
    // computed) or the hub cannot serve the channel.
    bool SetupRun(const void* arg) override;
    void Rearm() override;

    int32_t BlockLength() const { return engine_.Size(); }
    uint32_t PretriggerCapacity() const { return pretriggerRing_.Capacity(); }

  private:
    void ComputeBlock();

    r6600::DataBufferCeps* cepsBuffer_ = nullptr;  // not owned
    CepstrumEngine engine_;
    SignalRequest request_;
    const SignalTap* tap_ = nullptr;  // the hub's
    SampleRing pretriggerRing_;
    SampleRing mainRing_;
    RevolutionSpan noPulses_;
    uint32_t averages_ = 1;
};
