#pragma once
// DataProcessorPhaseShift: the amplitude ratio, phase difference and coherence of two
// channels at one frequency (data type 24). It owns two amplitude-and-phase processors that
// keep their phases, one per channel on the two sub-buffers of the item's
// DataBufferPhaseShift; whenever both have finished a reading their amplitudes and phases go
// through a ChannelRatioAverager, the result (the difference wrapped into (-180, 180]) is
// written, and both children start their next reading at once. A reading without a valid
// phase in either child is empty (average count 0, the averager starts again).
//
// Ownership: the children and the averager are owned. Threads: the device's
// measurement-loop thread (see DataProcessor); the children run inside the processor's
// calls.

#include <cstdint>
#include <memory>

#include "dsp/channel_ratio_averager.h"
#include "processors/data_processor.h"
#include "processors/data_processor_aps.h"
#include "processors/sample_drive.h"

class ChannelSpectrumMonitor;
namespace r6600 {
class DataBufferPhaseShift;
}

class DataProcessorPhaseShift : public DataProcessor {
  public:
    DataProcessorPhaseShift();
    ~DataProcessorPhaseShift() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override {}
    // False when a child cannot be initialised on its sub-buffer.
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    // After the run's set-up: both children's pulses follow the tracker's frequency, so that
    // the two phases keep one reference (not owned).
    void SetSpectrumTracker(const ChannelSpectrumMonitor* tracker);

    DataProcessorAps* Child(int32_t i) const { return i == 0 ? first_.get() : second_.get(); }
    const ChannelRatioAverager& Averager() const { return averager_; }

  private:
    r6600::DataBufferPhaseShift* shiftBuffer_ = nullptr;  // not owned
    std::unique_ptr<DataProcessorAps> first_;
    std::unique_ptr<DataProcessorAps> second_;
    ChannelRatioAverager averager_;
    ChildPairDrive childDrive_;
};
