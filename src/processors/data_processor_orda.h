#pragma once
// DataProcessorOrda: the processor of an order analysis (data type 9). The channel is
// resampled on the tacho pulses into blocks of R revolutions (OrderResampler); per block the
// RMS amplitude and the phase against the pulse of the half order (line R / 2, when the item
// asks for it) and of the orders 1 .. H (line R x i, H at most 10) are averaged as vectors
// over the item's averages, moved by the channel's integration kind at each order's
// frequency (r6600::convert_phasor) and stored with the averaged speed in the item's
// DataBufferOrda: slot 0 the half order, slot i order i. With half orders only every second
// tacho pulse may start a block, so that the half order keeps its phase. A duration-limited
// reading averages until the duration ends and keeps the minimum and maximum amplitudes.
//
// Ownership: the resampler and the averagers are owned; the hub's tap is not. Threads: the
// device's measurement-loop thread (see DataProcessor); ProcessBlock allocates, logs and
// waits for nothing.

#include <cstdint>
#include <memory>

#include "dsp/order_resampler.h"
#include "dsp/pulse_rate.h"
#include "dsp/signal_request.h"
#include "dsp/vector_averager.h"
#include "processors/data_processor.h"

struct SignalTap;
namespace SignalAnalysis {
class AvgSpec;
}
namespace r6600 {
class DataBufferOrda;
}

class DataProcessorOrda : public DataProcessor {
  public:
    DataProcessorOrda();
    ~DataProcessorOrda() override;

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

    int32_t Revolutions() const { return revolutions_; }
    int32_t HighestOrder() const { return highestOrder_; }
    const SignalRequest& Request() const { return request_; }

  private:
    void CompleteBlock();

    r6600::DataBufferOrda* ordaBuffer_ = nullptr;  // not owned
    SignalRequest request_;
    const SignalTap* tap_ = nullptr;  // the hub's
    OrderResampler resampler_;
    std::unique_ptr<VectorAverager> lines_;
    std::unique_ptr<SignalAnalysis::AvgSpec> speed_;
    EveryNthCounter divider_;
    int32_t revolutions_ = 1;
    int32_t highestOrder_ = 0;
    bool halfOrders_ = false;
    uint32_t averages_ = 1;
};
