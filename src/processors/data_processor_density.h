#pragma once
// DataProcessorDensity: the processor of an amplitude density (data type 34), a wrapper
// around an inner measurement. It runs the processor of the inner type (made by the
// processor factory, or by the maker it is given) on the wrapper buffer's inner buffer, and
// every time that processor finishes a reading it sorts the inner value into a logarithmic
// histogram (r6600::DensityIntervals: interval R, B bands per interval). The wrapper's
// reading lasts the item's duration; each value stores the histogram so far, and at the end
// the histogram can be written as "density<item>.csv" into the data directory ("log
// density"), whole or not at all. An inner reading that ends with a status (an overload)
// ends the wrapper's reading with that status.
//
// Ownership: the inner processor and the histogram are owned; the inner buffer is the
// wrapper buffer's. Threads: the device's measurement-loop thread (see DataProcessor); the
// inner processor runs inside this processor's calls.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/density_intervals.h"
#include "processors/data_processor.h"

namespace r6600 {
class DataBufferDensity;
}

class DataProcessorDensity : public DataProcessor {
  public:
    // The maker of the inner processor from the inner buffer, not yet initialised.
    using InnerMaker = std::function<std::unique_ptr<DataProcessor>(r6600::DataBuffer* inner)>;

    // The inner processor from the processor factory (processor_factory.h).
    DataProcessorDensity();
    // The inner processor from `makeInner` (a test's scripted inner measurement).
    explicit DataProcessorDensity(InnerMaker makeInner);
    ~DataProcessorDensity() override;

    void ProcessBlock() final;
    // The inner processor's quiet samples, up to the step that takes its done reading.
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override {}
    bool CanEnd() const override;
    bool IsIdle() const override;
    const DataProcessor* GetProgressSource() const override;
    // False without an inner buffer, without a processor for the inner type, or when that
    // processor cannot be initialised (its code and texts are the answer's).
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    bool SetupRun(const void* arg) override;
    void Rearm() override;

    const r6600::DensityIntervals& Counts() const { return counts_; }
    const DataProcessor* Inner() const { return inner_.get(); }

  private:
    void TakeInnerValue();
    void WriteText();

    InnerMaker makeInner_;                               // empty: the processor factory
    r6600::DataBufferDensity* densityBuffer_ = nullptr;  // not owned
    r6600::DensityIntervals counts_;
    std::unique_ptr<DataProcessor> inner_;
    bool valueTaken_ = false;
    std::unique_ptr<r6600::DensityBinner> binner_;  // over counts_
};
