/*
 * Drives OrderResampler with synthetic signals: a sine locked to a rotation whose angle is a known
 * function of the sample index, so that speeds, block sizes and spectra can be worked out by hand.
 * Most tests call Setup, send the rotation through run, which feeds it sample by sample with its
 * tacho flags, and then check the reported statuses or read the finished block from the resampler.
 * One block is also checked against numpy. The global anglesCounting changes the sign of phases,
 * so tests that depend on it set it themselves. The last test feeds the same signal through Feed
 * and through FeedQuiet and requires identical results.
 */
#include "dsp/order_resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dsp_test_support.h"

namespace {

constexpr double kFs = 65536.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A rotation given by its angle in revolutions at sample i; the signal is A sin(2 pi angle
// + phi) (locked to the rotation) and the tacho flag marks the first sample of each
// revolution.
struct Rotation {
    // Must not decrease, since Flag finds a pulse by the whole part going up. It comes first so
    // that a Rotation can be made from a lambda alone.
    std::function<double(int64_t)> revolutions;
    double amplitude = 1.0;
    double phi = 0.3;

    double Sample(int64_t i) const { return amplitude * std::sin(kTwoPi * revolutions(i) + phi); }
    uint8_t Flag(int64_t i) const {
        // Sample 0 always counts as a pulse, which also avoids asking for the angle at -1. At 25
        // Hz a revolution is 2621.44 samples, so the next flags come at 2622, 5243, 7865 and
        // 10486.
        return i == 0 || std::floor(revolutions(i)) > std::floor(revolutions(i - 1)) ? 1 : 0;
    }
};

Rotation steady(double hz) {
    // hz is captured by value because the lambda outlives this call.
    return Rotation{[hz](int64_t i) { return hz * static_cast<double>(i) / kFs; }};
}

// The statuses Feed gave, with the sample index and the pulse number (1-based) at each.
struct Report {
    int32_t status;
    int64_t sample;
    int64_t pulse;
};

// Feeds the rotation one sample at a time and keeps every status other than 0. With
// stopAtFirstBlock the resampler is left just as it gave the block, so its getters describe that
// block.
std::vector<Report> run(OrderResampler& r, const Rotation& rot, int64_t samples,
                        bool stopAtFirstBlock = false) {
    std::vector<Report> out;
    int64_t pulses = 0;
    for (int64_t i = 0; i < samples; ++i) {
        const double x = rot.Sample(i);
        const uint8_t flag = rot.Flag(i);
        // Counted before Feed, so a status given on a flagged sample carries the number of that
        // very pulse.
        pulses += flag;
        const int32_t status = r.Feed(&x, 1, flag, flag);
        if (status != 0) {
            out.push_back({status, i, pulses});
            if (stopAtFirstBlock && status == OrderResampler::Block)
                break;
        }
    }
    return out;
}

TEST(OrderResampler, StatusTable) {
    instrument_globals().anglesCounting = false;
    struct Case {
        const char* name;
        int32_t revolutions;
        double minimumSpeed;
        Rotation rotation;
        int64_t samples;
        int32_t firstStatus;
        int64_t firstPulse;
    };
    // Pulses every 50 samples (1310 Hz, above the 1000 Hz limit).
    const Rotation tooFast{[](int64_t i) { return static_cast<double>(i / 50); }};
    // R revolutions lie between R + 1 pulses, yet the first block comes at pulse R + 3: 11 for R =
    // 8 and 6 for R = 3. The speed is first known at pulse 2, when one revolution has closed, so
    // TooFast can come there.
    const Case cases[] = {
        {"steady 25 Hz, R = 8", 8, 0.0, steady(25.0), 65536, OrderResampler::Block, 11},
        {"steady 25 Hz, R = 3", 3, 0.0, steady(25.0), 65536, OrderResampler::Block, 6},
        {"too fast", 8, 0.0, tooFast, 65536, OrderResampler::TooFast, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderResampler r;
        ASSERT_TRUE(r.Setup(static_cast<float>(kFs), 1000.0f, c.revolutions, 1.0, 0.0,
                            c.minimumSpeed, true, nullptr));
        const std::vector<Report> reports = run(r, c.rotation, c.samples, true);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports[0].status, c.firstStatus);
        EXPECT_EQ(reports[0].pulse, c.firstPulse);
    }

    OrderResampler r8;
    ASSERT_TRUE(r8.Setup(static_cast<float>(kFs), 1000.0f, 8, 1.0, 0.0, 0.0, true, nullptr));
    run(r8, steady(25.0), 65536, true);
    // 1024 x 100 / 256 = 400 lines, and 1024 samples over 8 revolutions are 128 for each.
    EXPECT_EQ(r8.Lines(), 400);
    EXPECT_EQ(r8.BlockLength(), 1024);
    EXPECT_EQ(r8.SamplesPerRevolution(), 128);
    EXPECT_NEAR(r8.Speed(), 25.0, 0.01);

    OrderResampler r3;
    ASSERT_TRUE(r3.Setup(static_cast<float>(kFs), 1000.0f, 3, 1.0, 0.0, 0.0, true, nullptr));
    run(r3, steady(25.0), 65536, true);
    EXPECT_EQ(r3.BlockLength(), 384);  // 3 x 2^7, the first with trunc(length x 100 / 256) >= 120
    // 384 x 100 / 256 = 150, while half the length, 192, would give only 75.
    EXPECT_EQ(r3.Lines(), 150);
    EXPECT_EQ(r3.SamplesPerRevolution(), 128);
}

TEST(OrderResampler, PauseLongerThanTheSlowestRevolutionGivesTooSlow) {
    OrderResampler r;
    ASSERT_TRUE(r.Setup(static_cast<float>(kFs), 1000.0f, 8, 1.0, 0.0, 5.0, false, nullptr));
    // 65536 / 5 = 13107.2, cut to whole samples.
    EXPECT_EQ(r.MaxRevolutionSamples(), 13107);
    // The angle stops at 4.5, halfway between two pulses, so the fourth revolution's pulse is the
    // last one.
    const Rotation pause{[](int64_t i) { return std::min(25.0 * i / kFs, 4.5); }};
    const std::vector<Report> reports = run(r, pause, 40000);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].status, OrderResampler::TooSlow);
    // The last pulse came at 4 x 2621.44 samples; the status comes once the pause passes
    // fs / 5 Hz samples.
    EXPECT_EQ(reports[0].sample, 10486 + 13107);
}

TEST(OrderResampler, TooFastIsReportedAtOnceThenOncePerHalfSecond) {
    OrderResampler r;
    ASSERT_TRUE(r.Setup(static_cast<float>(kFs), 1000.0f, 8, 1.0, 0.0, 0.0, false, nullptr));
    const Rotation tooFast{[](int64_t i) { return static_cast<double>(i / 50); }};
    const std::vector<Report> reports = run(r, tooFast, 200000);
    ASSERT_GE(reports.size(), 2u);
    for (const Report& rep : reports)
        EXPECT_EQ(rep.status, OrderResampler::TooFast);
    EXPECT_EQ(reports[0].pulse, 2);
    // Every second pulse closes a 50-sample revolution; the budget must pass 32768 samples.
    EXPECT_EQ(reports[1].pulse, 2 + 2 * 656);
}

TEST(OrderResampler, SpeedInputOfZeroNeverGivesABlock) {
    for (double speed : {0.0, 25.0}) {
        OrderResampler r;
        ASSERT_TRUE(r.Setup(static_cast<float>(kFs), 1000.0f, 8, 1.0, 0.0, 0.0, false, nullptr));
        // The resampler gets a pointer, so the variable must live as long as it is fed. Tacho
        // flags are still passed in, but with a speed of 0 they must not stand in for the missing
        // pulses.
        r.SetSpeedInput(&speed);
        const std::vector<Report> reports = run(r, steady(25.0), 65536);
        const bool block = !reports.empty() && reports[0].status == OrderResampler::Block;
        EXPECT_EQ(block, speed > 0.0) << speed;
        EXPECT_EQ(r.UsesSyntheticPulses(), true);
    }
}

TEST(OrderResampler, RefusesSettingsThatCannotWork) {
    OrderResampler r;
    EXPECT_FALSE(r.Setup(static_cast<float>(kFs), 1000.0f, 0, 1.0, 0.0, 0.0, false, nullptr));
    EXPECT_FALSE(r.Setup(0.0f, 1000.0f, 8, 1.0, 0.0, 0.0, false, nullptr));
    EXPECT_FALSE(r.Setup(static_cast<float>(kFs), 0.0f, 8, 1.0, 0.0, 0.0, false, nullptr));
    // Feeding after a refused Setup is allowed and must give no status at all.
    const std::vector<Report> reports = run(r, steady(25.0), 65536);
    EXPECT_TRUE(reports.empty());
}

TEST(OrderResampler, OrderVectorOfALockedSineMatchesNumpy) {
    instrument_globals().anglesCounting = false;
    OrderResampler r;
    ASSERT_TRUE(r.Setup(static_cast<float>(kFs), 1000.0f, 8, 1.0, 0.0, 0.0, true, nullptr));
    Rotation rot = steady(25.0);
    rot.amplitude = 2.0;
    ASSERT_EQ(run(r, rot, 65536, true).back().status, OrderResampler::Block);
    const std::complex<double> v = r.OrderVector(8);
    EXPECT_NEAR(std::abs(v), 2.0 / std::sqrt(2.0), 2e-3);
    // A line above the top one gives DBL_MAX in both parts as a marker for no value.
    EXPECT_EQ(r.OrderVector(r.TopLine() + 1), std::complex<double>(DBL_MAX, DBL_MAX));

    // The flag is read when OrderVector is called: the same block gives the conjugate without
    // being fed again. It is reset before the skip below, which would otherwise leave it set for
    // later tests.
    instrument_globals().anglesCounting = true;
    EXPECT_EQ(r.OrderVector(8), std::conj(v));
    instrument_globals().anglesCounting = false;

    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    test::TempDir dir;
    test::write_doubles(dir / "block.bin",
                        std::vector<double>(r.Resampled(), r.Resampled() + 1024));
    test::write_doubles(dir / "vector.bin", {v.real(), v.imag()});
    // 1024 real samples give 513 complex lines, stored as real and imaginary parts in turn, hence
    // 1026 doubles.
    std::vector<double> spectrum(r.Spectrum(), r.Spectrum() + 1026);
    test::write_doubles(dir / "spectrum.bin", spectrum);
    // A sine of amplitude A sums to A x N / 2 in its bin, and the factor sqrt(2) / N turns that
    // into A / sqrt(2). Both scalings in the script are this same factor.
    const std::string out = test::python_in(R"PY(
import sys
import numpy as np
d = sys.argv[1]
b = np.fromfile(d + '/block.bin', dtype='<f8')
v = np.fromfile(d + '/vector.bin', dtype='<f8')
s = np.fromfile(d + '/spectrum.bin', dtype='<f8')
N = len(b)
e = np.fft.fft(b)[8] * 2 / (N * np.sqrt(2))
bad = []
if abs(complex(v[0], v[1]) - e) > 1e-12:
    bad.append('vector %r %r' % (v, e))
r = np.fft.rfft(b) / N * np.sqrt(2)
if np.max(np.abs(s[0::2] - r.real)) > 1e-12 or np.max(np.abs(s[1::2] - r.imag)) > 1e-12:
    bad.append('spectrum')
print(' '.join(bad) if bad else 'ok')
)PY",
                                            dir.path());
    EXPECT_EQ(out, "ok");
}

TEST(OrderResampler, AcceleratingRotationResamplesToALockedSine) {
    // 20 Hz rising by 10 Hz per second: the angle is quadratic in time.
    Rotation rot{[](int64_t i) {
        const double t = static_cast<double>(i) / kFs;
        // The derivative is 20 + 10 t, the speed in Hz.
        return 20.0 * t + 5.0 * t * t;
    }};
    rot.amplitude = 1.5;
    rot.phi = 0.7;
    // Weighs all samples by 1, so the resampled values can be compared with the plain sine.
    r6600::TimeWindow rectangular;
    rectangular.type = r6600::WindowRectangular;
    OrderResampler r;
    ASSERT_TRUE(r.Setup(static_cast<float>(kFs), 1000.0f, 8, 1.0, 0.0, 0.0, false, &rectangular));
    ASSERT_EQ(run(r, rot, 2 * 65536, true).back().status, OrderResampler::Block);
    const int32_t s = r.SamplesPerRevolution();
    ASSERT_EQ(s, 128);
    double worst = 0.0;
    for (int32_t i = 0; i < r.BlockLength(); ++i) {
        // The block starts on a pulse, where the angle is a whole number of revolutions. The
        // expected sine therefore starts at phi whichever revolution came first.
        const double expected = rot.amplitude * std::sin(kTwoPi * i / s + rot.phi);
        worst = std::max(worst, std::fabs(r.Resampled()[i] - expected));
    }
    EXPECT_LT(worst, 0.01 * rot.amplitude) << worst;
    EXPECT_GT(r.Speed(), 20.0);
}

}  // namespace

namespace {

// A status of Feed with the sample and the block it gave (speed and the vector of line 8).
struct Fed {
    int32_t status;
    int64_t sample;
    double speed;
    std::complex<double> line8;
    // Compares the doubles exactly, which is what makes the test below a bit-for-bit one.
    bool operator==(const Fed&) const = default;
};

}  // namespace

// FeedQuiet takes runs of samples without tacho flags as single Feeds would take them: the
// statuses come at the same samples and the blocks are the same bit for bit, with tacho
// pulses, with pulses made from a fixed or a live speed (which changes mid-way), with a
// shaft that stops, and with samples read at a stride.
TEST(OrderResampler, QuietRunsFeedAsSingleSamples) {
    instrument_globals().anglesCounting = false;
    // Stops after 25 x 30000 / 65536 = 11.44 revolutions, between two pulses, so no flag follows.
    const Rotation stops{
        [](int64_t i) { return 25.0 * static_cast<double>(std::min<int64_t>(i, 30000)) / kFs; }};
    struct Case {
        const char* name;
        double fixedSpeed;
        bool live;
        Rotation rotation;
        int64_t samples;
    };
    // At the made speed of 24.7 Hz the pulses drift against the 25 Hz tacho flags, so blocks can
    // fall inside runs without flags.
    const Case cases[] = {
        {"tacho pulses", 0.0, false, steady(25.0), 2 * 65536},
        {"stopping shaft", 0.0, false, stops, 3 * 65536},
        {"fixed speed", 24.7, false, steady(25.0), 2 * 65536},
        {"live speed", 0.0, true, steady(25.0), 2 * 65536},
    };
    constexpr int64_t kSpeedChange = 70000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Samples sit at even indices with zeros between them, so reading with the wrong stride
        // would change the result.
        std::vector<double> x(static_cast<std::size_t>(2 * c.samples));
        for (int64_t i = 0; i < c.samples; ++i)
            x[static_cast<std::size_t>(2 * i)] = c.rotation.Sample(i);
        OrderResampler single, runs;
        // The two resamplers are fed one after the other, so each has its own speed variable to
        // change at the same sample.
        double liveSingle = 24.7, liveRuns = 24.7;
        for (OrderResampler* r : {&single, &runs})
            ASSERT_TRUE(r->Setup(static_cast<float>(kFs), 1000.0f, 4, 1.0, c.fixedSpeed, 2.0, true,
                                 nullptr));
        if (c.live) {
            single.SetSpeedInput(&liveSingle);
            runs.SetSpeedInput(&liveRuns);
        }
        const auto record = [](std::vector<Fed>& to, const OrderResampler& r, int32_t status,
                               int64_t i) {
            // The vector is read only for a Block. Other statuses store 0 so that they compare
            // equal.
            if (status != OrderResampler::Nothing)
                to.push_back({status, i, r.Speed(),
                              status == OrderResampler::Block ? r.OrderVector(8) : 0.0});
        };
        std::vector<Fed> expected, got;
        for (int64_t i = 0; i < c.samples; ++i) {
            if (i == kSpeedChange)
                liveSingle = 26.1;
            const uint8_t flag = c.rotation.Flag(i);
            record(expected, single,
                   single.Feed(&x[static_cast<std::size_t>(2 * i)], 1, flag, flag), i);
        }
        int64_t quietTaken = 0;
        for (int64_t i = 0; i < c.samples;) {
            if (i == kSpeedChange)
                liveRuns = 26.1;
            int64_t end = i;
            // A quiet run must not cross the speed change, or its later samples would be taken at
            // the old speed.
            const int64_t limit = i < kSpeedChange ? std::min(kSpeedChange, c.samples) : c.samples;
            while (end < limit && c.rotation.Flag(end) == 0)
                ++end;
            // May take fewer samples than offered, even none. Statuses are recorded from Feed
            // alone, so FeedQuiet has to stop before a sample that would give one.
            const int32_t taken = runs.FeedQuiet(&x[static_cast<std::size_t>(2 * i)],
                                                 static_cast<int32_t>(end - i), 2);
            ASSERT_GE(taken, 0);
            ASSERT_LE(taken, end - i);
            quietTaken += taken;
            i += taken;
            // On reaching the change, go back to the top so that the new speed is set before
            // sample 70000 is fed. If nothing was taken there, the speed is already set and Feed
            // must move on, or the loop would never end.
            if (i >= c.samples || (i == kSpeedChange && taken > 0))
                continue;
            const uint8_t flag = c.rotation.Flag(i);
            record(got, runs, runs.Feed(&x[static_cast<std::size_t>(2 * i)], 1, flag, flag), i);
            ++i;
        }
        // Guards against passing by having FeedQuiet take next to nothing and leaving the work to
        // Feed.
        EXPECT_GT(quietTaken, c.samples / 2);
        // Two empty lists would compare equal and prove nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(got, expected);
    }
}
