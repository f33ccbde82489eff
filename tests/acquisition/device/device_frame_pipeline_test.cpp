/*
 * Checks how device bytes become scaled samples, mark tracks and DC log lines. A scripted source
 * supplies whole frames, Frames records them, and Feed cuts the recording into pieces and gathers
 * what completed blocks deliver. The order is Setup with the source, then ResetForStart, then the
 * bytes. The pipeline, the header counter state and the collected vectors live in the fixture, so
 * a test that replays its bytes clears what it goes on to compare. The DC log tests add settings
 * files and check first the plan made from them, then the written log.
 */
#include "acquisition/device/device_frame_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "acquisition/device/dc_log_setup.h"
#include "device_test_fixture.h"
#include "params/block_header.h"
#include "support/test_device.h"
#include "system/utils_error.h"

namespace {

using Script = test::ScriptedSource::Script;

// A square wave of period 32 samples: -1000 for 16 samples, then +1000.
int32_t square(int64_t sample, int32_t) {
    // Integer division picks the half period: samples 0 to 15 give -1000 and 16 to 31 give +1000,
    // so the first rising crossing lies at sample 16 and the next at 48. The signal itself never
    // takes the value 0.
    return (sample / 16) % 2 == 0 ? -1000 : 1000;
}

// Each test gets a fresh fixture, but the cases looped over inside one test share its pipeline and
// vectors.
class DeviceFramePipelineTest : public test::DeviceTest {
  protected:
    // A bound and set-up source of the script.
    std::unique_ptr<test::ScriptedSource> Make(Script script) {
        // A function that returns a value cannot use ASSERT, so a failed Init or Setup is recorded
        // and the source is returned all the same.
        auto source = std::make_unique<test::ScriptedSource>(std::move(script));
        EXPECT_TRUE(source->Init(module));
        EXPECT_TRUE(source->Setup());
        return source;
    }
    // The bytes of the source's first n frames (one per block).
    static std::vector<uint8_t> Frames(test::ScriptedSource& source, int n) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(source.StartTransfer(0));
        const uint8_t* block = nullptr;
        uint32_t length = 0;
        // The block is copied at once, so the result does not depend on how long the source keeps
        // its buffer. A source that ends early gives fewer frames, so a caller that needs all n
        // has to check the size.
        for (int i = 0; i < n && source.GetNextBlock(block, length); ++i)
            bytes.insert(bytes.end(), block, block + length);
        source.Stop();
        return bytes;
    }
    // Feeds the bytes in pieces of the given sizes (the last one repeated), decoding every
    // whole frame; returns channel 0 of every completed block and the mark tracks.
    void Feed(const std::vector<uint8_t>& bytes, std::vector<uint32_t> pieces) {
        std::size_t at = 0;
        std::size_t piece = 0;
        while (at < bytes.size()) {
            // The index stops at the last entry: pieces {a, b} cut the input into a, b, b and so
            // on. The second argument of min shortens the final piece to what is left, so no read
            // passes the end of the bytes. The list must not be empty, or size() - 1 wraps around.
            uint32_t size = std::min<uint32_t>(pieces[std::min(piece++, pieces.size() - 1)],
                                               static_cast<uint32_t>(bytes.size() - at));
            const uint8_t* block = bytes.data() + at;
            // The position moves on before decoding, because AssembleFrame counts size down as it
            // takes bytes.
            at += size;
            // One piece can finish several frames, so the call is repeated until it reports no
            // whole frame. Bytes of an unfinished frame stay in the pipeline and are completed by
            // the next piece.
            while (pipeline.AssembleFrame(block, size)) {
                // A failed ASSERT leaves only Feed; the calling test goes on with the samples
                // gathered so far.
                ASSERT_EQ(pipeline.CheckHeader(true, expected, valid), 0);
                pipeline.DecodeFrame();
                if (pipeline.IsBlockComplete()) {
                    const double* s = pipeline.GetChannelSamples(0);
                    const int32_t n = pipeline.GetSamplesPerBlock();
                    // Both tracks grow by n entries, so samples[k] and marks[k] belong to the same
                    // instant.
                    samples.insert(samples.end(), s, s + n);
                    marks.insert(marks.end(), pipeline.GetMarkTrack(), pipeline.GetMarkTrack() + n);
                }
            }
            EXPECT_EQ(size, 0u);  // AssembleFrame used up every piece
        }
    }

    DeviceFramePipeline pipeline;
    PipelineOptions options;
    // expected and valid carry the header check from frame to frame. Before a replay only valid is
    // cleared; expected keeps its old value.
    uint8_t expected = 0;
    bool valid = false;
    std::vector<double> samples;
    std::vector<uint8_t> marks;
};

TEST_F(DeviceFramePipelineTest, FramesAreAssembledWhateverTheBlocksCutThem) {
    Script script;
    // A ramp gives each sample its own code, so a lost, doubled or shifted byte shows up as a
    // wrong value. It runs from -300 at sample 0 to 127 * 7 - 300 = 589 at the last one, which
    // covers both signs.
    script.code = [](int64_t sample, int32_t) { return static_cast<int32_t>(sample * 7 - 300); };
    auto source = Make(script);
    const std::vector<uint8_t> bytes = Frames(*source, 4);
    const uint32_t frame = static_cast<uint32_t>(source->GetFormat().GetFrameBytes());
    ASSERT_EQ(bytes.size(), 4u * frame);
    const double factor = BoardFrameDecoder::kSampleScale / 100.0;

    const std::vector<std::vector<uint32_t>> cuts = {
        {4 * frame},             // every frame in one block
        {frame - 5, frame},      // each block ends five bytes into the next frame
        {1},                     // byte by byte
        {frame + 3, 2 * frame},  // a block that holds a frame and a half, then two frames
    };
    for (const std::vector<uint32_t>& cut : cuts) {
        SCOPED_TRACE(cut.front());
        pipeline.Setup(*source, options, false);
        pipeline.ResetForStart();
        // The replay begins again with the first frame's counter, which does not follow on from
        // the last frame of the previous cut.
        valid = false;
        samples.clear();
        Feed(bytes, cut);
        // Four frames of 32 samples, whatever the cut. Without this count an empty result would
        // pass the loop below.
        ASSERT_EQ(samples.size(), 4u * 32u);
        for (std::size_t k = 0; k < samples.size(); ++k)
            ASSERT_EQ(samples[k], (static_cast<double>(k) * 7 - 300) * factor) << k;
    }
}

TEST_F(DeviceFramePipelineTest, TheMarkTrackFollowsTheOptions) {
    Script script;
    script.blockLength8 = 16;  // 128 samples per block
    script.code = square;
    // Bits 0 and 2 are set in every third group of eight samples.
    script.tacho = [](int64_t group) { return static_cast<uint8_t>(group % 3 == 0 ? 0x05 : 0); };
    auto source = Make(script);
    const std::vector<uint8_t> bytes = Frames(*source, 3);
    const double unit = BoardFrameDecoder::kSampleScale / 100.0;

    std::vector<uint8_t> tacho;   // the tacho bits per sample
    std::vector<uint8_t> rising;  // rising crossings of 0 on channel 0
    for (int64_t k = 0; k < 3 * 128; ++k) {
        // Bit b of a group's tacho byte belongs to sample b of that group. Sample 26 is in group 3
        // with 26 % 8 == 2, so it carries a pulse, as do 0, 2 and 24.
        tacho.push_back((k / 8) % 3 == 0 && (k % 8 == 0 || k % 8 == 2) ? 1 : 0);
        // k > 0 keeps the very first sample from counting as a crossing. Over the 384 samples the
        // rises are at 16, 48 and on to 368, twelve in all.
        rising.push_back(k > 0 && square(k - 1, 0) < 0 && square(k, 0) >= 0 ? 1 : 0);
    }
    struct Case {
        const char* what;
        PipelineOptions options;
    };
    PipelineOptions none;
    PipelineOptions tachoMarks;
    tachoMarks.tachoMarks = true;
    PipelineOptions crossings;
    crossings.crossingMarks = true;
    crossings.markLevel = 0.0;
    PipelineOptions derived = crossings;
    derived.speedFromChannel = true;
    // The hysteresis is given in scaled units like the samples. 100 codes lie well inside the
    // swing from -1000 to 1000, so each rise of the square wave clears it.
    derived.speedHysteresis = 100 * unit;
    for (const Case& c : {Case{"none", none}, Case{"tacho", tachoMarks},
                          Case{"crossings", crossings}, Case{"derived", derived}}) {
        SCOPED_TRACE(c.what);
        options = c.options;
        pipeline.Setup(*source, options, false);
        pipeline.ResetForStart();
        valid = false;
        marks.clear();
        std::vector<uint8_t> raw;  // the decoder's tacho track after each block
        std::vector<uint8_t> accepted;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const uint8_t* block = bytes.data() + at;
            uint32_t size = static_cast<uint32_t>(source->GetFormat().GetFrameBytes());
            at += size;
            // Each block is exactly one frame here, so a single call must complete it, and the
            // tracks can be read straight after decoding.
            ASSERT_TRUE(pipeline.AssembleFrame(block, size));
            ASSERT_EQ(pipeline.CheckHeader(true, expected, valid), 0);
            pipeline.DecodeFrame();
            BoardFrameDecoder& d = const_cast<BoardFrameDecoder&>(pipeline.GetDecoder());
            // The decoder's own tracks are kept beside the marks, so that the derived case can
            // tell the crossings fed in from the pulses accepted.
            raw.insert(raw.end(), d.GetRawPulses(), d.GetRawPulses() + 128);
            accepted.insert(accepted.end(), d.GetProcessedPulses(), d.GetProcessedPulses() + 128);
            marks.insert(marks.end(), pipeline.GetMarkTrack(), pipeline.GetMarkTrack() + 128);
        }
        const std::string what = c.what;
        if (what == "none") {
            // The same recording holds tacho pulses and crossings, so an empty track shows that
            // the options decide and not the data.
            EXPECT_EQ(std::count(marks.begin(), marks.end(), 1), 0);
        } else if (what == "tacho") {
            EXPECT_EQ(marks, tacho);
        } else if (what == "crossings") {
            EXPECT_EQ(marks, rising);
        } else {
            // The crossings become the tacho track; the marks are the pulses the speed
            // estimate accepted, which leaves out the first (it only starts the timing).
            EXPECT_EQ(raw, rising);
            EXPECT_EQ(marks, accepted);
            // Equality with the accepted pulses would also hold if both were empty, so the count
            // must lie between 1 and 11 of the twelve crossings.
            EXPECT_LT(std::count(marks.begin(), marks.end(), 1),
                      std::count(rising.begin(), rising.end(), 1));
            EXPECT_GT(std::count(marks.begin(), marks.end(), 1), 0);
        }
    }
}

TEST(DeviceFramePipelineHeader, AStandaloneHeaderNeedsTheLettersAndItsChecksum) {
    std::array<uint8_t, r6600::kBlockHeaderBytes> good{};
    r6600::init_block_header(good);
    good[3] = 0x2A;  // the frame counter
    // The checksum is the XOR of the first 15 bytes, so it has to be computed after the counter is
    // set.
    good[15] = r6600::xor_checksum(good.data(), 15);
    struct Case {
        const char* name;
        std::size_t at;
        uint8_t flip;
        bool valid;
    };
    // Each case flips bits of one byte, and flip 0 leaves the header as it is. With the counter or
    // the checksum changed the letters are still right, so only the checksum can reject the
    // header.
    for (const Case& c : {Case{"good", 0, 0, true}, Case{"letter", 1, 0x01, false},
                          Case{"counter without checksum", 3, 0x10, false},
                          Case{"checksum", 15, 0x80, false}}) {
        SCOPED_TRACE(c.name);
        std::array<uint8_t, r6600::kBlockHeaderBytes> h = good;
        h[c.at] = static_cast<uint8_t>(h[c.at] ^ c.flip);
        EXPECT_EQ(DeviceFramePipeline::IsValidHeader(r6600::BlockHeader(h)), c.valid);
    }
    // Fifteen zero bytes XOR to 0, which matches the zero in byte 15. The checksum holds, so it is
    // the missing letters that reject this header.
    const std::array<uint8_t, r6600::kBlockHeaderBytes> zeros{};
    EXPECT_FALSE(DeviceFramePipeline::IsValidHeader(r6600::BlockHeader(zeros)));
}

TEST_F(DeviceFramePipelineTest, SetupRefusesFormatsThatWouldSizeItsBuffersWrongly) {
    struct Case {
        int32_t blockLength;
        int32_t headerBytes;
        bool accepted;
    };
    const Case cases[] = {
        {1024, 16, true},   {0, 16, false}, {1048577, 16, false},
        {70000, 16, false},  // within the frame limit, beyond what the decoder decodes
        {1024, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockLength);
        // The format is changed only after the source has been set up, so the values meet the
        // pipeline's own check. The pipeline is reused after a refusal, too.
        auto source = Make({});
        source->Format().blockLength = c.blockLength;
        source->Format().frameHeaderBytes = c.headerBytes;
        try {
            pipeline.Setup(*source, options, false);
            EXPECT_TRUE(c.accepted);
            // A group is eight three-byte codes of one channel plus a tacho byte, 25 bytes; 1024
            // groups and the 16 header bytes make 25616.
            EXPECT_EQ(pipeline.GetFrameBytes(), 25 * 1024 + 16);
        } catch (const utils::UtilsError& e) {
            EXPECT_FALSE(c.accepted);
            EXPECT_EQ(e.First(), L"Err frame format");
        }
    }
}

TEST_F(DeviceFramePipelineTest, TheBoardsSensorLinearisationIsLoadedOrFailsThePass) {
    const std::string identity = "1 0 0 1 0 0\n";
    std::string good = "65536\n";
    for (int i = 0; i < 5; ++i)
        good += identity;
    // The identity sections leave the signal unchanged, so only the gains act: 1 x 2 doubles the
    // level.
    good += "0\n1\n2\n";  // input gain 1, output gain 2
    test::write_bytes(Narrow(sensors_dir()) / "acc.lin", good);
    test::write_bytes(Narrow(sensors_dir()) / "bad.lin", "100\n1 0 0 1 0 0\n");

    Script script;
    script.hardware = true;
    script.code = [](int64_t, int32_t) { return 1000; };
    for (const char* name : {"acc", "bad", "none", "../Sensors/acc"}) {
        SCOPED_TRACE(name);
        auto source = Make(script);
        r6600::AcSensorSettings& sensor = source->Format().acSensors[0];
        // The whole field is cleared first, so nothing of an earlier name remains behind the
        // copied characters.
        std::fill(sensor.name.begin(), sensor.name.end(), '\0');
        std::copy_n(name, std::strlen(name), sensor.name.begin());
        const std::string which = name;
        if (which == "bad") {
            try {
                pipeline.Setup(*source, options, false);
                ADD_FAILURE() << "a bad linearisation file was accepted";
            } catch (const utils::UtilsError& e) {
                EXPECT_EQ(e.Join(L"|"), L"Err starting lin|Err initializing iir");
            }
            continue;
        }
        pipeline.Setup(*source, options, false);
        // A missing file and a name with a path in it are treated alike: no settling time and the
        // plain level, without an error. Only a file that is found but cannot be used stops Setup.
        EXPECT_EQ(pipeline.SettleSeconds(), which == "acc" ? 3 : 0);
        const std::vector<uint8_t> bytes = Frames(*source, 1);
        pipeline.ResetForStart();
        valid = false;
        samples.clear();
        Feed(bytes, {static_cast<uint32_t>(bytes.size())});
        ASSERT_FALSE(samples.empty());
        const double level = 1000 * BoardFrameDecoder::kSampleScale / 100.0;
        // The input is constant, so the last sample can be compared with a plain product.
        EXPECT_DOUBLE_EQ(samples.back(), which == "acc" ? 2 * level : level);
    }
}

class DcLogTest : public DeviceFramePipelineTest {
  protected:
    std::vector<StringPair> Files(const std::string& settings, const std::string& scriptEx) {
        // Both files are written anew on each call, so a case never sees the settings of the one
        // before. The order of the pairs matters: values of the second file override those of the
        // first.
        test::write_bytes(dir_ / "KT7.cfg", settings);
        test::write_bytes(dir_ / "scriptEx.cfg", scriptEx);
        return {{dir_.Wide("KT7.cfg"), L"LOG DC"}, {dir_.Wide("scriptEx.cfg"), L"LOG DC"}};
    }
};

TEST_F(DcLogTest, PairReadsItsSectionWithTheTextAsDefault) {
    const std::vector<StringPair> files = Files("[LOG DC]\r\nname=dc one\r\n", "");
    std::wstring name = L"fallback";
    files[0].ReadString(L"name", name);
    EXPECT_EQ(name, L"dc one");
    // ReadString leaves its target alone when the key is missing, so whatever the string holds
    // beforehand serves as the default.
    std::wstring other = L"fallback";
    files[0].ReadString(L"missing", other);
    EXPECT_EQ(other, L"fallback");
    files[1].ReadString(L"name", other);
    EXPECT_EQ(other, L"fallback");
}

TEST_F(DcLogTest, TheSettingsChooseTheChannelsTheFileAndItsLength) {
    struct Case {
        const char* settings;
        const char* scriptEx;
        int32_t module;
        std::wstring name;  // empty: no DC log
        std::vector<int32_t> channels;
        int32_t files, interval, lines;
    };
    // Channels are numbered from 0 across modules of four. Channel 6 is therefore channel 6 - 4 =
    // 2 of module 1 and appears one-based as _ch07, while module 2 starts at 8 and gets no log.
    // The listed order is kept, as in 5, 4, 7 giving {1, 0, 3}.
    const Case cases[] = {
        {"[LOG DC]\nchannels=1,6\n", "", 0, L"_ch02", {1}, 2, 0, 28800},
        {"[LOG DC]\nchannels=1,6\n", "", 1, L"_ch07", {2}, 2, 0, 28800},
        {"[LOG DC]\nchannels=1,6\n", "", 2, L"", {}, 0, 0, 0},
        {"[LOG DC]\nchannels=5, 4,x,7\nfiles=3\ninterval sec=2\nhistory sec=60\n",
         "",
         1,
         L"_ch06&05&08",
         {1, 0, 3},
         3,
         16,
         30},
        // An interval longer than the history still writes a line per file.
        {"[LOG DC]\nchannels=0\ninterval sec=7200\n", "", 0, L"_ch01", {0}, 2, 57600, 1},
        // The second file overrides key by key.
        {"[LOG DC]\nchannels=0\nfiles=5\n",
         "[LOG DC]\nchannels=2\nfiles=\n",
         0,
         L"_ch03",
         {2},
         5,
         0,
         28800},
        {"", "", 0, L"", {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // With 8192 samples per block at 65536 Hz there are 8 blocks a second. An interval of 2
        // seconds is then 16 blocks, and a history of 60 seconds takes 30 lines. Interval 0 writes
        // a line per block, so 28800 lines cover 3600 seconds.
        const std::optional<DcLogPlan> plan =
            plan_dc_log(Files(c.settings, c.scriptEx), c.module, 4, 8192, 65536);
        if (c.name.empty()) {
            EXPECT_FALSE(plan.has_value());
            continue;
        }
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->channelName, c.name);
        EXPECT_EQ(plan->channels, c.channels);
        EXPECT_EQ(plan->files, c.files);
        EXPECT_EQ(plan->interval, c.interval);
        EXPECT_EQ(plan->linesPerFile, c.lines);
    }
    // Only one case lists the entry x, and its other channels are kept, so a bad entry costs one
    // message and not the list.
    EXPECT_EQ(Count("Error while parsing channels / x"), 1);
}

TEST_F(DcLogTest, TheBoardsDeviceWritesOneLinePerIntervalOfItsChannels) {
    test::write_bytes(Narrow(app_paths().config_file), "[LOG DC]\nchannels=1,2\ninterval sec=0\n");
    Script script;
    script.hardware = true;
    script.edit = [](int64_t, std::vector<uint8_t>& bytes) {
        // The header is the last 16 bytes of the frame, and its DC values are stored high byte
        // first. The checksum is renewed last because it covers the changed bytes.
        uint8_t* header = bytes.data() + bytes.size() - 16;
        header[9] = 0x05;  // DC 1: 1360 x 0.7354736328125 = 1000.2
        header[10] = 0x50;
        header[11] = 0xFF;  // DC 2: -1
        header[12] = 0xFF;
        header[15] = r6600::xor_checksum(header, 15);
    };
    auto source = Make(script);
    pipeline.Setup(*source, options, false);
    const std::vector<uint8_t> bytes = Frames(*source, 3);
    pipeline.ResetForStart();
    Feed(bytes, {static_cast<uint32_t>(bytes.size())});
    pipeline.Release();

    const std::vector<std::string> lines =
        test::file_lines(Narrow(app_paths().log_dir) / "dc_ch02&03_(1).log");
    // The three frames are one block each, and interval 0 gives each block its line. Channels 1
    // and 2 count from 0, hence ch02 and ch03 in the file name.
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines)
        EXPECT_EQ(test::message_of(line), "   1000.2;     -0.7;");
}

}  // namespace
