#pragma once
// WavSampleScaler turns measured values into the PCM samples of our WAV files: 16-bit or
// 24-bit two's complement, little-endian, with full scale mapped to the largest sample.
// A plain value; any thread.

#include <cstdint>

namespace records {

class WavSampleScaler {
  public:
    // The full scale of the record-to-WAV export: the board's range in mV.
    static constexpr double kRecordFullScale = 13800.0;

    // Encoding 1 gives 16-bit samples, any other value 24-bit samples.
    WavSampleScaler(double fullScale, int32_t encoding);
    // With the record export's full scale.
    explicit WavSampleScaler(int32_t encoding);

    // sample = value / step, rounded to the nearest integer; at or beyond the largest or the
    // smallest sample the sample is that limit and clip is set (clip is never cleared). NaN
    // encodes as 0. Writes GetBytesPerSample() bytes.
    void Encode(double value, uint8_t* target, bool& clip) const;
    // The largest sample when the flag is set, else 0.
    void EncodeFlag(bool flag, uint8_t* target) const;

    double GetFullScale() const { return fullScale_; }
    double GetStep() const { return step_; }  // full scale / largest sample
    int32_t GetBytesPerSample() const { return bytesPerSample_; }

  private:
    void Store(int32_t sample, uint8_t* target) const;

    double fullScale_;
    int32_t largest_;
    int32_t smallest_;
    double step_;
    int32_t bytesPerSample_;
};

}  // namespace records
