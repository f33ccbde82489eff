#pragma once
// The buffer of a binary input (data type 18): one state byte per record, any non-zero byte
// meaning on. Takes an online condition, tested on the state. No trend columns.
//
// Payload: the state, 1 byte. Locking as DataBuffer.

#include <cstdint>

#include "storage/data_buffer.h"

namespace r6600 {

class DataBufferBinary : public DataBuffer {
  public:
    DataBufferBinary();

    uint8_t state = 0;

    bool IsBinary() const override { return true; }
    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return 1; }
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    void ResetPayload() override { state = 0; }
    int32_t WritePayload(Stream& stream) override;
    bool ReadPayload(int32_t n) override;
    bool TakesCondition() const override { return true; }
    bool EvaluateCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) override;
    void FillTrendValue(TrendValue& out, const DataRecordIndexEntry& entry) const override;
    void FillTrendValue(TrendValue& out) const override;
};

}  // namespace r6600
