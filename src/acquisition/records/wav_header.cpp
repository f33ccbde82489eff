/*
 * Converts between the fields of a WAV header and their little-endian bytes on a stream. For
 * writing, Build fills in the fields and sizes, then Write assembles them into one image and sends
 * it in a single call. Read goes the opposite way chunk by chunk and returns 0 or the code of the
 * part that failed. Between "fmt " and "data" sits a "vlch" block with scale, sensitivity and unit
 * per channel, which Write puts out and Read treats as optional.
 */
#include "acquisition/records/wav_header.h"

#include <algorithm>
#include <cstring>

#include "core/stream.h"
#include "acquisition/records/wav_sample_scaler.h"
#include "platform/utf16.h"
#include "storage/le_bytes.h"

namespace records {

using r6600::load_le;
using r6600::store_le;

// Written raw after the channel mask, so the byte order here is the order in the file.
const std::array<uint8_t, 16> kWavPcmSubFormat = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                  0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

namespace {

// Bytes of the extension that follows the 16 bytes of a plain "fmt " block.
constexpr uint32_t kFormatExtensionBytes = 24;

bool is_id(const std::array<char, 4>& id, const char* text) {
    return std::memcmp(id.data(), text, 4) == 0;
}

// Appends little-endian values and raw bytes to a byte image.
class ByteImage {
  public:
    // T sets the width in the file, so callers name it rather than let the argument's type decide.
    template <typename T>
    void Add(T value) {
        uint8_t bytes[sizeof(T)];
        store_le<T>(bytes, value);
        bytes_.insert(bytes_.end(), bytes, bytes + sizeof(T));
    }
    void AddRaw(const void* data, std::size_t count) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + count);
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// The unit text as 20 UTF-16 units: at most 19 (a pair never split), then zeros.
void add_unit_text(ByteImage& image, const std::wstring& unit) {
    std::u16string units = platform::to_utf16(unit);
    const std::size_t keep = WavHeader::kUnitUnits - 1;
    if (units.size() > keep) {
        units.resize(keep);
        // If the cut falls inside a surrogate pair, the pair's first half is unit 19; dropping it
        // leaves 18 units, and the padding below adds two zeros.
        if (units.back() >= 0xD800 && units.back() <= 0xDBFF)
            units.pop_back();
    }
    units.resize(WavHeader::kUnitUnits, u'\0');
    for (char16_t u : units)
        image.Add<uint16_t>(static_cast<uint16_t>(u));
}

// Stops at the first zero or after 19 units, so a field without a terminator is not read past its
// end.
std::wstring read_unit_text(const uint8_t* field) {
    std::u16string units;
    for (int32_t i = 0; i < WavHeader::kUnitUnits - 1; ++i) {
        const char16_t u = static_cast<char16_t>(load_le<uint16_t>(field + 2 * i));
        if (u == u'\0')
            break;
        units.push_back(u);
    }
    return platform::from_utf16(units);
}

bool read_id(r6600::Stream& stream, std::array<char, 4>& id) {
    return stream.Read(id.data(), 4);
}

}  // namespace

uint32_t WavHeader::Build(uint32_t sampleRate, uint32_t dataBytes,
                          const std::vector<WavChannelInfo>& entries,
                          const WavSampleScaler& scaler) {
    const uint32_t n = static_cast<uint32_t>(entries.size());
    const uint32_t bytesPerSample = static_cast<uint32_t>(scaler.GetBytesPerSample());
    chunkID = {'R', 'I', 'F', 'F'};
    // Counts everything behind this field: 4 bytes for "WAVE", 48 for "fmt " with its id and size,
    // and 8 each for the id and size of "vlch" and "data". Two entries of 56 bytes and 1000 data
    // bytes give 68 + 112 + 1000 = 1180.
    chunkSize = 68 + kChannelInfoBytes * n + dataBytes;
    format = {'W', 'A', 'V', 'E'};
    subchunk1ID = {'f', 'm', 't', ' '};
    subchunk1Size = 16 + kFormatExtensionBytes;
    formatTag = kFormatExtensible;
    channelCount = static_cast<uint16_t>(n);
    samplesPerSec = sampleRate;
    // One sample of every channel: two channels of 3 bytes give 6, and at 65536 samples per second
    // avgBytesPerSec becomes 393216.
    blockAlign = static_cast<uint16_t>(n * bytesPerSample);
    avgBytesPerSec = sampleRate * blockAlign;
    bitsPerSample = static_cast<uint16_t>(8 * bytesPerSample);
    // The 24 extension bytes less the 2 of this field itself.
    cbSize = 22;
    validBitsPerSample = bitsPerSample;
    channelMask = 0;
    subFormat = kWavPcmSubFormat;
    hasChannelInfo = true;
    channelInfoSize = kChannelInfoBytes * n;
    channels = entries;
    subchunk2ID = {'d', 'a', 't', 'a'};
    subchunk2Size = dataBytes;
    return chunkSize;
}

bool WavHeader::Write(r6600::Stream& stream) const {
    ByteImage image;
    image.AddRaw(chunkID.data(), 4);
    image.Add<uint32_t>(chunkSize);
    image.AddRaw(format.data(), 4);
    image.AddRaw(subchunk1ID.data(), 4);
    image.Add<uint32_t>(subchunk1Size);
    image.Add<uint16_t>(formatTag);
    image.Add<uint16_t>(channelCount);
    image.Add<uint32_t>(samplesPerSec);
    image.Add<uint32_t>(avgBytesPerSec);
    image.Add<uint16_t>(blockAlign);
    image.Add<uint16_t>(bitsPerSample);
    image.Add<uint16_t>(cbSize);
    image.Add<uint16_t>(validBitsPerSample);
    image.Add<uint32_t>(channelMask);
    image.AddRaw(subFormat.data(), subFormat.size());
    image.AddRaw("vlch", 4);
    // Computed from the entries at hand, not taken from channelInfoSize, so it fits what the loop
    // below writes.
    image.Add<uint32_t>(kChannelInfoBytes * static_cast<uint32_t>(channels.size()));
    for (const WavChannelInfo& entry : channels) {
        image.Add<double>(entry.scale);
        image.Add<double>(entry.sensitivity);
        add_unit_text(image, entry.unit);
    }
    image.AddRaw(subchunk2ID.data(), 4);
    image.Add<uint32_t>(subchunk2Size);
    const std::vector<uint8_t>& bytes = image.Bytes();
    return stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

int32_t WavHeader::Read(r6600::Stream& stream) {
    uint8_t riff[4];
    if (!read_id(stream, chunkID) || !is_id(chunkID, "RIFF"))
        return kNoRiff;
    if (!stream.Read(riff, 4))
        return kNoRiff;
    chunkSize = load_le<uint32_t>(riff);
    if (!read_id(stream, format) || !is_id(format, "WAVE"))
        return kNoWave;

    uint8_t block[kFormatExtensionBytes];
    if (!read_id(stream, subchunk1ID) || !is_id(subchunk1ID, "fmt "))
        return kNoFmt;
    // Takes the chunk size and the 16 plain format bytes in one read, so the offsets below count
    // from the size field.
    if (!stream.Read(block, 20))
        return kNoFmt;
    subchunk1Size = load_le<uint32_t>(block);
    formatTag = load_le<uint16_t>(block + 4);
    channelCount = load_le<uint16_t>(block + 6);
    samplesPerSec = load_le<uint32_t>(block + 8);
    avgBytesPerSec = load_le<uint32_t>(block + 12);
    blockAlign = load_le<uint16_t>(block + 16);
    bitsPerSample = load_le<uint16_t>(block + 18);
    // The extension as far as the block declares it; what lies beyond is skipped, so the
    // next chunk is found wherever the block ends.
    cbSize = 0;
    validBitsPerSample = 0;
    channelMask = 0;
    subFormat = {};
    if (subchunk1Size > 16) {
        const uint32_t rest = subchunk1Size - 16;
        const uint32_t take = std::min(rest, kFormatExtensionBytes);
        // The buffer still holds the plain format bytes; clearing it makes the fields that a short
        // extension lacks read as 0. A "fmt " size of 18 fills only cbSize, while a size of 48
        // takes 24 bytes and skips 8.
        std::memset(block, 0, sizeof block);
        if (!stream.Read(block, static_cast<int32_t>(take)))
            return kNoFmt;
        if (rest > take && !stream.SeekCur(static_cast<int64_t>(rest - take)))
            return kNoFmt;
        cbSize = load_le<uint16_t>(block);
        validBitsPerSample = load_le<uint16_t>(block + 2);
        channelMask = load_le<uint32_t>(block + 4);
        std::memcpy(subFormat.data(), block + 8, subFormat.size());
    }

    channels.clear();
    channelInfoSize = 0;
    std::array<char, 4> id{};
    // This id is either "vlch" or already "data"; after "vlch" the next id is read behind the
    // entries. No other chunk is passed over, so one standing in between ends in kNoData.
    if (!read_id(stream, id))
        return kNoData;
    hasChannelInfo = is_id(id, "vlch");
    if (hasChannelInfo) {
        // The entries follow the channel count; the size field is not compared with it.
        uint8_t size[4];
        if (!stream.Read(size, 4))
            return kNoData;
        channelInfoSize = load_le<uint32_t>(size);
        const int64_t entryBytes = int64_t{kChannelInfoBytes} * channelCount;
        const int64_t remaining = stream.GetSize() - stream.Tell();
        // Checked before the resize, so a channel count that the file cannot back allocates no
        // entries.
        if (entryBytes > remaining) {
            stream.lastError = r6600::Eof;
            return kNoData;
        }
        channels.resize(channelCount);
        uint8_t entry[kChannelInfoBytes];
        for (WavChannelInfo& info : channels) {
            if (!stream.Read(entry, static_cast<int32_t>(kChannelInfoBytes)))
                return kNoData;
            info.scale = load_le<double>(entry);
            info.sensitivity = load_le<double>(entry + 8);
            info.unit = read_unit_text(entry + 16);
        }
        if (!read_id(stream, id))
            return kNoData;
    }
    subchunk2ID = id;
    if (!is_id(subchunk2ID, "data"))
        return kNoData;
    uint8_t size[4];
    if (!stream.Read(size, 4))
        return kNoData;
    // The stream now stands at the first sample, which is where WavFileReader::Open takes
    // dataStart_.
    subchunk2Size = load_le<uint32_t>(size);
    return 0;
}

}  // namespace records
