#pragma once
// The buffer of cepstra (data type 22): one array of n values in decibels. The array only
// grows, as in DataBufferTime.
//
// Payload: n values (double), 8n bytes. Locking as DataBuffer.

#include <cstdint>
#include <vector>

#include "storage/data_buffer.h"

namespace r6600 {

class DataBufferCeps : public DataBuffer {
  public:
    DataBufferCeps();

    uint32_t capacity = 0;
    std::vector<double> values;
    double minimum = 0.0;
    double maximum = 0.0;

    void SetLength(int32_t n) override;
    int32_t GetPayloadSize(int32_t n) const override { return 8 * n; }
    // Older layout: the n values.
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    const double* GetMainArray() const override { return values.data(); }
    void OnPayloadLoaded() override;
    int32_t WritePayload(Stream& stream) override;
    // False (nothing read) when the record's data length does not fit its payload.
    bool ReadPayload(int32_t n) override;
    bool LoadReference(std::wstring_view) override { return true; }
    const double* GetValues() const override { return values.data(); }
    int32_t GetValueCount() const override { return GetLength(); }
    bool HasValueArray() const override { return true; }
    int32_t GetLength() const override { return GetCurrentDataLength(); }
};

}  // namespace r6600
