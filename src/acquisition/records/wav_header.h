#pragma once
// The header of our WAV files: RIFF/WAVE with the extensible format block, the channel
// information chunk "vlch" (per channel the physical value of full scale, a sensitivity and
// the unit text, so that samples turn back into measured values) and the "data" chunk's
// head. Integers little-endian; n channels:
//
//   0 "RIFF" | 4 chunkSize = 68 + 56n + data bytes | 8 "WAVE" | 12 "fmt " | 16 40 |
//   20 format tag 0xFFFE | 22 channels | 24 rate | 28 bytes per second | 32 block align |
//   34 bits | 36 cbSize 22 | 38 valid bits | 40 channel mask 0 | 44 PCM sub-format (16) |
//   60 "vlch" | 64 56n | 68 n x {scale float64, sensitivity float64, unit: 20 UTF-16
//   units, zero-terminated} | 68 + 56n "data" | 72 + 56n data bytes | 76 + 56n samples
//
// Read also takes the plain files of other writers: a "fmt " block of 16 bytes or any other
// declared size, with or without "vlch". A plain value used by one thread at a time.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace r6600 {
class Stream;
}

namespace records {

class WavSampleScaler;

struct WavChannelInfo {
    double scale = 0.0;  // the physical value of full scale
    double sensitivity = 1.0;
    std::wstring unit;  // cut to 19 UTF-16 units when written
};

class WavHeader {
  public:
    // Results of Read.
    static constexpr int32_t kNoRiff = 1;
    static constexpr int32_t kNoWave = 2;
    static constexpr int32_t kNoFmt = 3;
    static constexpr int32_t kNoData = 4;

    static constexpr uint16_t kFormatExtensible = 0xFFFE;
    static constexpr uint32_t kChannelInfoBytes = 56;
    static constexpr int32_t kUnitUnits = 20;  // UTF-16 units of a unit text field

    // Bytes in front of the samples of a file with n channel entries.
    static constexpr uint32_t HeaderBytes(uint32_t n) { return 76 + kChannelInfoBytes * n; }

    // Fills every field for the channel entries (bytes per sample from the scaler) and
    // returns chunkSize.
    uint32_t Build(uint32_t sampleRate, uint32_t dataBytes,
                   const std::vector<WavChannelInfo>& entries, const WavSampleScaler& scaler);
    // The fields in file order, the entries, then "data" and its size. False when the stream
    // failed.
    bool Write(r6600::Stream& stream) const;
    // 0 with the stream at the first sample, else kNoRiff, kNoWave, kNoFmt or kNoData for the
    // first part that is missing or wrong. A read that fails also gives the code of the part
    // being read, with the stream's lastError set (also for "vlch" entries that the stream
    // cannot hold); callers test the stream first.
    int32_t Read(r6600::Stream& stream);

    std::array<char, 4> chunkID{'R', 'I', 'F', 'F'};
    uint32_t chunkSize = 0;
    std::array<char, 4> format{'W', 'A', 'V', 'E'};
    std::array<char, 4> subchunk1ID{'f', 'm', 't', ' '};
    uint32_t subchunk1Size = 40;
    uint16_t formatTag = kFormatExtensible;
    uint16_t channelCount = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t cbSize = 22;
    uint16_t validBitsPerSample = 0;
    uint32_t channelMask = 0;
    std::array<uint8_t, 16> subFormat{};
    bool hasChannelInfo = true;  // a "vlch" chunk stands before "data"
    uint32_t channelInfoSize = 0;
    std::vector<WavChannelInfo> channels;
    std::array<char, 4> subchunk2ID{'d', 'a', 't', 'a'};
    uint32_t subchunk2Size = 0;
};

// The PCM sub-format identifier of the extensible format, in file byte order.
extern const std::array<uint8_t, 16> kWavPcmSubFormat;

}  // namespace records
