#pragma once
// DataProcessorGaps: the processor of a shaft centre line (data type 16). Once per device
// cycle it takes the DC gap values of two proximity probes, converts each into the item's
// unit, averages them as running means over the item's averages and turns the averaged pair
// into the shaft's position x, y from the probes' mounting angles (the angles of the
// buffer's two DC sensor records, r6600::centre_line, so a live reading and a reloaded one
// agree). Probes that cannot locate the shaft give a position that holds no value.
//
// Ownership: the averagers are owned; the DC values and the module's DC record are the hub's.
// Threads: the device's measurement-loop thread (see DataProcessor); ProcessBlock acts once
// per cycle and allocates, logs and waits for nothing.

#include <cstdint>

#include "dsp/spectrum_averager.h"
#include "processors/data_processor.h"
#include "storage/probe_angles.h"

struct DcValueRecord;
namespace r6600 {
class DataBufferGaps;
}

class DataProcessorGaps : public DataProcessor {
  public:
    DataProcessorGaps();
    ~DataProcessorGaps() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override;
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False without two DC channels the hub can serve.
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

  private:
    r6600::DataBufferGaps* gapsBuffer_ = nullptr;  // not owned
    r6600::ProbeAngles angles_;
    SpectrumAverager average1_;
    SpectrumAverager average2_;
    const double* value1_ = nullptr;         // the hub's
    const double* value2_ = nullptr;         // the hub's
    const DcValueRecord* record_ = nullptr;  // the hub's
};
