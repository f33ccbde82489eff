// The replaying sources: records and WAV files made by python3, replayed through the
// record source and the WAV source alone (the frames of each block, the position, the end
// of the data) and through a measuring device (the decoded samples).

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/device/signal_source_rec.h"
#include "acquisition/device/signal_source_wav.h"
#include "device_test_fixture.h"
#include "acquisition/board/board_frame_decoder.h"
#include "acquisition/records/record_fixture.h"
#include "acquisition/records/record_player.h"
#include "acquisition/records/wav_file_reader.h"
#include "acquisition/records/wav_fixture.h"
#include "platform/clock.h"
#include "support/test_device.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::RecordShape;

r6600::BoardChannelSelection selection(int32_t rate, std::array<uint8_t, 4> ac,
                                       std::array<uint8_t, 4> dc = {}, uint8_t tacho = 0) {
    r6600::BoardChannelSelection s;
    s.sampleRate = rate;
    s.acEnabled = ac;
    s.dcEnabled = dc;
    s.tachoEnabled = tacho;
    return s;
}

// The signed code of sample s of channel c in a record of record_fixture.h.
int32_t record_code(int64_t s, int32_t c) {
    const int64_t code = (s * (977 + 131 * c)) % (1 << 24);
    return static_cast<int32_t>(code >= (1 << 23) ? code - (1 << 24) : code);
}

class ReplaySourceTest : public test::DeviceTest {
  protected:
    void TearDown() override {
        instrument_globals().currentTimeInRecords = false;
        test::DeviceTest::TearDown();
    }

    // Makes the record "rec" and gives the module a player of it; null on failure.
    records::RecordPlayer* PlayRecord(const RecordShape& shape) {
        if (!test::make_record(dir_.path(), "rec", shape))
            return nullptr;
        auto player = std::make_unique<records::RecordPlayer>();
        if (!player->Open(dir_.Wide(""), L"rec", false))
            return nullptr;
        records::RecordPlayer* kept = player.get();
        module->SetRecordSource(std::move(player));
        return kept;
    }
    // Frame n of the record's "data" as python3 wrote it.
    std::string RecordFrame(const RecordShape& shape, int64_t n) {
        const auto bytes = static_cast<std::size_t>(test::format_of(shape).GetFrameBytes());
        return test::read_bytes(dir_ / "rec" / "data")
            .substr(static_cast<std::size_t>(n) * bytes, bytes);
    }
    // Opens a WAV file of python3 and gives the module the reader; false on failure.
    bool PlayWav(int rate, int channels, int samples, InstrumentModule* target = nullptr) {
        if (!test::write_wav(dir_ / "two.wav", "plain", rate, channels, samples))
            return false;
        if (!wav.Open(dir_.Wide("two.wav"), L"shown"))
            return false;
        (target != nullptr ? target : module)->SetWavSource(&wav);
        return true;
    }
    // The next block of the source, or "none".
    static std::string Take(SignalSource& source) {
        const uint8_t* block = nullptr;
        uint32_t length = 0;
        if (!source.GetNextBlock(block, length))
            return "none";
        return std::string(reinterpret_cast<const char*>(block), length);
    }
    BoardStatus& Status() { return board_status(*module); }

    // Measures the module's data through the device until they end, which must come after
    // `blocks` blocks without an error; channels 0 and 1 as the device decoded them.
    using Channels = std::array<std::vector<double>, 2>;
    static Channels MeasureToTheEnd(test::TestDevice& device, int64_t blocks) {
        Channels samples;
        device.onCycle = [&samples](test::TestDevice& d) {
            for (std::size_t c = 0; c < samples.size(); ++c) {
                const double* s = d.GetPipeline().GetChannelSamples(static_cast<int32_t>(c));
                samples[c].insert(samples[c].end(), s, s + d.GetPipeline().GetSamplesPerBlock());
            }
        };
        EXPECT_TRUE(device.StartMeasLoop());
        EXPECT_TRUE(device.WaitForLoopEnd(60s));
        device.StopMeasLoop();
        EXPECT_EQ(device.cycles.load(), blocks);
        EXPECT_TRUE(device.GetStatus()->IsEndOfData());
        EXPECT_EQ(device.GetStatus()->GetErrorCode(), 0);  // every frame header passed
        return samples;
    }
    // Every sample equals code(s, c) scaled as the format's sensors ask (checked at a
    // stride that meets every sample position of a group).
    template <typename Code>
    static void ExpectDecoded(const Channels& samples, std::size_t count,
                              const r6600::RecordingFormat& format, Code code) {
        for (std::size_t c = 0; c < samples.size(); ++c) {
            ASSERT_EQ(samples[c].size(), count) << c;
            const double factor = format.acFactors[c] * BoardFrameDecoder::kSampleScale /
                                  format.acSensors[c].sensitivity;
            for (std::size_t s = 0; s < count; s += 97) {
                const double expected = code(static_cast<int64_t>(s), static_cast<int32_t>(c));
                ASSERT_NEAR(samples[c][s], expected * factor, 1e-9 * std::abs(expected * factor))
                    << c << " " << s;
            }
        }
    }

    records::WavFileReader wav;
};

TEST_F(ReplaySourceTest, BothSourcesAnswerFromTheirDataAndKeepTheSettingsApart) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    instrument.InitCnt(1, 2);
    module = instrument.GetModule(0);
    RecordShape shape;  // 65536 Hz, inputs 1 and 2, DC input 1, tacho
    ASSERT_NE(PlayRecord(shape), nullptr);
    SignalSourceRec rec;
    ASSERT_TRUE(rec.Init(module));
    ASSERT_TRUE(PlayWav(48000, 2, 9000, instrument.GetModule(1)));  // 65536, inputs 1 and 2
    SignalSourceWav wavSource;
    ASSERT_TRUE(wavSource.Init(instrument.GetModule(1)));

    struct Source {
        SignalSource* source;
        bool dcAndTacho;
    };
    for (const Source& s : {Source{&rec, true}, Source{&wavSource, false}}) {
        SignalSource& source = *s.source;
        SCOPED_TRACE(testing::Message()
                     << std::string(source.GetName().begin(), source.GetName().end()));
        for (const auto& [rate, compatible] : {std::pair{65536, true},
                                               {32768, true},
                                               {8192, true},
                                               {21845, false},
                                               {44100, false},
                                               {131072, false},
                                               {0, false},
                                               {-65536, false}})
            EXPECT_EQ(source.IsRateCompatible(rate), compatible) << rate;
        EXPECT_TRUE(source.IsRateAvailable(65536));
        EXPECT_FALSE(source.IsRateAvailable(32768));
        EXPECT_EQ(source.GetDefaultRate(), 65536);
        for (int32_t i = -1; i <= 4; ++i) {
            EXPECT_EQ(source.HasAcChannel(i), i == 0 || i == 1) << i;
            EXPECT_EQ(source.HasDcChannel(i), s.dcAndTacho && i == 0) << i;
            EXPECT_EQ(source.HasTachoChannel(i), s.dcAndTacho && i == 0) << i;
        }

        struct Case {
            r6600::BoardChannelSelection block;
            bool supported;
        };
        const Case cases[] = {
            {selection(32768, {1, 1, 0, 0}), true},
            {selection(8192, {0, 1, 0, 0}, {1, 0, 0, 0}, 1), s.dcAndTacho},
            {selection(65536, {1, 0, 1, 0}), false},  // input 3
            {selection(21845, {1, 0, 0, 0}), false},
            {selection(65536, {1, 0, 0, 0}, {0, 1, 0, 0}), false},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(source.SetSettings(c.block), c.supported) << c.block.sampleRate;
            // The block is kept; the format stays the data's own.
            EXPECT_TRUE(source.GetSettings().Equals(c.block));
            EXPECT_EQ(source.GetFormat().GetSampleRate(), 65536);
            EXPECT_EQ(source.GetFormat().selection.acEnabled, (std::array<uint8_t, 4>{1, 1, 0, 0}));
        }
    }
    EXPECT_EQ(rec.GetName(), L"Rec");
    EXPECT_EQ(rec.GetTypeText(), L"rec");
    EXPECT_EQ(wavSource.GetName(), L"Wav");
    EXPECT_EQ(wavSource.GetTypeText(), L"two.wav");
}

TEST_F(ReplaySourceTest, RecordTransferStepsBackToTheFirstFrameThenEndsOrRepeats) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    RecordShape shape;
    records::RecordPlayer* player = PlayRecord(shape);
    ASSERT_NE(player, nullptr);
    player->Seek(2);
    SignalSourceRec source;
    ASSERT_TRUE(source.Init(module));
    ASSERT_TRUE(source.Connect());

    // Four settling frames before frame 2 start at frame 0, not before it.
    ASSERT_TRUE(source.StartTransfer(4));
    const uint32_t frame = static_cast<uint32_t>(test::format_of(shape).GetFrameBytes());
    EXPECT_EQ(source.GetBlockLength(), frame);
    EXPECT_EQ(source.GetBlockCount(), 18u);
    EXPECT_EQ(source.GetRtMax(), 19 * frame);
    EXPECT_EQ(player->GetStartPosition(), 2);
    for (int64_t n = 0; n < shape.frames; ++n) {
        EXPECT_EQ(player->GetReadPosition(), n);
        ASSERT_EQ(Take(source), RecordFrame(shape, n)) << n;
    }
    EXPECT_EQ(player->GetReadPosition(), 0);  // the last frame taken wraps the position
    EXPECT_EQ(Take(source), "none");
    EXPECT_TRUE(Status().IsEndOfData());
    EXPECT_EQ(Status().GetErrorCode(), 0);

    // With repeat the first frame follows the last.
    source.SetRepeat(true);
    ASSERT_TRUE(source.StartTransfer(0));
    for (int64_t n = 0; n < shape.frames + 3; ++n)
        ASSERT_EQ(Take(source), RecordFrame(shape, n % shape.frames)) << n;
    EXPECT_EQ(player->GetReadPosition(), 3);
    source.StopTransfer();
    EXPECT_EQ(Take(source), "none");
    EXPECT_FALSE(player->IsIdle());
    source.Disconnect();
    EXPECT_TRUE(player->IsIdle());
}

TEST_F(ReplaySourceTest, RecordFailuresAreReportedToTheBoardStatus) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // A record module without a player has no source.
    module->SetRecordSource(nullptr);
    {
        SignalSourceRec source;
        EXPECT_FALSE(source.Init(module));
        EXPECT_FALSE(source.Connect());
        EXPECT_EQ(Status().GetErrorCode(), SignalSourceReplay::kErrorNoReader);
        test::TestDevice device;
        EXPECT_FALSE(device.CreateSignalSource(module, false));
    }

    // Data gone after the opening: the replay cannot be positioned.
    RecordShape shape;
    ASSERT_NE(PlayRecord(shape), nullptr);
    Status().ClearError();
    {
        SignalSourceRec source;
        ASSERT_TRUE(source.Init(module));
        fs::rename(dir_ / "rec" / "data", dir_ / "rec" / "gone");
        EXPECT_FALSE(source.StartTransfer(0));
        EXPECT_EQ(Status().GetErrorCode(), SignalSourceReplay::kErrorStart);
        fs::rename(dir_ / "rec" / "gone", dir_ / "rec" / "data");
    }

    // Less than a frame left: the end of the data, or with repeat a failure, since the read
    // after the rewind fails as well.
    fs::resize_file(dir_ / "rec" / "data", 100);
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        Status().Init(0);
        SignalSourceRec source;
        ASSERT_TRUE(source.Init(module));
        source.SetRepeat(repeat);
        ASSERT_TRUE(source.StartTransfer(0));
        EXPECT_EQ(Take(source), "none");
        EXPECT_EQ(Status().IsEndOfData(), !repeat);
    }
}

TEST_F(ReplaySourceTest, RecordTimeFollowsTheFramesUnlessTheCurrentTimeIsAskedWavKeepsItsOwn) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    RecordShape shape;  // made at 133000000000000000 with bias -60
    ASSERT_NE(PlayRecord(shape), nullptr);
    platform::ManualClock clock(134000000000000000ull, 120);
    platform::ScopedClock scoped(clock);
    r6600::FILETIME now = 0;
    int32_t nowBias = 0;
    r6600::local_time_now_bias(now, nowBias);
    const r6600::FILETIME frameTicks = 8 * 64 * 10000000ull / 65536;  // 78125

    SignalSourceRec source;
    ASSERT_TRUE(source.Init(module));
    ASSERT_TRUE(source.StartTransfer(0));
    r6600::FILETIME t[2] = {};
    int32_t b[2] = {};
    source.GetTimeStamps(t[0], b[0], t[1], b[1]);
    EXPECT_EQ(t[0], 133000000000000000ull);
    EXPECT_EQ(b[0], -60);
    EXPECT_EQ(t[1], now);
    EXPECT_EQ(b[1], nowBias);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(Take(source), "none");
    source.GetTimeStamps(t[0], b[0], t[1], b[1]);
    EXPECT_EQ(t[0], 133000000000000000ull + 3 * frameTicks);
    EXPECT_EQ(b[0], -60);

    instrument_globals().currentTimeInRecords = true;
    source.GetTimeStamps(t[0], b[0], t[1], b[1]);
    EXPECT_EQ(t[0], now);
    EXPECT_EQ(b[0], nowBias);
    EXPECT_EQ(t[1], now);
    EXPECT_EQ(b[1], nowBias);

    // The option is the records': a WAV file keeps the time it was recorded at.
    ASSERT_TRUE(PlayWav(48000, 2, 9000));
    SignalSourceWav wavSource;
    ASSERT_TRUE(wavSource.Init(module));
    wavSource.GetTimeStamps(t[0], b[0], t[1], b[1]);
    EXPECT_EQ(t[0], wav.GetFormat().startTime);
    EXPECT_NE(t[0], now);
    EXPECT_EQ(b[0], wav.GetFormat().biasMinutes);
    EXPECT_EQ(t[1], now);
    EXPECT_EQ(b[1], nowBias);
}

TEST_F(ReplaySourceTest, ADeviceDecodesRecordsWithTheHeaderOnEitherSide) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    for (const bool first : {false, true}) {
        SCOPED_TRACE(first ? "header first" : "header last");
        fs::remove_all(dir_ / "rec");
        RecordShape shape;
        shape.headerFirst = first;
        records::RecordPlayer* player = PlayRecord(shape);
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->IsHeaderInFront(), first);

        test::TestDevice device;
        ASSERT_TRUE(device.CreateSignalSource(module, false));
        EXPECT_EQ(device.GetSource()->GetDecoderOption(), first);
        const Channels samples = MeasureToTheEnd(device, shape.frames);
        ExpectDecoded(samples, static_cast<std::size_t>(shape.frames * 8 * 64), player->GetFormat(),
                      record_code);
    }
}

TEST_F(ReplaySourceTest, ADeviceMeasuresTheWavFileWithTheModulesSensors) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // Two whole frames of 8192 samples and a partial third that is never delivered.
    ASSERT_TRUE(PlayWav(48000, 2, 2 * 8192 + 1000));
    module->GetInputRecord(0)->sensitivity = 50.0f;
    module->GetInputRecord(1)->sensitivity = 250.0f;

    test::TestDevice device;
    ASSERT_TRUE(device.CreateSignalSource(module, false));
    const r6600::RecordingFormat& format = device.GetSource()->GetFormat();
    EXPECT_EQ(format.acSensors[0].sensitivity, 50.0f);  // the module's, not the file's 1.0
    EXPECT_EQ(format.acSensors[1].sensitivity, 250.0f);
    EXPECT_EQ(wav.GetFormat().acSensors[0].sensitivity, 1.0f);
    const Channels samples = MeasureToTheEnd(device, 2);
    ExpectDecoded(samples, 2 * 8192, format, test::wav_code);
}

TEST_F(ReplaySourceTest, WavTransferStartsAtTheFirstSampleThenEndsOrRepeats) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    ASSERT_TRUE(PlayWav(65536, 1, 2 * 8192));
    const std::string file = test::read_bytes(dir_ / "two.wav");
    const std::size_t rows = 1024 * 24;  // the samples of one frame, without the mark bytes
    // The first samples of frame n of the file, as a frame of one channel carries them.
    auto samples_of = [&file](int64_t n) {
        return file.substr(44 + static_cast<std::size_t>(n) * 8192 * 3, 24);
    };

    SignalSourceWav source;
    ASSERT_TRUE(source.Init(module));
    ASSERT_TRUE(source.Connect());
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        Status().Init(0);
        source.SetRepeat(repeat);
        // Any settling count starts at the first sample, the counter at 0.
        ASSERT_TRUE(source.StartTransfer(7));
        for (int64_t n = 0; n < (repeat ? 5 : 2); ++n) {
            const std::string block = Take(source);
            ASSERT_EQ(block.size(), 1024u * 25u + 16u) << n;
            EXPECT_EQ(block.substr(0, 24), samples_of(n % 2)) << n;
            EXPECT_EQ(static_cast<uint8_t>(block[rows + 1024 + 3]), n) << n;
        }
        if (!repeat) {
            EXPECT_EQ(Take(source), "none");
            EXPECT_TRUE(Status().IsEndOfData());
        }
        source.StopTransfer();
    }

    // Without a reader there is nothing to connect.
    module->SetHardwareSource();
    SignalSourceWav none;
    EXPECT_FALSE(none.Init(module));
    EXPECT_FALSE(none.Connect());
    EXPECT_EQ(Status().GetErrorCode(), SignalSourceReplay::kErrorNoReader);
}

}  // namespace
