#pragma once
// The buffer of single overall values (data types 1, 6, 12, 15, 17, 20, 21, 26, 50, 51): one
// double per record, in the unit of the definition. Levels (20, 21) that older versions
// stored in decibels are converted to linear values when they are loaded. Takes an online
// condition, tested on the value. Two spare doubles beside the value are kept for the
// processors' running minimum and maximum.
//
// Payload: the value, 8 bytes. Trend: one column, the value. Locking as DataBuffer.

#include "storage/data_buffer.h"
#include "storage/value_buffer_helpers.h"

namespace r6600 {

class DataBufferStatic : public DataBuffer {
  public:
    DataBufferStatic();

    double value;  // no value until a record holds one
    double spare1;
    double spare2;

    // The running minimum (spare1) and maximum (spare2) of a reading over its averages:
    // widened by x while the current header counts more than one average, else both x.
    void UpdateMinMax(double x) { update_min_max(x, curHeader_->GetAverages(), spare1, spare2); }

    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return 8; }
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    void ResetPayload() override;
    int32_t WritePayload(Stream& stream) override;
    bool ReadPayload(int32_t n) override;
    int32_t GetTrendColumnCount() const override { return 1; }
    void AppendTrendRow() override;
    void RebuildTrend() override;
    bool TakesCondition() const override { return true; }
    bool EvaluateCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) override;
    void FillTrendValue(TrendValue& out, const DataRecordIndexEntry& entry) const override;
    void FillTrendValue(TrendValue& out) const override;
    bool IsValueType() const override { return true; }
    // The value, for the result text of a reading.
    const double* GetMainArray() const override { return &value; }
};

}  // namespace r6600
