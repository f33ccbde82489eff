#pragma once
// The buffer of two-channel orbits (data type 3): the samples of two probes and a flag byte
// per sample; the orbit x and y are recomputed from them and the probes' mounting angles
// whenever a record is loaded. The arrays only grow, as in DataBufferTime.
//
// Payload: n samples of channel 1, n of channel 2 (double), n flags (byte), 17n bytes. The
// range spans both channels and the orbit, invalid values included, so one invalid point
// makes the maximum the largest double. Locking as DataBuffer.

#include <cstdint>
#include <vector>

#include "storage/data_buffer.h"

namespace r6600 {

class DataBufferOrbit : public DataBuffer {
  public:
    DataBufferOrbit();

    uint32_t capacity = 0;
    std::vector<double> channel1;
    std::vector<double> channel2;
    std::vector<double> orbitX;
    std::vector<double> orbitY;
    std::vector<uint8_t> flags;
    double minimum = 0.0;
    double maximum = 0.0;

    void SetLength(int32_t n) override;
    int32_t GetPayloadSize(int32_t n) const override { return 17 * n; }
    // Older layout: n packed (flag, sample) elements of channel 1, then n of channel 2; both
    // carry the sample's flag, which is taken back from channel 1.
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    const double* GetMainArray() const override { return orbitX.data(); }
    // The orbit from the probe angles of AC sensors 0 and 1, and the range.
    void OnPayloadLoaded() override;
    int32_t WritePayload(Stream& stream) override;
    // False (nothing read) when the record's data length does not fit its payload.
    bool ReadPayload(int32_t n) override;
    bool LoadReference(std::wstring_view) override { return true; }
    bool HasValueArray() const override { return true; }
    int32_t GetLength() const override { return GetCurrentDataLength(); }
    bool HasRange() const override { return true; }
    double GetRangeMin() const override { return minimum; }
    double GetRangeMax() const override { return maximum; }
};

}  // namespace r6600
