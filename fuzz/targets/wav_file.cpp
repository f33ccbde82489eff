// WAV files as the WAV source replays them from a flash drive: WavHeader::Read over the
// bytes in memory, then WavFileReader through a file (Open, Rewind, ReadFrame to the end,
// SeekDataStart, Rewind).
//
// Promises checked: a header read with "vlch" holds one entry per channel; an opened file
// has 1 to 4 channels at a board rate (or above); every frame delivered carries a valid board
// header whose counter runs 0, 1, 2, ... and restarts after Rewind; the frames delivered
// never take more samples than the "data" chunk holds; a frame after Rewind is the first
// frame again.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/stream_mem.h"
#include "acquisition/records/wav_file_reader.h"
#include "acquisition/records/wav_header.h"
#include "acquisition/records/wav_sample_scaler.h"
#include "fuzz_target.h"
#include "params/block_header.h"

namespace r6600::fuzz {

namespace {

constexpr int kMaxFrames = 6;

// A header as our writer makes it, with n channels of the encoding, and the samples.
std::string written_wav(int32_t channels, int32_t encoding, uint32_t rate, uint32_t samples) {
    const records::WavSampleScaler scaler(encoding);
    std::vector<records::WavChannelInfo> entries;
    for (int32_t c = 0; c < channels; ++c)
        entries.push_back({13800.0, 1.0, c == 0 ? L"mm/s" : L"V"});
    const uint32_t dataBytes =
        samples * static_cast<uint32_t>(channels * scaler.GetBytesPerSample());
    records::WavHeader header;
    header.Build(rate, dataBytes, entries, scaler);
    std::vector<uint8_t> bytes = written_bytes([&](StreamMem& s) { return header.Write(s); });
    std::string wav(bytes.begin(), bytes.end());
    for (uint32_t i = 0; i < dataBytes; ++i)
        wav += static_cast<char>(i * 37 + 11);
    return wav;
}

// A plain header (format block of 16 bytes) of another writer.
std::string plain_wav(uint16_t channels, uint16_t bits, uint32_t rate, const std::string& data,
                      const std::string& between = {}) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    LeBytes b;
    b.raw("RIFF").u32(0).raw("WAVE").raw("fmt ").u32(16);
    b.u8(1).u8(0).u8(static_cast<uint8_t>(channels)).u8(static_cast<uint8_t>(channels >> 8));
    b.u32(rate).u32(rate * align).u8(static_cast<uint8_t>(align)).u8(0);
    b.u8(static_cast<uint8_t>(bits)).u8(0);
    b.raw(between).raw("data").u32(static_cast<uint32_t>(data.size())).raw(data);
    b.patch_i32(4, static_cast<int32_t>(b.size() - 8));
    return b.str();
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("ours-one-frame", written_wav(1, 0, 48000, 8192));
    out.Add("ours-two-channels-partial", written_wav(2, 0, 65536, 3000));
    out.Add("ours-16-bit", written_wav(1, 1, 44100, 100));
    out.Add("plain-24", plain_wav(3, 24, 200000, std::string(3 * 3 * 9000, '\x05')));
    out.Add("plain-16", plain_wav(2, 16, 8000, std::string(400, '\x7f')));
    out.Add("list-between", plain_wav(1, 24, 48000, std::string(30, 'a'),
                                      LeBytes().raw("LIST").u32(4).raw("INFO").str()));
    std::string trailing = plain_wav(1, 24, 32768, std::string(24576, '\x01'));
    trailing += LeBytes().raw("LIST").u32(24576).str() + std::string(24576, '\x02');
    out.Add("chunk-after-data", trailing);
    out.Add("five-channels", plain_wav(5, 24, 48000, std::string(150, 'b')));
    out.Add("cut", written_wav(2, 0, 48000, 10).substr(0, 70));
    for (const char* token : {"RIFF", "WAVE", "fmt ", "vlch", "data", "LIST", "KT7"})
        out.Token(token);
}

void Input(Bytes data) {
    {
        std::vector<uint8_t> bytes(data.begin(), data.end());
        StreamMem stream;
        stream.AttachVector(&bytes);
        records::WavHeader header;
        if (header.Read(stream) == 0 && header.hasChannelInfo)
            fuzz_check(header.channels.size() == header.channelCount,
                       "a channel information chunk was read with another number of entries");
    }

    const std::wstring path = scratch_file("input.wav", data);
    records::WavFileReader reader;
    if (!reader.Open(path, L"fuzz"))
        return;
    const RecordingFormat& format = reader.GetFormat();
    const int32_t channels = format.GetChannelCount();
    fuzz_check(channels >= 1 && channels <= 4, "a file was opened with 0 or more than 4 channels");
    fuzz_check(format.GetSampleRate() >= 32768, "a file was opened below the board rates");

    const int64_t frameBytes = reader.GetFrameBytes();
    const int64_t sampleBytes = int64_t{channels} * format.GetBlockBits() * 3;
    const int64_t available =
        std::min<int64_t>(reader.GetDataEnd(), static_cast<int64_t>(data.size())) -
        reader.GetDataStart();
    std::vector<uint8_t> frame(static_cast<std::size_t>(frameBytes));
    std::vector<uint8_t> first;
    fuzz_check(reader.Rewind(), "a rewind of an opened file failed");
    int64_t frames = 0;
    while (frames < kMaxFrames && reader.ReadFrame(frame)) {
        const uint8_t* header = frame.data() + frameBytes - 16;
        fuzz_check(block_header_kind(BlockHeader(header, 16)) == 0,
                   "a frame was delivered without a valid board header");
        fuzz_check(header[3] == static_cast<uint8_t>(frames), "the frame counter skipped");
        if (frames == 0)
            first = frame;
        ++frames;
    }
    fuzz_check(frames * sampleBytes <= std::max<int64_t>(available, 0),
               "more samples were delivered than the data chunk holds");
    (void)reader.SeekDataStart();
    fuzz_check(reader.Rewind(), "a second rewind failed");
    if (frames > 0) {
        fuzz_check(reader.ReadFrame(frame), "the first frame cannot be read again");
        fuzz_check(frame == first, "the first frame differs after a rewind");
    }
}

}  // namespace r6600::fuzz
