#pragma once
// DataProcessorAps: the processor of an amplitude and phase (data type 10): the RMS
// amplitude and the phase against the tacho pulse of one order k of the rotation (or of a
// fixed frequency F, on pulses made at F) in one channel. The channel is resampled into
// blocks of R revolutions (OrderResampler); the order's vector is the Goertzel value at
// line round(R x k), averaged as a vector over the item's averages, moved by the channel's
// integration kind at the order's frequency (r6600::convert_phasor) and stored with the
// averaged speed in the item's DataBufferAps; the buffer's min/max tracking sees every
// unaveraged amplitude. The phase is the missing value for an order that is not whole, and
// with a fixed frequency, unless the processor keeps phases (the children of the phase-shift
// and fault-source processors).
//
// A spectrum tracker, when one is handed over after the run's set-up, gives the speed the
// pulses are made at (none while it reports no frequency).
//
// Ownership: the resampler and the averagers are owned; the hub's tap and the tracker are
// not. Threads: the device's measurement-loop thread (see DataProcessor); ProcessBlock
// allocates, logs and waits for nothing.

#include <cstdint>

#include "dsp/order_resampler.h"
#include "dsp/pulse_rate.h"
#include "dsp/signal_request.h"
#include "dsp/spectrum_averager.h"
#include "dsp/vector_averager.h"
#include "processors/data_processor.h"

class ChannelSpectrumMonitor;
struct SignalTap;
namespace r6600 {
class DataBufferAps;
}

class DataProcessorAps : public DataProcessor {
  public:
    explicit DataProcessorAps(bool keepPhase = false);
    ~DataProcessorAps() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override;
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False when the hub cannot serve the request or the resampler cannot be set up.
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    // After SetupRun (which drops it): the pulses follow the tracker's frequency (not
    // owned; null: no speed input).
    void SetSpectrumTracker(const ChannelSpectrumMonitor* tracker);

    int32_t Bin() const { return bin_; }
    double Order() const { return order_; }
    int32_t Revolutions() const { return revolutions_; }
    const SignalRequest& Request() const { return request_; }

  private:
    void CompleteBlock();

    r6600::DataBufferAps* apsBuffer_ = nullptr;  // not owned
    SignalRequest request_;
    const SignalTap* tap_ = nullptr;  // the hub's
    OrderResampler resampler_;
    VectorAverager vector_;
    SpectrumAverager speed_;
    EveryNthCounter counter_;
    bool keepPhase_ = false;
    bool phaseValid_ = false;
    int32_t bin_ = 4;
    double order_ = 1.0;
    int32_t revolutions_ = 4;
    double fixedFrequency_ = 0.0;
};
