#pragma once
// DataProcessorUltrasound: an ultrasound reading (data type 27), the level in dB and a second
// overall value. It owns two overall-value processors, one on each sub-buffer of the item's
// DataBufferUltrasound; when both have finished, the first child's value v becomes the level
// 20 log10(v / 0.001) (the missing value when v is missing or not above 0), the second's
// value is stored beside it, the children's status bits (their overloads) are carried into
// the reading, and both children start their next reading at once.
//
// Ownership: the children are owned. Threads: the device's measurement-loop thread (see
// DataProcessor); the children run inside the processor's calls.

#include <cstdint>
#include <memory>

#include "processors/data_processor.h"
#include "processors/data_processor_wideband.h"
#include "processors/sample_drive.h"

namespace r6600 {
class DataBufferUltrasound;
}

class DataProcessorUltrasound : public DataProcessor {
  public:
    DataProcessorUltrasound();
    ~DataProcessorUltrasound() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override {}
    // False when a child cannot be initialised on its sub-buffer.
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 2; }
    void StoreValues() override;

    DataProcessorWideband* Child(int32_t i) const { return i == 0 ? first_.get() : second_.get(); }

  private:
    r6600::DataBufferUltrasound* ultraBuffer_ = nullptr;  // not owned
    std::unique_ptr<DataProcessorWideband> first_;
    std::unique_ptr<DataProcessorWideband> second_;
    ChildPairDrive childDrive_;
};

// The ultrasound level of an overall value v: 20 log10(v / 0.001) dB; the missing value
// for a missing v or one not above 0 (no level of nothing).
double ultrasound_level(double v);
