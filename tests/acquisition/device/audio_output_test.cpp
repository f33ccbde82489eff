// Audio output against the fake playback layer on a manual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "acquisition/device/audio_output.h"
#include "dsp/decimation_fir_tables.h"
#include "platform/audio_playback/fake_playback.h"
#include "platform/clock.h"
#include "system/program_log_fixture.h"

namespace {

// Matches a part of a line, so a test can leave out what varies, such as the rest of a pointer
// pair.
bool contains(const std::vector<std::string>& lines, const std::string& piece) {
    for (const std::string& line : lines)
        if (line.find(piece) != std::string::npos)
            return true;
    return false;
}

// Joins byte pairs with the low byte first: 0x7B, 0x09 gives 0x097B = 2427, and 0x01, 0x80 gives
// 0x8001, which the cast turns into -32767. An odd last byte is dropped by the division.
std::vector<int16_t> as_pcm(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> pcm(bytes.size() / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return pcm;
}

// Runs an AudioOutput against a fake playback whose script both sides share: the test puts
// failures in and reads the written bytes and the playing state out. Time moves on the manual
// clock, so queue levels and waits come out exact. The level is static and would carry over into
// the next test, hence the reset before and after each one.
class AudioOutputTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        script_ = std::make_shared<audio_playback::FakePlaybackScript>();
        // Has to be in place before a test calls Open, so that the output gets the fake and not a
        // real device.
        audio_playback::use_fake_playback(script_);
        AudioOutput::SetLevel(0);
    }
    void TearDown() override {
        // The output lets go of its playback while the fake factory and the log fixture are still
        // set up.
        output_.Release();
        AudioOutput::SetLevel(0);
        audio_playback::set_playback_factory({});
        test::ProgramLogTest::TearDown();
    }
    std::vector<int16_t> Written() {
        // The script is shared with the fake playback, so the bytes are converted under its lock
        // and the caller gets a copy of its own.
        std::lock_guard<std::mutex> guard(script_->lock);
        return as_pcm(script_->written);
    }

    platform::ManualClock clock_;
    // Declared after clock_, which it refers to: members are built in order and destroyed in
    // reverse, so the clock outlives its scope, and output_ is gone before both.
    platform::ScopedClock scoped_{clock_};
    std::shared_ptr<audio_playback::FakePlaybackScript> script_;
    AudioOutput output_;
    AudioError error_;
};

TEST_F(AudioOutputTest, RatesMoveByOctavesOrFail) {
    std::vector<double> left(8192, 0.0);
    std::vector<double> right(8192, 0.0);
    EXPECT_FALSE(output_.Open(65536, 1.0, 8192, nullptr, 1.0, nullptr, 1.0, false, error_));
    EXPECT_EQ(error_.kind, 1);
    EXPECT_EQ(error_.GetText(), L"Invalid data pointer");
    EXPECT_TRUE(contains(ProgramMessages(), "AUDIO ERROR: Invalid data pointer (0x0 - "));

    struct Case {
        int32_t rate;
        int32_t frames;
        bool live;
        uint32_t outputRate;
        int32_t blockFrames;
        bool envelope;
        bool interpolated;
    };
    // The output rate moves by factors of two: 500000 / 4 = 125000 and 400 x 4 = 1600, while 44100
    // stays. A live block changes its length with the rate and keeps its duration: 8192 / 4 = 2048
    // frames last 16.384 ms as before, and 256 x 4 = 1024 frames last 0.64 s. A block that is not
    // live keeps its frames, so 8192 of them at 125000 play four times slower.
    for (const Case& c : {Case{500000, 8192, true, 125000, 2048, true, false},
                          Case{500000, 8192, false, 125000, 8192, false, false},
                          Case{400, 256, false, 1600, 256, false, false},
                          Case{400, 256, true, 1600, 1024, false, true},
                          Case{44100, 1000, true, 44100, 1000, false, false}}) {
        SCOPED_TRACE(c.rate);
        ASSERT_TRUE(output_.Open(c.rate, 1.0, c.frames, left.data(), 1.0, right.data(), 1.0, c.live,
                                 error_));
        EXPECT_EQ(output_.GetOutputRate(), c.outputRate);
        ASSERT_EQ(output_.GetChannels().size(), 2u);
        EXPECT_EQ(output_.GetChannels()[1].frames, c.blockFrames);
        EXPECT_EQ(output_.GetChannels()[0].envelopeOn, c.envelope);
        EXPECT_EQ(output_.GetChannels()[0].interpolatorOn, c.interpolated);
        EXPECT_EQ(output_.GetPrebufferPercent(), 0);
    }
    // Decimation by 4 would leave 8190 / 4 = 2047.5 frames, not a whole block, so the open fails
    // with kind 2, as it does for a rate of 0.
    EXPECT_FALSE(output_.Open(500000, 1.0, 8190, left.data(), 1.0, nullptr, 1.0, true, error_));
    EXPECT_EQ(error_.kind, 2);
    // The loop above left the output open, so this also shows that a failed Open does not keep the
    // earlier one.
    EXPECT_FALSE(output_.IsOpen());
    EXPECT_FALSE(output_.Open(0, 1.0, 8192, left.data(), 1.0, nullptr, 1.0, false, error_));
    EXPECT_EQ(error_.kind, 2);

    // The key names the playback step that fails and the value is the code it reports. Each later
    // assignment replaces the whole map, so just one step fails at a time.
    script_->failures["open"] = 2;
    EXPECT_FALSE(output_.Open(65536, 1.0, 8192, left.data(), 1.0, nullptr, 1.0, false, error_));
    EXPECT_EQ(error_.kind, 3);
    EXPECT_EQ(error_.code, 2);
    script_->failures = {{"configure", 22}};
    EXPECT_FALSE(output_.Open(65536, 1.0, 8192, left.data(), 1.0, nullptr, 1.0, false, error_));
    EXPECT_EQ(error_.kind, 5);
    script_->failures = {{"write", 5}};
    ASSERT_TRUE(output_.Open(65536, 1.0, 8192, left.data(), 1.0, nullptr, 1.0, false, error_));
    // A write failure shows up only here, after a successful Open, and it closes the output.
    EXPECT_FALSE(output_.WriteBlock(error_));
    EXPECT_EQ(error_.kind, 6);
    EXPECT_FALSE(output_.IsOpen());
    EXPECT_FALSE(output_.WriteBlock(error_));  // not open
}

TEST_F(AudioOutputTest, LevelsScaleAndClipSymmetrically) {
    const double scale = 2.0;
    // A sample becomes sample x scale x 32767 / 13.5, times 1.4 for each level step. 13.5 is thus
    // full range, and 1.0 gives 2427.19, cut to 2427, or 3398.06, cut to 3398, at level 1.
    std::vector<double> left{13.5 / scale, -13.5 / scale, 1.0 / scale, -1.0 / scale};
    // Chosen to come out at -40000, which is limited to -32767 and not -32768, so both directions
    // have the same range.
    std::vector<double> right{-40000.0 / (scale * 32767.0 / 13.5), 0.0, 0.0, 0.0};
    ASSERT_TRUE(output_.Open(8000, 1.0, 4, left.data(), scale, right.data(), scale, false, error_));
    ASSERT_TRUE(output_.WriteBlock(error_));
    EXPECT_TRUE(AudioOutput::IsClipping());
    AudioOutput::SetLevel(1);
    // Open was given the data pointers, not the values, so a change in the vector is heard with
    // the next WriteBlock.
    right[0] = 0.0;
    ASSERT_TRUE(output_.WriteBlock(error_));
    EXPECT_TRUE(AudioOutput::IsClipping());  // 13.5 x 1.4 is beyond the range
    // Left and right alternate. The first four pairs are the block at level 0, the other four the
    // block at level 1 with the right channel silent.
    EXPECT_EQ(Written(), (std::vector<int16_t>{32767, -32767, -32767, 0, 2427, 0, -2427, 0, 32767,
                                               0, -32767, 0, 3398, 0, -3398, 0}));
    // Four values fit the existing storage, so data() stays where Open was told to read. Growing
    // the vector here would leave the output with a dangling pointer.
    left.assign(4, 0.0);
    ASSERT_TRUE(output_.WriteBlock(error_));
    EXPECT_FALSE(AudioOutput::IsClipping());

    // Values beyond the range are ignored and not limited to its ends: the level stays at 1.
    for (int32_t ignored : {101, -51}) {
        AudioOutput::SetLevel(ignored);
        EXPECT_EQ(AudioOutput::GetLevel(), 1);
    }
    AudioOutput::SetLevel(-50);
    EXPECT_EQ(AudioOutput::GetLevel(), -50);
}

TEST_F(AudioOutputTest, FillsBeforeTheStartAndAgainAfterAnUnderrun) {
    std::vector<double> signal(8192, 0.1);
    ASSERT_TRUE(
        output_.Open(65536, 1.0, 8192, signal.data(), 1.0, signal.data(), 1.0, false, error_));
    // 8192 frames x 2 channels x 2 bytes = 32768, or 125 ms. The marks below are multiples of it:
    // 2 blocks for the under-run, 10 for the start, 18 for the high mark and 180 for the buffer.
    EXPECT_EQ(output_.GetBlockBytes(), 32768u);
    EXPECT_EQ(output_.GetLowWater(), 65536u);
    EXPECT_EQ(output_.GetStartThreshold(), 327680u);
    EXPECT_EQ(output_.GetHighWater(), 589824u);
    EXPECT_EQ(output_.GetBufferBytes(), 5898240u);
    EXPECT_TRUE(contains(ProgramMessages(),
                         "AUDIO BLOCK DATALEN = 8192; BLOCK BUF LEN = 32768; SAMPLES PER SECOND = "
                         "65536; BLOCK TIME = 125.000000ms; BUF = 5898240"));
    std::vector<int32_t> percents;
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(output_.WriteBlock(error_));
        percents.push_back(output_.GetPrebufferPercent());
    }
    // Each block is a tenth of the start threshold. After 100 percent the next write reports -1,
    // which stands for playing.
    EXPECT_EQ(percents, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, -1}));
    EXPECT_TRUE(script_->playing);
    // Playing on while nothing more comes: the queue runs below the under-run mark.
    clock_.Advance(1300);
    // Eleven blocks hold 1375 ms, so 75 ms or 19660 bytes are left, below the mark of 65536. This
    // write notices it, stops playback and reports 0; the next one reports 20, as its own block
    // counts together with this one.
    ASSERT_TRUE(output_.WriteBlock(error_));
    EXPECT_EQ(output_.GetPrebufferPercent(), 0);
    EXPECT_FALSE(script_->playing);
    ASSERT_TRUE(output_.WriteBlock(error_));
    EXPECT_EQ(output_.GetPrebufferPercent(), 20);
}

TEST_F(AudioOutputTest, LiveOutputStartsEarlyAndWaitsForRoom) {
    std::vector<double> signal(8192, 0.1);
    ASSERT_TRUE(output_.Open(65536, 1.0, 8192, signal.data(), 1.0, nullptr, 1.0, true, error_));
    // Without a right channel a block is 8192 x 2 = 16384 bytes, so the mark is two blocks and
    // three, 49152 bytes, are the first to exceed it.
    EXPECT_EQ(output_.GetLowWater(), 32768u);
    std::vector<int32_t> percents;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(output_.WriteBlock(error_));
        percents.push_back(output_.GetPrebufferPercent());
    }
    // Starts once more than the under-run mark is queued (after three blocks).
    EXPECT_EQ(percents, (std::vector<int32_t>{0, 0, 0, -1}));
    // Measured on the manual clock, which this test does not move meanwhile, so the difference is
    // just what WaitForRoom itself waited.
    const int64_t before = clock_.monotonic_ms();
    output_.WaitForRoom();  // 65536 bytes queued: 32768 of them play in 250 ms
    const int64_t waited = clock_.monotonic_ms() - before;
    EXPECT_EQ(waited, 250);
    // An under-run does not restart a live output.
    clock_.Advance(10000);
    ASSERT_TRUE(output_.WriteBlock(error_));
    EXPECT_EQ(output_.GetPrebufferPercent(), -1);
}

// The samples and the run's parameters for the python reader: a float64 file of mode
// (0 plain, 1 envelope and decimation), level, scale, rate, tap count, taps, samples.
std::string python_input(double mode, double level, double scale, double rate,
                         const std::vector<double>& samples) {
    std::vector<double> values{mode, level, scale, rate};
    // The taps for a decimation by 2 go in for mode 0 too, so the samples always start at index 5
    // + tap count. The script reads by position, and both sides have to change together.
    const auto taps = decimation_fir_taps(2);
    values.push_back(static_cast<double>(taps.size()));
    values.insert(values.end(), taps.begin(), taps.end());
    values.insert(values.end(), samples.begin(), samples.end());
    std::string bytes(values.size() * sizeof(double), '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Redoes the conversion in numpy and scipy over the whole signal at once. The envelope jumps to a
// higher sample at once and otherwise decays, by about 0.99919 per sample at 262144 per second;
// then it is filtered and every second value kept. Cutting toward zero and the limit of 32767 on
// both sides match the tests above.
constexpr char kPcmReference[] = R"PY(
import sys, math
import numpy as np
from scipy.signal import lfilter
v = np.fromfile(sys.argv[1], dtype='<f8')
mode, level, scale, rate, ntaps = v[0], v[1], v[2], v[3], int(v[4])
taps = v[5:5 + ntaps]
x = v[5 + ntaps:]
if mode == 1:
    decay = math.exp(-212.7659574468085 / rate)
    env = np.empty_like(x)
    value = 0.0
    for i, s in enumerate(x):
        value = s if s > value else value * decay
        env[i] = value
    x = lfilter(taps, [1.0], env)[::2]
g = x * scale * 32767.0 / 13.5 * 1.4 ** level
out = np.where(g > 32767, 32767, np.where(g < -32767, -32767, np.trunc(g)))
print(' '.join(str(int(s)) for s in out.astype('<i2')))
)PY";

std::vector<int> parse_ints(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> values;
    int v = 0;
    // Reading stops at the first text that is not a number, so broken output gives a shorter list
    // and the comparison fails.
    while (in >> v)
        values.push_back(v);
    return values;
}

TEST_F(AudioOutputTest, PcmEqualsAnIndependentConversion) {
    const int32_t frames = 512;
    std::vector<double> all;
    for (int i = 0; i < 3 * frames; ++i)
        all.push_back(9.0 * std::sin(i * 0.05) + 3.0 * std::sin(i * 0.71));
    // The 9.0 part alone reaches 9.0 x 0.7 x 2.744 = 17.3, beyond 13.5, so the comparison covers
    // clipped samples too.
    AudioOutput::SetLevel(3);
    std::vector<double> block(frames);
    ASSERT_TRUE(output_.Open(8000, 1.0, frames, block.data(), 0.7, nullptr, 1.0, false, error_));
    for (int b = 0; b < 3; ++b) {
        // The same buffer is refilled for each block because the output keeps reading from the
        // pointer given to Open.
        std::copy(all.begin() + b * frames, all.begin() + (b + 1) * frames, block.begin());
        ASSERT_TRUE(output_.WriteBlock(error_));
    }
    const auto expected = test::run_python_on(kPcmReference, python_input(0, 3, 0.7, 8000, all));
    if (!expected)
        GTEST_SKIP() << "no python3";
    const std::vector<int16_t> written = Written();
    EXPECT_EQ(std::vector<int>(written.begin(), written.end()), parse_ints(*expected)) << *expected;
}

// The reference filters all 12288 samples in one pass, while the output gets them in three blocks.
// They agree only if envelope, filter and decimation carry their state across block borders. The
// peak is 10 x 1.5 x 0.6 = 9, below 13.5, so clipping cannot hide a difference.
TEST_F(AudioOutputTest, LiveFastSignalsPlayTheirDecimatedEnvelope) {
    const int32_t frames = 4096;
    const int32_t rate = 262144;
    std::vector<double> all;
    for (int i = 0; i < 3 * frames; ++i)
        all.push_back(10.0 * std::sin(2.0 * M_PI * 1000.0 * i / rate) *
                      (1.0 + 0.5 * std::sin(2.0 * M_PI * 7.0 * i / rate)) * 0.6);
    std::vector<double> block(frames);
    ASSERT_TRUE(output_.Open(rate, 1.0, frames, block.data(), 1.0, nullptr, 1.0, true, error_));
    EXPECT_EQ(output_.GetOutputRate(), 131072u);
    for (int b = 0; b < 3; ++b) {
        std::copy(all.begin() + b * frames, all.begin() + (b + 1) * frames, block.begin());
        ASSERT_TRUE(output_.WriteBlock(error_));
    }
    const auto expected = test::run_python_on(kPcmReference, python_input(1, 0, 1.0, rate, all));
    if (!expected)
        GTEST_SKIP() << "no python3";
    const std::vector<int> reference = parse_ints(*expected);
    const std::vector<int16_t> written = Written();
    // Has to stop the test on a mismatch, since the loop below indexes the reference by the length
    // of what was written.
    ASSERT_EQ(written.size(), reference.size()) << *expected;
    int worst = 0;
    for (std::size_t i = 0; i < written.size(); ++i)
        worst = std::max(worst, std::abs(written[i] - reference[i]));
    // Cutting to whole numbers turns a tiny rounding difference into a full step, as with
    // 2426.9999 and 2427.0001, so one step is allowed.
    EXPECT_LE(worst, 1);
}

}  // namespace
