#pragma once
// The thermal-image file: an infrared camera picture with the camera settings that turn
// raw values into temperatures, a time stamp and one float per pixel.
//
// File (little-endian, every block a sized chunk of core/chunk.h):
//    0  int32 tag 0xA100
//    4  int32 outer block size = 4 x n + 109
//    8  settings block (81 bytes, packed): size, float emissivity, int32 settings word,
//       Unit (36), uint8 flag, double range minimum (offset 57), double range maximum
//       (offset 65), four int32 settings values
//   89  int32 image block size = 4 x n + 24
//   93  header block (20 bytes): size, FILETIME time stamp, int32 header value, int32 n
//  113  n float pixels
// Reading is tolerant in the chunk way: fields beyond a shorter block keep their
// defaults. The meaning of the settings word, flag and values and of the header value
// belongs to the camera code; the format carries them unchanged.
//
// A plain value, used by one thread at a time.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/filetime.h"
#include "core/ret.h"
#include "core/unit.h"

namespace r6600 {

class Stream;

struct ThermalImageSettings {
    float emissivity = 0.95f;  // the float nearest 0.95
    int32_t settingsWord = 0;
    Unit unit = kUnitCelsius;  // °C, no prefix
    uint8_t settingsFlag = 0;
    double rangeMin = 273.15;
    double rangeMax = 373.15;
    std::array<int32_t, 4> settingsValues{};

    // Emissivity as floats (a NaN never equals), range as doubles where two NaNs are
    // equal, everything else exactly.
    bool Equals(const ThermalImageSettings& other) const;
};

struct ThermalImageHeader {
    FILETIME timeStamp = 0;  // writers set it before saving
    int32_t headerValue = 0;
    int32_t pixelCount = 0;

    bool Equals(const ThermalImageHeader& other) const;
};

class ThermalImage {
  public:
    static constexpr int32_t kTag = 0xA100;
    static constexpr int32_t kSettingsBlockSize = 81;
    static constexpr int32_t kHeaderBlockSize = 20;
    // The emissivity's position in the file.
    static constexpr int32_t kEmissivityOffset = 12;

    // Block sizes for n pixels.
    static constexpr int64_t TotalSize(int64_t n) { return 4 * n + 109; }
    static constexpr int64_t ImageBlockSize(int64_t n) { return 4 * n + 24; }

    // Writes a new file beside the old one and puts it in place (platform::replace_file),
    // so a failed write leaves the old file whole. 0, or the stream's code: 26 cannot be
    // created, 24 a write error, 20 a size mismatch (also a negative or oversized pixel
    // count).
    Ret WriteFile(std::wstring_view path);
    // Writes the format; the pixel vector is resized to the pixel count first. False
    // with the code in stream.lastError.
    bool Write(Stream& stream);
    // 0, 3 for another tag, or the stream's code. A failed read leaves the record as it
    // was.
    Ret ReadFile(std::wstring_view path);
    // Reads the format; a wrong tag sets 3. A negative pixel count gives 20; a count
    // whose pixels cannot be in what remains gives the end-of-data code (2) before
    // anything is allocated. A failed read leaves the record as it was.
    bool Read(Stream& stream);
    // Overwrites bytes 12 to 15 of an existing file with the emissivity, whatever the
    // file holds. 0 or the stream's code.
    Ret UpdateEmissivity(std::wstring_view path) const;

    bool Equals(const ThermalImage& other) const;

    int32_t tag = kTag;
    ThermalImageSettings settings;
    ThermalImageHeader header;
    std::vector<float> pixels;

  private:
    bool ReadInto(Stream& stream);
};

}  // namespace r6600
