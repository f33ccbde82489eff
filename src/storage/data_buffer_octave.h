#pragma once
// The buffer of octave and fractional-octave band spectra (data type 19): three overall
// values followed by n band values, n = the data length of the record. All 3 + n values sit
// in one block that only grows (SetLength reallocates it when n exceeds the capacity, and the
// old contents are lost). The base's first-element offset is 3, so the generic array access
// and the text import see the bands only.
//
// Payload: the three overall values, then the n bands, 8n + 24 bytes. Records of older
// versions stored decibels (header int32 at byte 127 = 0); every one of their 3 + n values is
// converted to 10^(v/20) x the 0 dB reference of the record's unit when loaded.
//
// Two view fields of the graphs are kept and copied with the view state. Locking as
// DataBuffer.

#include <cstdint>
#include <vector>

#include "storage/data_buffer.h"

namespace r6600 {

class DataBufferOctave : public DataBuffer {
  public:
    static constexpr int32_t kLeadingValues = 3;

    DataBufferOctave();

    int32_t capacity = 0;       // bands the block has room for
    std::vector<double> block;  // the three overall values, then capacity bands
    double viewField1 = 0.0;    // kept for the graphs
    int32_t viewField2 = 0;     // kept for the graphs

    // The band values (the block from its fourth value on).
    double* GetBands() { return block.data() + kLeadingValues; }
    const double* GetBands() const { return block.data() + kLeadingValues; }
    // Overall value k (0 to 2).
    double& GetLeading(int32_t k) { return block[static_cast<size_t>(k)]; }

    void SetLength(int32_t n) override;
    int32_t GetPayloadSize(int32_t n) const override { return n < 0 ? 0 : 8 * n + 24; }
    // Older layout: the three overall values and the n bands as doubles.
    bool ExportToOld(DataBufferOld& old) override;
    bool ImportFromOld(const DataBufferOld& old) override;
    const double* GetMainArray() const override { return GetBands(); }
    int32_t WritePayload(Stream& stream) override;
    // False (nothing read) when the record's data length does not fit its payload or the
    // file; true, with the previous payload kept, when the seek fails.
    bool ReadPayload(int32_t n) override;
    void CopyViewState(const DataBuffer* other) override;
    bool LoadReference(std::wstring_view) override { return true; }
    const double* GetValues() const override { return GetBands(); }
    int32_t GetValueCount() const override { return GetCurrentDataLength(); }
    bool HasValueArray() const override { return true; }
    double GetAbscissaStep() const override { return 0.0; }
};

}  // namespace r6600
