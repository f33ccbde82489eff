#pragma once
// The buffer of a centre line (data type 16): the DC gaps of two probes per record and the
// shaft position (x, y) computed from them and the probes' mounting angles (the angles of the
// record's DC sensor records). Only the gaps are stored; the position is recomputed whenever
// a record is loaded.
//
// Payload: gap 1, gap 2, 16 bytes. Trend: gap 1, gap 2, x, y. Locking as DataBuffer.

#include "storage/data_buffer.h"
#include "storage/probe_angles.h"

namespace r6600 {

class DataBufferGaps : public DataBuffer {
  public:
    DataBufferGaps();

    double gap1;
    double gap2;
    double x;  // centre line
    double y;

    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return 16; }
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    int32_t WritePayload(Stream& stream) override;
    bool ReadPayload(int32_t n) override;
    void OnPayloadLoaded() override;
    int32_t GetTrendColumnCount() const override { return 4; }
    void AppendTrendRow() override;
    void RebuildTrend() override;
    void FillTrendValue(TrendValue& out, const DataRecordIndexEntry& entry) const override;
    void FillTrendValue(TrendValue& out) const override;
    bool IsValueType() const override { return true; }

  private:
    ProbeAngles angles_;
};

}  // namespace r6600
