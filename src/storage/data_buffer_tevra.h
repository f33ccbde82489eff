#pragma once
// The buffer of the fault-source expert (data type 23): the expert's 79-byte result record
// per record, plus four owned sub-buffers for the partial results that the expert's processor
// fills and the graphs show: 0 the velocity overall value (mm/s), 1 the acceleration overall
// value (g), 2 the velocity spectrum (mm/s), 3 the amplitude and phase (mm/s). The sub-buffers
// keep no data files; their flags are handled by the processor through them.
//
// Payload: the result record, 79 bytes. Locking as DataBuffer; the sub-buffers are used under
// this buffer's lock.

#include <cstdint>
#include <vector>

#include "storage/data_buffer_ptr.h"
#include "storage/data_buffer_tevra_val.h"

namespace r6600 {

class DataBufferTevra : public DataBufferTevraVal {
  public:
    static constexpr int32_t kSubBufferCount = 4;

    DataBufferTevra();

    // Sub-buffer 0 to 3; null for another index.
    DataBuffer* GetSubBuffer(int32_t index) const { return sub_.Get(index); }
    // The sub-buffers follow the expert's definition: the input of all four, the lower
    // frequencies of the velocity (0, 2) and acceleration (1) measurements, and a new live
    // trend store (32 rows, capacity 64, reset by status) for the amplitude and phase.
    void SyncSubBuffers();

    int32_t GetPayloadSize(int32_t) const override { return ExpertResult::kSize; }
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    // The empty result; each sub-buffer reset as the base resets a buffer, its reading value 0.
    void ResetPayload() override;
    int32_t WritePayload(Stream& stream) override;
    // False for a record whose payload does not lie within the file or cannot be read; true
    // without change when the payload position cannot be reached.
    bool ReadPayload(int32_t n) override;
    // g for 0, mm/s for every other value.
    const Unit* GetUnit(int32_t which) const override;
    // Interleaved (real, imaginary) pairs: the first real part followed by the first
    // imaginary part up to the length of the band list (a missing imaginary part counts 0);
    // empty for an empty list.
    std::vector<double> ExpandToBands(const std::vector<double>& values) const override;
    // From the velocity spectrum's definition.
    double GetAcquisitionTime() const override;
    double GetDurationForAverages(int32_t mode) const override;
    double GetAverageStepTime(int32_t mode) const override;

  private:
    SubBuffers<kSubBufferCount> sub_;
};

}  // namespace r6600
