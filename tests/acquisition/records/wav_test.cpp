// WAV files: the header as python3 reads it and as we read it back, the sample scaler, and
// the reader that replays files written by python3's wave module as board frames.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/stream_file.h"
#include "acquisition/records/wav_file_reader.h"
#include "acquisition/records/wav_header.h"
#include "acquisition/records/wav_sample_scaler.h"
#include "params/block_header.h"
#include "system/program_log_fixture.h"
#include "wav_fixture.h"

namespace {

using records::WavChannelInfo;
using records::WavFileReader;
using records::WavHeader;
using records::WavSampleScaler;

// Reads a little-endian sample of two or three bytes as a signed number, starting at the highest
// byte. The upper half of the range becomes negative: the bytes 01 80 give 32769, and less 65536
// that is -32767.
int32_t sample_value(const uint8_t* p, int32_t bytes) {
    int32_t v = 0;
    for (int32_t i = bytes - 1; i >= 0; --i)
        v = v * 256 + p[i];
    const int32_t top = 1 << (8 * bytes - 1);
    return v >= top ? v - 2 * top : v;
}

TEST(WavSampleScaler, EncodesRoundsAndClips) {
    struct Case {
        int32_t encoding;
        double value;
        int32_t sample;
        bool clip;
    };
    const double fs = 10.0;
    // Encoding 1 gives two bytes a sample, encoding 0 three. Full scale maps to the largest
    // positive code, so -10 becomes -32767 without clipping, and -32768 is expected only for a
    // value beyond full scale. 2.4 codes round to 2, and a NaN becomes 0 without counting as
    // clipped.
    const Case cases[] = {
        {1, 1.5 * fs, 32767, true},
        {0, 1.5 * fs, 8388607, true},
        {1, -fs, -32767, false},
        {1, -1.5 * fs, -32768, true},
        {0, -2.0 * fs, -8388608, true},
        {1, 0.5 * fs, 16384, false},  // 16383.5 rounds away from zero
        {0, fs / 8388607 * 2.4, 2, false},
        {1, std::numeric_limits<double>::quiet_NaN(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.encoding << " " << c.value);
        const WavSampleScaler scaler(fs, c.encoding);
        // The filling and the fourth byte make a write past the sample visible, even behind a
        // three-byte one.
        uint8_t bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        bool clip = false;
        scaler.Encode(c.value, bytes, clip);
        EXPECT_EQ(sample_value(bytes, scaler.GetBytesPerSample()), c.sample);
        EXPECT_EQ(bytes[scaler.GetBytesPerSample()], 0xAA);  // nothing written beyond
        EXPECT_EQ(clip, c.clip);
    }
    const WavSampleScaler record(1);
    EXPECT_EQ(record.GetFullScale(), 13800.0);
    uint8_t bytes[3] = {};
    record.EncodeFlag(true, bytes);
    EXPECT_EQ(sample_value(bytes, 2), 32767);
    // The buffer still holds the code for true, so the 0 read next shows that false is really
    // written and not skipped.
    record.EncodeFlag(false, bytes);
    EXPECT_EQ(sample_value(bytes, 2), 0);
}

TEST(WavHeader, WrittenHeaderReadsBackInPythonAndHere) {
    test::TempDir dir;
    // An entry takes 56 bytes: two doubles and 40 bytes of UTF-16 text. That is room for 19
    // characters and a closing zero, so the 26 letters of the second unit come back cut.
    const std::vector<WavChannelInfo> entries = {
        {13800.0, 1.0, L"mm/s"},
        {2.5, 0.5, L"abcdefghijklmnopqrstuvwxyz"},
    };
    WavHeader header;
    const WavSampleScaler scaler(1.0, 0);
    // The result is the RIFF size, which leaves out the file's first 8 bytes. The header has 68
    // bytes before the entries, 2 x 56 of entries and 8 for the head of the data chunk, 188 in
    // all, and 188 + 600 - 8 = 780.
    EXPECT_EQ(header.Build(48000, 600, entries, scaler), 68 + 112 + 600u);
    {
        r6600::StreamFile file;
        ASSERT_TRUE(file.Create(dir.Wide("h.wav").c_str()));
        ASSERT_TRUE(header.Write(file));
        std::vector<uint8_t> samples(600, 0);
        ASSERT_TRUE(file.Write(samples.data(), 600));
    }
    EXPECT_EQ(test::fs::file_size(dir / "h.wav"), WavHeader::HeaderBytes(2) + 600);

    const std::optional<std::string> out = test::python_output(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
print(b[0:4], struct.unpack('<I', b[4:8])[0], b[8:16])
print(struct.unpack('<IHHIIHHHHI', b[16:44]), b[44:60].hex())
print(b[60:64], struct.unpack('<I', b[64:68])[0])
for i in range(2):
    e = b[68 + 56 * i:124 + 56 * i]
    s, k = struct.unpack('<dd', e[:16])
    print(s, k, e[16:56].decode('utf-16-le').split('\0')[0])
print(b[180:184], struct.unpack('<I', b[184:188])[0])
)PY",
                                                               test::quoted(dir / "h.wav"));
    // Without python's output only this comparison drops out; the read-back below runs in any
    // case. Of the expected numbers, 6 is 2 channels x 3 bytes and 288000 is 48000 x 6.
    if (out) {
        EXPECT_EQ(*out,
                  "b'RIFF' 780 b'WAVEfmt '\n"
                  "(40, 65534, 2, 48000, 288000, 6, 24, 22, 24, 0) "
                  "0100000000001000800000aa00389b71\n"
                  "b'vlch' 112\n"
                  "13800.0 1.0 mm/s\n"
                  "2.5 0.5 abcdefghijklmnopqrs\n"
                  "b'data' 600\n");
    }

    r6600::StreamFile file;
    ASSERT_TRUE(file.OpenRead(dir.Wide("h.wav").c_str()));
    WavHeader back;
    ASSERT_EQ(back.Read(file), 0);
    EXPECT_EQ(file.Tell(), 188);
    EXPECT_EQ(back.channelCount, 2);
    EXPECT_EQ(back.bitsPerSample, 24);
    EXPECT_EQ(back.subFormat, records::kWavPcmSubFormat);
    ASSERT_EQ(back.channels.size(), 2u);
    EXPECT_EQ(back.channels[1].unit, L"abcdefghijklmnopqrs");
    EXPECT_EQ(back.channels[1].scale, 2.5);
    EXPECT_EQ(back.subchunk2Size, 600u);
}

class WavReaderTest : public test::ProgramLogTest {
  protected:
    bool Write(const std::string& name, const std::string& kind, int rate, int channels, int count,
               int width = 3) {
        return test::write_wav(dir_ / name, kind, rate, channels, count, width);
    }
    // The size depends on the file's channels, so this belongs after Open. The filling is not 0,
    // so a byte that the reader should set to 0 but leaves alone is noticed.
    std::vector<uint8_t> Frame(const WavFileReader& reader) {
        return std::vector<uint8_t>(static_cast<size_t>(reader.GetFrameBytes()), 0xEE);
    }
};

// Follows the bytes from the file into the frames. A row takes 8 samples of two channels at three
// bytes, 48 bytes copied unchanged, and one byte that is 0. The 1024 rows of a frame thus hold
// 8192 samples, and 16 header bytes follow them.
TEST_F(WavReaderTest, ReplaysTheSamplesAsCountedFramesAtABoardRate) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // Two whole frames of 8192 samples and a partial third.
    ASSERT_TRUE(Write("two.wav", "plain", 48000, 2, 2 * 8192 + 1000));
    WavFileReader reader;
    ASSERT_TRUE(reader.Open(dir_.Wide("two.wav"), L"shown"));
    EXPECT_EQ(reader.GetFileName(), L"two.wav");
    EXPECT_EQ(reader.GetName(), L"shown");
    const r6600::RecordingFormat& format = reader.GetFormat();
    EXPECT_EQ(format.GetSampleRate(), 65536);
    EXPECT_EQ(format.GetChannelCount(), 2);
    EXPECT_TRUE(format.IsAcEnabled(1));
    EXPECT_FALSE(format.IsAcEnabled(2));
    EXPECT_EQ(format.acSensors[0].sensitivity, 1.0f);
    EXPECT_EQ(reader.GetFrameBytes(), 49 * 1024 + 16);
    ASSERT_TRUE(reader.Rewind());

    const std::string file = test::read_bytes(dir_ / "two.wav");
    const size_t dataStart = 44;  // the wave module's plain header
    ASSERT_EQ(reader.GetDataStart(), 44);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> frame = Frame(reader);
        ASSERT_TRUE(reader.ReadFrame(frame));
        for (size_t row = 0; row < 1024; ++row) {
            const size_t out = row * 49;
            // The rows run through the file without gaps across frames: row 0 of frame 1 begins at
            // 44 + 1024 x 48 = 49196.
            const size_t in = dataStart + (static_cast<size_t>(n) * 1024 + row) * 48;
            ASSERT_EQ(std::string(frame.begin() + out, frame.begin() + out + 48),
                      file.substr(in, 48))
                << row;
            ASSERT_EQ(frame[out + 48], 0) << row;
        }
        const uint8_t* header = frame.data() + 1024 * 49;
        EXPECT_EQ(r6600::block_header_kind(r6600::BlockHeader(header, 16)), 0);
        EXPECT_EQ(header[3], n);
    }
    // The partial last frame is not delivered; a rewind starts the counter again.
    std::vector<uint8_t> frame = Frame(reader);
    EXPECT_FALSE(reader.ReadFrame(frame));
    ASSERT_TRUE(reader.Rewind());
    ASSERT_TRUE(reader.ReadFrame(frame));
    EXPECT_EQ(frame[1024 * 49 + 3], 0);
    EXPECT_EQ(std::string(frame.begin(), frame.begin() + 48), file.substr(dataStart, 48));
    // Seeking to the data start keeps counting.
    ASSERT_TRUE(reader.SeekDataStart());
    ASSERT_TRUE(reader.ReadFrame(frame));
    EXPECT_EQ(frame[1024 * 49 + 3], 1);
    // A buffer too small for a frame is refused.
    std::vector<uint8_t> small(100);
    EXPECT_FALSE(reader.ReadFrame(small));
}

// The chunk behind the data is as long as the data itself, 24576 bytes. A reader that went on to
// the end of the file would find enough for a second frame, so the second read must stop at the
// length of the data chunk.
TEST_F(WavReaderTest, AChunkBehindTheDataIsNeverReplayed) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    ASSERT_TRUE(Write("tail.wav", "trailing", 65536, 1, 8192));
    WavFileReader reader;
    ASSERT_TRUE(reader.Open(dir_.Wide("tail.wav"), L""));
    ASSERT_TRUE(reader.Rewind());
    std::vector<uint8_t> frame = Frame(reader);
    EXPECT_TRUE(reader.ReadFrame(frame));
    EXPECT_FALSE(reader.ReadFrame(frame));
}

// A rate between two board rates goes up to the higher one, an exact one stays, and 200000, above
// the highest rate listed here, is kept. Ten samples are enough because no frame is read.
TEST_F(WavReaderTest, RatesAreRaisedToTheNextBoardRate) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const std::pair<int, int32_t> cases[] = {
        {8000, 32768}, {32768, 32768}, {44100, 65536}, {100000, 196608}, {200000, 200000}};
    for (const auto& [rate, board] : cases) {
        SCOPED_TRACE(rate);
        ASSERT_TRUE(Write("r.wav", "plain", rate, 1, 10));
        WavFileReader reader;
        ASSERT_TRUE(reader.Open(dir_.Wide("r.wav"), L""));
        EXPECT_EQ(reader.GetFormat().GetSampleRate(), board);
    }
}

TEST_F(WavReaderTest, RefusedFilesAreLogged) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    ASSERT_TRUE(Write("16.wav", "plain", 48000, 2, 100, 2));
    ASSERT_TRUE(Write("list.wav", "list", 48000, 1, 100));
    ASSERT_TRUE(Write("five.wav", "plain", 48000, 5, 100));
    test::write_bytes(dir_ / "riff.wav", "RIFX0000WAVEfmt ");
    // The literal contains zero bytes, so the length of 16 must be given; without it the string
    // would end after RIFF.
    test::write_bytes(dir_ / "wave.wav", std::string("RIFF\0\0\0\0WAVXfmt ", 16));
    test::write_bytes(dir_ / "cut.wav", "RIF");
    struct Case {
        const char* file;
        const char* line;
    };
    const Case cases[] = {
        {"16.wav", "Wav header format error (not 24bit wav)"},
        {"list.wav", "Wav header format error 4"},
        {"five.wav", "Wav header format error (channels 5)"},
        {"riff.wav", "Wav header format error 1"},
        {"wave.wav", "Wav header format error 2"},
        {"cut.wav", "Error while reading header"},
        {"missing.wav", "Error while opening file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WavFileReader reader;
        EXPECT_FALSE(reader.Open(dir_.Wide(c.file), L""));
        const std::vector<std::string> lines = ProgramMessages();
        ASSERT_FALSE(lines.empty());
        // Only the last message counts, so those of earlier rounds do no harm. Searching backwards
        // from position 0 tests the start of the line and allows for details behind it.
        EXPECT_EQ(lines.back().rfind(c.line, 0), 0u) << lines.back();
        std::vector<uint8_t> frame(100000);
        EXPECT_FALSE(reader.ReadFrame(frame));
    }
}

}  // namespace
