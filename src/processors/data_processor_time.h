#pragma once
// DataProcessorTime: the processor of a time waveform (data types 2, 7, 14 and 47). It
// records L samples of the channel's filtered signal (plain, Qvmx-reduced or
// envelope-demodulated) with one mark byte per sample, scaled into the item's unit by the
// channel's signed factor, optionally as the running mean of several blocks, into the
// item's DataBufferTime with the minimum and maximum of the stored values. A positive
// trigger percentage keeps that share of L as pre-trigger history, oldest first; with 2 or
// more averages a free-running block starts on a tacho pulse, so that the mean is
// synchronous with the shaft. L = the item's data length.
//
// DataProcessorTimeSpeedControled: the type-2 processor of a speed-controlled item. It
// records from one tacho pulse over R revolutions (the item's count, clamped to 1 .. 16) up
// to the pulse that ends the last one (RevolutionRecordProcessor); a record that outgrows L
// first is dropped.
//
// Ownership: the rings, the averager and the work block are owned; the hub's tap is not.
// Threads: the device's measurement-loop thread (see DataProcessor); ProcessBlock takes one
// sample per hub step and allocates, logs and waits for nothing.

#include <cstdint>
#include <vector>

#include "dsp/signal_request.h"
#include "dsp/spectrum_averager.h"
#include "processors/data_processor.h"
#include "processors/revolution_record_processor.h"
#include "processors/revolution_span.h"
#include "processors/sample_ring.h"

struct SignalTap;
namespace r6600 {
class DataBufferTime;
}

class DataProcessorTime : public DataProcessor {
  public:
    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override;
    // Finished, and the pre-trigger history is complete.
    bool IsFinished() const override { return finished && pretriggerRing_.IsFull(); }
    uint32_t GetProgressCount() const override { return ReadingProgress(mainRing_); }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when the hub cannot serve the request.
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    // Value 0: the RMS of the stored record.
    void StoreValues() override;

    const SignalRequest& Request() const { return request_; }
    uint32_t PulseWaitLimit() const { return pulses_.PulseWaitLimit(); }
    uint32_t PretriggerLength() const { return pretriggerRing_.Capacity(); }

  private:
    void CompleteBlock();

    r6600::DataBufferTime* timeBuffer_ = nullptr;  // not owned
    SignalRequest request_;
    const SignalTap* tap_ = nullptr;  // the hub's
    SpectrumAverager averager_;
    SampleRingFlagged pretriggerRing_;
    SampleRingFlagged mainRing_;
    std::vector<double> block_;
    RevolutionSpan pulses_;
};

class DataProcessorTimeSpeedControled : public RevolutionRecordProcessor<SampleRingFlagged> {
  public:
    void FreeRunData() override;
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when the hub cannot serve the request.
    bool SetupRun(const void* arg) override;
    int GetValueCount() const override { return 1; }
    // Value 0: the RMS of the stored record.
    void StoreValues() override;

  private:
    // The record scaled by the channel's signed factor.
    void WriteRecord(int32_t n) override;

    r6600::DataBufferTime* timeBuffer_ = nullptr;  // not owned
};
