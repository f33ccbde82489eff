#pragma once
// The buffer of time waveforms (data types 2, 14 and 47): one sampled array with a flag byte
// per sample, n = the data length of the record. The arrays only grow: SetLength reallocates
// when n exceeds the capacity (the old contents are lost) and otherwise keeps them, so
// nothing is reset between records.
//
// Payload: n samples (double), then n flags (byte), 9n bytes. The range is the smallest and
// largest sample, invalid values included. Locking as DataBuffer.

#include <cstdint>
#include <vector>

#include "storage/data_buffer.h"

namespace r6600 {

class DataBufferTime : public DataBuffer {
  public:
    DataBufferTime();

    uint32_t capacity = 0;
    std::vector<double> samples;
    std::vector<uint8_t> flags;
    double minimum = 0.0;
    double maximum = 0.0;

    void SetLength(int32_t n) override;
    int32_t GetPayloadSize(int32_t n) const override { return 9 * n; }
    // Older layout: n packed elements of the flag byte and the sample.
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    const double* GetMainArray() const override { return samples.data(); }
    void OnPayloadLoaded() override;
    int32_t WritePayload(Stream& stream) override;
    // False (nothing read) when the record's data length does not fit its payload.
    bool ReadPayload(int32_t n) override;
    bool LoadReference(std::wstring_view) override { return true; }
    const double* GetValues() const override { return samples.data(); }
    int32_t GetValueCount() const override { return GetLength(); }
    bool HasValueArray() const override { return true; }
    int32_t GetLength() const override { return GetCurrentDataLength(); }
    bool HasRange() const override { return true; }
    double GetRangeMin() const override { return minimum; }
    double GetRangeMax() const override { return maximum; }

  protected:
    // Reads n samples and n flags at the stream's position.
    bool ReadTimeLayout(Stream& stream, int32_t n);
};

// The smallest and largest of n values into minimum and maximum; unchanged for n = 0.
void waveform_range(const double* values, int32_t n, double& minimum, double& maximum);

}  // namespace r6600
