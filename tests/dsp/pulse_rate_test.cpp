#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/pulse_rate.h"

namespace {

constexpr double kFs = 65536.0;

struct TickResult {
    bool ready = false;
    bool timed_out = false;
};

// `gap` samples without a pulse, then one sample with a pulse; the result of the pulse.
TickResult pulse_after(PulseRateEstimator& e, int32_t gap) {
    bool ready = false;
    for (int32_t i = 0; i < gap; ++i)
        e.Tick(false, ready);
    TickResult r;
    r.timed_out = e.Tick(true, r.ready);
    return r;
}

TEST(PulseRateEstimator, SteadyPulsesGiveTheMeanOfTheLastTwoPeriods) {
    PulseRateEstimator e;
    e.Init(kFs, 1.0, 0.5, 8, 10);
    EXPECT_FALSE(pulse_after(e, 0).ready);  // only starts the clock
    EXPECT_TRUE(e.synced);
    EXPECT_FALSE(e.changed);
    EXPECT_EQ(e.Speed(), 0.0);

    // A pulse every 2184 samples.
    EXPECT_TRUE(pulse_after(e, 2183).ready);
    EXPECT_TRUE(e.changed);
    EXPECT_NEAR(e.frequency, 30.0073, 5e-5);
    EXPECT_EQ(e.Speed(), e.frequency);
    EXPECT_EQ(e.last_period, 2184);

    // Half the period: the output is the mean of the two frequencies.
    EXPECT_TRUE(pulse_after(e, 1091).ready);
    EXPECT_DOUBLE_EQ(e.frequency, (kFs / 1092 + kFs / 2184) / 2);
    EXPECT_DOUBLE_EQ(e.frequency_last, kFs / 1092);

    // Two pulses per revolution halve the speed.
    PulseRateEstimator two;
    two.Init(kFs, 2.0, 0.5, 8, 10);
    pulse_after(two, 0);
    pulse_after(two, 2183);
    EXPECT_DOUBLE_EQ(two.Speed(), kFs / 2184 / 2);
}

TEST(PulseRateEstimator, EarlyPulseIsRejectedAndTheNextIsMeasuredFromTheLastGoodOne) {
    PulseRateEstimator e;
    e.Init(kFs, 1.0, 0.5, 4, 10);
    pulse_after(e, 0);
    pulse_after(e, 2183);
    ASSERT_EQ(e.last_period, 2184);

    e.changed = false;
    const TickResult spurious = pulse_after(e, 99);  // 100 samples after the good pulse
    EXPECT_FALSE(spurious.ready);
    EXPECT_TRUE(e.changed);  // a rejected pulse counts as a change too
    EXPECT_EQ(e.glitch_count, 1);
    EXPECT_EQ(e.glitch_mark, 100);

    EXPECT_TRUE(pulse_after(e, 2083).ready);  // 2184 samples after the good pulse
    EXPECT_EQ(e.last_period, 2184);
    EXPECT_DOUBLE_EQ(e.frequency, kFs / 2184);
    EXPECT_EQ(e.glitch_count, 0);
}

TEST(PulseRateEstimator, GlitchLimitLosesSync) {
    PulseRateEstimator e;
    e.Init(kFs, 1.0, 0.5, 8, 3);
    pulse_after(e, 0);
    pulse_after(e, 999);
    // Pulses far closer than a period: each is a glitch; the third loses sync.
    pulse_after(e, 9);
    pulse_after(e, 9);
    EXPECT_TRUE(e.synced);
    pulse_after(e, 9);
    EXPECT_FALSE(e.synced);
    EXPECT_EQ(e.frequency, 0.0);
    EXPECT_EQ(e.last_period, 0);
    EXPECT_EQ(e.glitch_count, 0);
    // Synced again by the next pulse, measured fresh after that.
    EXPECT_FALSE(pulse_after(e, 9).ready);
    EXPECT_TRUE(pulse_after(e, 499).ready);
    EXPECT_DOUBLE_EQ(e.frequency, kFs / 500);
}

TEST(PulseRateEstimator, TimesOutOneSampleAfterTheMinimumSpeedPeriod) {
    PulseRateEstimator e;
    e.Init(kFs, 1.0, 1.0, 8, 10);
    ASSERT_EQ(e.timeout, 65536);
    pulse_after(e, 0);
    pulse_after(e, 2183);
    e.changed = false;
    bool ready = false;
    for (int i = 0; i < 65536; ++i)
        ASSERT_FALSE(e.Tick(false, ready)) << i;
    EXPECT_TRUE(e.synced);
    EXPECT_TRUE(e.Tick(false, ready));  // the 65537th sample without a pulse
    EXPECT_FALSE(e.synced);
    EXPECT_TRUE(e.changed);
    EXPECT_EQ(e.frequency, 0.0);
    EXPECT_TRUE(e.Tick(false, ready));  // and every one after it
}

TEST(PulseRateEstimator, MinimumSpeedWithoutPeriodNeverTimesOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double pulses_per_revolution;
        double minimum_speed;
    };
    for (const Row& row :
         {Row{1.0, 0.0}, Row{1.0, -2.0}, Row{1.0, nan}, Row{0.0, 1.0}, Row{1.0, 1e-12}}) {
        PulseRateEstimator e;
        e.Init(kFs, row.pulses_per_revolution, row.minimum_speed, 8, 10);
        EXPECT_EQ(e.timeout, std::numeric_limits<int32_t>::max())
            << row.pulses_per_revolution << " " << row.minimum_speed;
    }

    PulseRateEstimator e;
    e.Init(kFs, 1.0, 0.0, 8, 10);
    pulse_after(e, 0);
    bool ready = false;
    for (int i = 0; i < 200000; ++i)
        ASSERT_FALSE(e.Tick(false, ready));
    // The sample counter stops at the largest int instead of overflowing.
    e.samples_since_pulse = std::numeric_limits<int32_t>::max() - 1;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(e.Tick(false, ready));
    EXPECT_EQ(e.samples_since_pulse, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(e.synced);
}

TEST(PulseRateEstimator, ResetKeepsTheChangedFlagAndInitClearsIt) {
    PulseRateEstimator e;
    e.Init(kFs, 1.0, 0.5, 8, 10);
    pulse_after(e, 0);
    pulse_after(e, 2183);
    e.Reset();
    EXPECT_FALSE(e.synced);
    EXPECT_EQ(e.frequency, 0.0);
    EXPECT_EQ(e.last_period, 0);
    EXPECT_EQ(e.samples_since_pulse, 0);
    EXPECT_TRUE(e.changed);
    EXPECT_EQ(e.timeout, 131072);
    e.Init(kFs, 1.0, 0.5, 8, 10);
    EXPECT_FALSE(e.changed);
}

// Eight quiet samples at once leave what eight Ticks without a pulse leave, or refuse and
// change nothing where the time-out falls on a later one of them.
TEST(PulseRateEstimator, QuietSamplesAtOnceMatchTheTicks) {
    struct Row {
        const char* what;
        double minimum_speed;  // time-out 64 samples at 1024 Hz, none at 0
        int32_t gap;           // samples without a pulse after two pulses 32 apart
        bool done;
    };
    const Row rows[] = {
        {"well inside", 16.0, 10, true},
        {"the last one reaches the time-out", 16.0, 56, true},
        {"the time-out on the last one", 16.0, 57, false},
        {"the time-out on a middle one", 16.0, 60, false},
        {"the time-out on the first one", 16.0, 64, true},
        {"timed out before", 16.0, 200, true},
        {"no time-out, the count saturates", 0.0, -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PulseRateEstimator ticked;
        ticked.Init(1024.0, 1.0, row.minimum_speed, 8, 10);
        pulse_after(ticked, 0);
        pulse_after(ticked, 31);
        ticked.changed = false;
        bool ready = false;
        if (row.gap < 0)
            ticked.samples_since_pulse = std::numeric_limits<int32_t>::max() - 3;
        for (int32_t i = 0; i < row.gap; ++i)
            ticked.Tick(false, ready);
        PulseRateEstimator quiet = ticked;
        ASSERT_EQ(quiet.TickQuiet(8), row.done);
        if (row.done) {
            for (int32_t i = 0; i < 8; ++i)
                ticked.Tick(false, ready);
        }
        EXPECT_EQ(quiet.samples_since_pulse, ticked.samples_since_pulse);
        EXPECT_EQ(quiet.synced, ticked.synced);
        EXPECT_EQ(quiet.changed, ticked.changed);
        EXPECT_EQ(quiet.frequency, ticked.frequency);
        EXPECT_EQ(quiet.frequency_last, ticked.frequency_last);
        EXPECT_EQ(quiet.last_period, ticked.last_period);
    }
}

TEST(EveryNthCounter, PassesEveryNthPulse) {
    EveryNthCounter c;
    c.Init(3);
    std::vector<int> out;
    for (uint8_t flag : {1, 1, 0, 1, 1, 1, 1})
        out.push_back(c.Tick(flag));
    EXPECT_EQ(out, (std::vector<int>{0, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(c.last, 1);
    c.Tick(0);
    EXPECT_EQ(c.last, 0);
    c.Init(3);  // the count starts again
    EXPECT_EQ(c.Tick(1), 0);
}

TEST(FlagDelayLine, DelaysFlagsByTheGivenSamples) {
    struct Row {
        int32_t delay;
        std::vector<int> in;
        std::vector<int> out;
        std::size_t length;
    };
    const Row rows[] = {
        {2, {1, 0, 0, 0}, {0, 0, 1, 0}, 3},
        {0, {1, 0, 1, 1}, {1, 0, 1, 1}, 1},
        {3, {1, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 1, 0, 0, 0, 1}, 4},
        {std::numeric_limits<int32_t>::max(), {1, 0}, {1, 0}, 1},
        {-5, {1, 0}, {1, 0}, 1},
    };
    for (const Row& row : rows) {
        FlagDelayLine line;
        line.Init(row.delay);
        EXPECT_EQ(line.Length(), row.length);
        std::vector<int> out;
        for (int flag : row.in)
            out.push_back(line.Push(static_cast<uint8_t>(flag)));
        EXPECT_EQ(out, row.out) << row.delay;
    }

    FlagDelayLine line;
    line.Init(2);
    line.Push(1);
    line.Clear();  // the pushed pulse is gone
    EXPECT_EQ(line.Push(0) + line.Push(0) + line.Push(0), 0);
    line.Free();
    EXPECT_EQ(line.Length(), 0u);
    EXPECT_EQ(line.Push(1), 1);

    // A byte's bits at once equal eight pushes, for delays shorter and longer than a byte
    // and without bytes.
    for (const int32_t delay : {0, 3, 8, 21, -1}) {
        FlagDelayLine one, eight;
        if (delay >= 0) {
            one.Init(delay);
            eight.Init(delay);
        }
        for (const uint8_t bits : {0x01, 0x80, 0xA5, 0x00, 0xFF, 0x3C, 0x00, 0x00, 0x00}) {
            uint8_t got[8] = {};
            eight.PushBits(bits, got);
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(got[i], one.Push(static_cast<uint8_t>((bits >> i) & 1)))
                    << delay << " " << int{bits} << " " << i;
        }
    }
}

}  // namespace
