#pragma once
// DataProcessorFOrbit: the processor of a filtered orbit (data type 28): the orbit of a shaft
// rebuilt from the order components of two channels. Two order-analysis processors
// (DataProcessorOrda) run on stand-alone buffers, one per channel, with the item's orders,
// unit and averaging; whenever both have a new record their amplitudes and phases (slot 0
// the half order, slot i order i) are copied into the item's DataBufferFOrbit with the
// larger of their largest amplitudes, and the record is updated in place.
//
// Ownership: the two child buffers and processors are owned. Threads: the device's
// measurement-loop thread. Combine holds this buffer's lock throughout and takes each child
// buffer's lock inside it, X first, never both at once.

#include <cstdint>

#include "processors/data_processor_compound.h"
#include "processors/data_processor_orda.h"
#include "storage/data_buffer_ptr.h"

namespace r6600 {
class DataBufferFOrbit;
}

class DataProcessorFOrbit : public DataProcessorCompound {
  public:
    DataProcessorFOrbit();
    ~DataProcessorFOrbit() override;

    void FreeRunData() override {}
    // False when a child cannot be initialised (its code and texts are the answer's).
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    // Value 0: the Euclidean norms of the X and of the Y amplitudes over slots 0 .. n with the
    // half order, else 1 .. n.
    void StoreValues() override;
    void Combine() override;

    const DataProcessorOrda& ChildX() const { return orderX_; }
    const DataProcessorOrda& ChildY() const { return orderY_; }

  private:
    r6600::DataBufferFOrbit* forbitBuffer_ = nullptr;  // not owned
    r6600::DataBufferPtr bufferX_;
    r6600::DataBufferPtr bufferY_;
    DataProcessorOrda orderX_;
    DataProcessorOrda orderY_;
    bool halfOrders_ = false;
    uint8_t highestOrder_ = 10;
};
