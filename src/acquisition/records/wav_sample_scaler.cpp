/*
 * Divides measured values by a precomputed step and writes the resulting code low byte first, in
 * two or three bytes depending on the encoding.
 */
#include "acquisition/records/wav_sample_scaler.h"

#include <cmath>

namespace records {

// step_ is computed from largest_, which works because largest_ is declared before it.
WavSampleScaler::WavSampleScaler(double fullScale, int32_t encoding)
    : fullScale_(fullScale),
      largest_(encoding == 1 ? 32767 : 8388607),
      smallest_(encoding == 1 ? -32768 : -8388608),
      step_(fullScale / largest_),
      bytesPerSample_(encoding == 1 ? 2 : 3) {}

WavSampleScaler::WavSampleScaler(int32_t encoding) : WavSampleScaler(kRecordFullScale, encoding) {}

void WavSampleScaler::Encode(double value, uint8_t* target, bool& clip) const {
    const double sample = value / step_;
    // Stays 0 for NaN, which fails both limit comparisons and must not reach lround.
    int32_t code = 0;
    if (sample >= largest_) {
        code = largest_;
        clip = true;
    } else if (sample <= smallest_) {
        code = smallest_;
        clip = true;
    } else if (!std::isnan(sample)) {
        code = static_cast<int32_t>(std::lround(sample));
    }
    Store(code, target);
}

void WavSampleScaler::EncodeFlag(bool flag, uint8_t* target) const {
    Store(flag ? largest_ : 0, target);
}

void WavSampleScaler::Store(int32_t sample, uint8_t* target) const {
    // The low bytes carry the sign: -2 becomes 0xFFFFFFFE, stored as FE FF FF in three bytes.
    const uint32_t bits = static_cast<uint32_t>(sample);
    for (int32_t i = 0; i < bytesPerSample_; ++i)
        target[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace records
