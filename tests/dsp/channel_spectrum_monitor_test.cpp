// The spectral speed check of one channel: its block length and band, the frequency it
// reports for sines in and out of the band, and how it collects blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "dsp/channel_spectrum_monitor.h"

namespace {

std::vector<double> sine(double freq_hz, double rate, size_t n, size_t from = 0) {
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = std::sin(2 * std::numbers::pi * freq_hz * static_cast<double>(from + i) / rate);
    return x;
}

// Pushes the samples in pieces of 8192 and answers the last result.
double push_all(ChannelSpectrumMonitor& monitor, const std::vector<double>& x) {
    double result = 0;
    for (size_t at = 0; at < x.size(); at += 8192) {
        const auto n = static_cast<int32_t>(std::min<size_t>(8192, x.size() - at));
        result = monitor.Push(x.data() + at, n);
    }
    return result;
}

// The search of the speed check's default record: 50 Hz, 5 %, 0.5 Hz.
constexpr SpeedSearch kFiftyHz{50.0, 5, 0.5};

SpeedSearch with_resolution(double resolution) {
    SpeedSearch s = kFiftyHz;
    s.resolution = resolution;
    return s;
}

TEST(ChannelSpectrumMonitor, BlockLengthFromTheResolution) {
    struct Case {
        double rate, resolution;
        int32_t block;
    };
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {65536, 0.5, 131072},  // exactly a power of two
        {48000, 0.5, 131072},  // 96000 rounds up
        {65536, 2.0, 32768},   {1024, 1.0, 1024},
        {65536, 0.0, 131072},  // not positive and finite: 0.5 Hz
        {65536, -1.0, 131072}, {65536, nan, 131072},
        {65536, inf, 131072},  {65536, 1e-9, 1 << 24},  // capped
        {0, 0.5, 1},
    };
    for (const Case& c : cases) {
        const ChannelSpectrumMonitor monitor(with_resolution(c.resolution), c.rate, 2);
        EXPECT_EQ(monitor.BlockLength(), c.block) << c.rate << " " << c.resolution;
        EXPECT_EQ(monitor.XStep(), c.rate / c.block) << c.rate << " " << c.resolution;
        EXPECT_EQ(monitor.Channel(), 2);
    }
    EXPECT_NEAR(ChannelSpectrumMonitor(kFiftyHz, 48000, 0).XStep(), 0.3662, 5e-5);

    const ChannelSpectrumMonitor defaults(kFiftyHz, 65536, 0);
    EXPECT_EQ(defaults.BandLow(), 47.5);
    EXPECT_EQ(defaults.BandHigh(), 52.5);
    // The zero record searches everywhere at the default resolution.
    const ChannelSpectrumMonitor whole(SpeedSearch{}, 65536, 0);
    EXPECT_EQ(whole.BlockLength(), 131072);
    EXPECT_EQ(whole.BandLow(), 0.0);
    EXPECT_EQ(whole.BandHigh(), std::numeric_limits<double>::max());
}

TEST(ChannelSpectrumMonitor, FindsTheLineInsideTheToleranceBand) {
    constexpr double kRate = 65536;
    {
        ChannelSpectrumMonitor monitor(kFiftyHz, kRate, 0);
        const double found = push_all(monitor, sine(49.3, kRate, 131072));
        EXPECT_NEAR(found, 49.3, 0.05);
        EXPECT_EQ(monitor.Result(), found);
    }
    {
        // 45 Hz is outside 47.5 .. 52.5 Hz.
        ChannelSpectrumMonitor monitor(kFiftyHz, kRate, 0);
        EXPECT_EQ(push_all(monitor, sine(45.0, kRate, 131072)), 0.0);
    }
    {
        // Expected speed 0 searches the whole spectrum; at 48000 Hz the line spacing is
        // 0.3662 Hz.
        SpeedSearch anywhere = kFiftyHz;
        anywhere.expected_speed = 0;
        ChannelSpectrumMonitor monitor(anywhere, 48000, 0);
        EXPECT_NEAR(push_all(monitor, sine(1234.5, 48000, 131072)), 1234.5, 0.05);
    }
}

TEST(ChannelSpectrumMonitor, CollectsWholeBlocksAndDropsTheRestOfAPush) {
    const SpeedSearch settings{100.0, 5, 1.0};
    constexpr double kRate = 1024;
    const std::vector<double> tone = sine(100.3, kRate, 1024);

    ChannelSpectrumMonitor reference(settings, kRate, 0);
    const double expected = reference.Push(tone.data(), 1024);
    ASSERT_NEAR(expected, 100.3, 0.05);

    // 1014 samples, then a push of 1000 whose first 10 complete the block: the other 990
    // (a loud 120 Hz line) are dropped.
    ChannelSpectrumMonitor monitor(settings, kRate, 0);
    EXPECT_EQ(monitor.Push(tone.data(), 1014), 0.0);
    EXPECT_EQ(monitor.Fill(), 1014);
    std::vector<double> next = sine(120.0, kRate, 1000);
    for (double& v : next)
        v *= 100;
    std::copy(tone.begin() + 1014, tone.end(), next.begin());
    EXPECT_EQ(monitor.Push(next.data(), 1000), expected);
    EXPECT_EQ(monitor.Fill(), 0);

    // The next block starts empty: until it is full the last result stays.
    EXPECT_EQ(monitor.Push(next.data(), 1000), expected);
    EXPECT_EQ(monitor.Fill(), 1000);
    EXPECT_EQ(monitor.Push(next.data(), 0), expected);
    monitor.Reset();
    EXPECT_EQ(monitor.Result(), 0.0);
    EXPECT_EQ(monitor.Fill(), 0);
}

}  // namespace
