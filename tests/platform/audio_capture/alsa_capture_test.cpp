/*
 * Drives a capture device through its life: Open, Configure, Prepare, Start, repeated ReadPeriod
 * calls with Period for the data, then Drop, Release and Close. The ALSA tests use a card that
 * should not exist and ALSA's silent "null" device, so they need no sound hardware. The fake goes
 * through the same steps with samples and timing from a shared script. Samples are interleaved and
 * three bytes each.
 */
#include "platform/audio_capture/alsa_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/audio_capture/fake_capture.h"

namespace {

using audio_capture::AlsaCapture;
using audio_capture::CaptureFormat;
using audio_capture::ReadResult;

// At 65536 Hz a period of 8192 frames lasts 125 ms.
CaptureFormat Format(const char* device, uint32_t channels) {
    CaptureFormat f;
    f.device = device;
    f.channels = channels;
    f.rate_hz = 65536;
    f.period_frames = 8192;
    return f;
}

TEST(AlsaCapture, AMissingCardFailsToOpenWithTheSoundSystemsReason) {
    AlsaCapture capture;
    EXPECT_FALSE(capture.Open(Format("plughw:99", 2)));
    EXPECT_FALSE(capture.ErrorText().empty());
    // The later steps refuse a device that is not open, and closing it is harmless.
    EXPECT_FALSE(capture.Configure());
    EXPECT_EQ(capture.ReadPeriod(10), ReadResult::kFailed);
    EXPECT_TRUE(capture.Drop());
    EXPECT_TRUE(capture.Close());
}

TEST(AlsaCapture, NoChannelsIsRefusedBeforeTheDeviceIsAsked) {
    AlsaCapture capture;
    // The device name is one ALSA normally knows, so the refusal comes from the channel count.
    EXPECT_FALSE(capture.Open(Format("null", 0)));
    EXPECT_EQ(capture.ErrorText(), "Invalid argument");
}

TEST(AlsaCapture, TheNullDeviceGivesOnePeriodOfSilenceAt65536Hz) {
    AlsaCapture capture;
    if (!capture.Open(Format("null", 3)))
        GTEST_SKIP() << "ALSA has no usable \"null\" device here: " << capture.ErrorText();
    ASSERT_TRUE(capture.Configure()) << capture.ErrorText();
    ASSERT_TRUE(capture.Prepare()) << capture.ErrorText();
    ASSERT_TRUE(capture.Start()) << capture.ErrorText();
    ReadResult result = ReadResult::kTimedOut;
    // ReadPeriod may time out before a period is complete, so it is repeated up to 20 times, about
    // 4.5 s at 225 ms each. A failure ends the loop at once.
    for (int i = 0; i < 20 && result == ReadResult::kTimedOut; ++i)
        result = capture.ReadPeriod(225);
    ASSERT_EQ(result, ReadResult::kPeriod) << capture.ErrorText();
    const auto period = capture.Period();
    ASSERT_EQ(period.size(), 8192u * 3u * 3u);
    EXPECT_TRUE(std::all_of(period.begin(), period.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(capture.Drop()) << capture.ErrorText();
    EXPECT_TRUE(capture.Release()) << capture.ErrorText();
    EXPECT_TRUE(capture.Close()) << capture.ErrorText();
}

TEST(FakeCapture, PeriodsArriveOnTheScriptsClockAndAShortWaitTimesOut) {
    auto script = std::make_shared<audio_capture::FakeScript>();
    script->period_ms = 150;
    // One channel counts up and the other down, so swapped channels or a lost sign would show in
    // the bytes.
    script->sample = [](uint64_t frame, uint32_t channel) {
        return static_cast<int32_t>(frame) * (channel == 0 ? 1 : -1);
    };
    audio_capture::FakeCapture capture(script);
    CaptureFormat f = Format("default", 2);
    f.period_frames = 4;
    ASSERT_TRUE(capture.Open(f) && capture.Configure() && capture.Prepare() && capture.Start());
    // 20 ms is shorter than the 150 ms period, so this wait ends early; the next call still gets
    // the first period, with frames 0 to 3. Frame 3 starts at byte 3 * 2 * 3 = 18.
    EXPECT_EQ(capture.ReadPeriod(20), ReadResult::kTimedOut);
    EXPECT_EQ(capture.ReadPeriod(1000), ReadResult::kPeriod);
    const auto p = capture.Period();
    ASSERT_EQ(p.size(), 4u * 2u * 3u);
    // Frame 3: channel 0 gives 3 (03 00 00), channel 1 gives -3 (FD FF FF).
    EXPECT_EQ(std::vector<uint8_t>(p.begin() + 18, p.end()),
              (std::vector<uint8_t>{0x03, 0x00, 0x00, 0xFD, 0xFF, 0xFF}));

    // The format still asks for 65536 Hz, which is no longer in the list of rates, so Open itself
    // refuses it.
    script->rates = {48000};
    audio_capture::FakeCapture other(script);
    EXPECT_FALSE(other.Open(f));
    EXPECT_EQ(other.ErrorText(), "Invalid argument");
}

}  // namespace
