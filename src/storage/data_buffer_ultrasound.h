#pragma once
// The buffer of an ultrasound measurement (data type 27): the level in decibels and the crest
// factor per record. It owns two overall-value buffers (A and B) that the measurement fills:
// both measure the one input, A with the true zero-to-peak detection and B with the crest
// factor; they are reset with it.
//
// Payload: level, crest factor, 16 bytes. Trend: level and crest factor as stored. Locking as
// DataBuffer; the sub-buffers are used under this buffer's lock.

#include "storage/data_buffer.h"
#include "storage/data_buffer_ptr.h"

namespace r6600 {

class DataBufferUltrasound : public DataBuffer {
  public:
    DataBufferUltrasound();
    ~DataBufferUltrasound() override;

    double level;  // dB
    double crest;

    // Sub-buffer 0 (A) or 1 (B); null for another index.
    DataBuffer* GetSubBuffer(int32_t index) const;

    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return 16; }
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    void ResetPayload() override;
    int32_t WritePayload(Stream& stream) override;
    bool ReadPayload(int32_t n) override;
    int32_t GetTrendColumnCount() const override { return 2; }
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
