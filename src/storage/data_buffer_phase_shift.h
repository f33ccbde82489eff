#pragma once
// The buffer of a phase shift between two inputs (data type 24): amplitude ratio, phase shift
// in degrees and coherence per record. It owns two amplitude-and-phase buffers (A and B) for
// the two inputs, which the measurement fills and which are reset with it.
//
// Payload: ratio, phase shift, coherence, 24 bytes. Trend: the three values and the Cartesian
// pair ratio x cos(shift), ratio x sin(shift); stored values go into the trend as they are.
// Locking as DataBuffer; the sub-buffers are used under this buffer's lock.

#include "storage/data_buffer.h"
#include "storage/data_buffer_ptr.h"

namespace r6600 {

class DataBufferPhaseShift : public DataBuffer {
  public:
    DataBufferPhaseShift();
    ~DataBufferPhaseShift() override;

    double ratio;
    double shift;  // degrees
    double coherence;

    // Sub-buffer 0 (A) or 1 (B); null for another index.
    DataBuffer* GetSubBuffer(int32_t index) const;
    // The definitions of A and B follow this buffer's: one average in millivolts, the input
    // (A the first, B the second), the fixed frequency or else the speed order, the
    // resolution and the sampling.
    void SyncInner();

    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return 24; }
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    void ResetPayload() override;
    int32_t WritePayload(Stream& stream) override;
    bool ReadPayload(int32_t n) override;
    int32_t GetTrendColumnCount() const override { return 5; }
    void AppendTrendRow() override;
    void RebuildTrend() override;
    void FillTrendValue(TrendValue& out, const DataRecordIndexEntry& entry) const override;
    void FillTrendValue(TrendValue& out) const override;
    bool IsValueType() const override { return true; }

  private:
    DataBufferPtr subA_;
    DataBufferPtr subB_;
};

}  // namespace r6600
