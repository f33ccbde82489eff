// IIR filters from the coefficient files, the DC blocker, the envelope follower, the sine
// generator, the half-band cascades and the fade-in ramp.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/dc_blocker.h"
#include "dsp/envelope_follower.h"
#include "dsp/fade_in_ramp.h"
#include "dsp/half_band_decimator.h"
#include "dsp/half_band_interpolator.h"
#include "dsp/iir_filter.h"
#include "dsp/sine_generator.h"
#include "dsp_test_support.h"

namespace {

using IirFilterTest = test::CoefPathsTest;

TEST_F(IirFilterTest, LoadersChooseFileKeyAndGains) {
    IirFilter filter;
    EXPECT_FALSE(filter.LoadLowPass(65536, 26214.4));  // fs / fc is exactly 2.5
    EXPECT_FALSE(filter.IsReady());
    EXPECT_FALSE(filter.LoadLowPass(65536, 0));
    EXPECT_TRUE(filter.LoadLowPass(65536, 26000));
    EXPECT_EQ(filter.integration, 0);

    // A high-pass at 8192 Hz: x g1 x 8 once, x 64 x g2 twice integrated.
    ASSERT_TRUE(filter.LoadHighPass(8192, 10, 1, 1.5, 0.25));
    EXPECT_EQ(filter.integration, 1);
    EXPECT_EQ(filter.scale_factor, 1.5);
    EXPECT_EQ(filter.output_gain, 1.5 * 8);
    ASSERT_TRUE(filter.LoadHighPass(8192, 10, 2, 1.5, 0.25));
    EXPECT_EQ(filter.scale_factor, 0.25);
    EXPECT_EQ(filter.output_gain, 64 * 0.25);
    EXPECT_FALSE(filter.LoadHighPass(8192, 10, 3, 1.5, 0.25));
    EXPECT_FALSE(filter.IsReady());

    // LoadFromFile refuses a key above the last; b0 and a0 given as 0 are taken as 1.
    test::TempDir dir;
    std::string text = "100\n";
    for (int s = 0; s < 5; ++s)
        text += s == 4 ? "0 0 0 0 0 0\n" : "0.5 0 0 1 0 0\n";
    text += "0\n2\n3\n";
    test::write_bytes(dir / "sensor.lin", text);
    EXPECT_FALSE(filter.LoadFromFile(dir.Wide("sensor.lin"), 101.0f));
    ASSERT_TRUE(filter.LoadFromFile(dir.Wide("sensor.lin"), 60.0f));
    EXPECT_EQ(filter.taps[24], 1.0);
    EXPECT_EQ(filter.taps[27], 1.0);
    double x[2] = {1, 4};
    ASSERT_TRUE(filter.FilterInPlace(x, 2));
    EXPECT_EQ(x[0], 1 * 2 * 0.0625 * 3);
    EXPECT_EQ(x[1], 4 * 2 * 0.0625 * 3);
    EXPECT_FALSE(filter.LoadFromFile(dir.Wide("missing.lin"), 60.0f));
    EXPECT_FALSE(filter.Filter(x, x, 2));
}

// An integrating high-pass from "IHP.txt" at 8192 Hz and the DC blocker at 65536 Hz, on
// noise in blocks, against scipy's sosfilt with its state carried between the blocks.
TEST_F(IirFilterTest, FiltersEqualSosfilt) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const std::vector<double> x = test::noise(6 * 1000, 21);
    IirFilter ihp;
    ASSERT_TRUE(ihp.LoadHighPass(8192, 10, 1, 1.25, 1.0));  // key 80
    std::vector<double> y = x;
    DcBlocker blocker;
    std::vector<double> z = x;
    blocker.Init(z.data(), 1000, 65536);
    for (std::size_t at = 0; at < x.size(); at += 1000) {
        ASSERT_TRUE(ihp.FilterInPlace(y.data() + at, 1000));
        ASSERT_TRUE(blocker.ApplyTo(z.data() + at, 1000));
    }
    test::TempDir dir;
    test::write_doubles(dir / "x.bin", x);
    test::write_doubles(dir / "ihp.bin", y);
    test::write_doubles(dir / "dc.bin", z);
    test::write_bytes(dir / "IHP.txt", test::read_bytes(test::coef_dir() / "IHP.txt"));
    const std::string out = test::run_python(R"PY(
import sys
import numpy as np
from scipy import signal
d = sys.argv[1]
lines = [l for l in open(d + "/IHP.txt").read().split("\n") if l]
sections = [(np.float32(float(lines[i])), lines[i + 1:i + 9]) for i in range(0, len(lines), 9)]
x = np.float32(80)
prev = None
for k, block in sections:
    if k >= x:
        chosen = prev[1] if prev is not None and k != x and (k - x) > (x - prev[0]) else block
        break
    prev = (k, block)
sos = np.array([[float(v) for v in l.split()] for l in chosen[:5]])
gin, gout = float(chosen[6]), float(chosen[7])
u = np.fromfile(d + "/x.bin", dtype="<f8")
def blocks(sos, u, n=1000):
    zi = np.zeros((sos.shape[0], 2))
    out = []
    for i in range(0, len(u), n):
        y, zi = signal.sosfilt(sos, u[i:i + n], zi=zi)
        out.append(y)
    return np.concatenate(out)
want = blocks(sos, u * gin) * gout * 1.25 * 8
got = np.fromfile(d + "/ihp.bin", dtype="<f8")
err = np.max(np.abs(got - want)) / np.max(np.abs(want))
print("ihp", "ok" if err < 1e-9 else err)
want = blocks(np.array([[1, -1, 0, 1, -0.9999904126660344, 0]]), u)
got = np.fromfile(d + "/dc.bin", dtype="<f8")
err = np.max(np.abs(got - want))
print("dc", "ok" if err < 1e-12 else err)
)PY",
                                             dir.path());
    EXPECT_EQ(out, "ihp ok\ndc ok");
}

TEST(DcBlocker, PoleFollowsTheRate) {
    // A unit step: 1, then the pole to the power of the samples since.
    const struct {
        double rate;
        double pole;
    } cases[] = {{32768, 0.9999808254239848},
                 {8192, 0.9999808254239848},
                 {65536, 0.9999904126660344},
                 {196608, 0.9999968042117985}};
    for (const auto& c : cases) {
        double step[3] = {1, 1, 1};
        DcBlocker blocker;
        blocker.Init(step, 3, c.rate);
        ASSERT_TRUE(blocker.Apply());
        EXPECT_EQ(step[1], c.pole) << c.rate;
        EXPECT_EQ(step[2], c.pole * c.pole) << c.rate;
        EXPECT_NEAR(c.pole, std::exp(-2 * std::numbers::pi * 0.1 / std::max(c.rate, 32768.0)),
                    1e-14);
    }
}

TEST(EnvelopeFollower, FollowsPositivePeaksAndReleasesIn4point7Ms) {
    EnvelopeFollower env;
    env.Init(65536);
    EXPECT_EQ(env.Step(1.0), 1.0);
    int n = 0;
    while (env.Step(0.0) > 1 / std::numbers::e)
        ++n;
    EXPECT_GE(n, 307);
    EXPECT_LE(n, 309);
    // Not rectified: a negative swing only lets the level decay.
    env.Init(65536);
    std::vector<double> values = {-5, 2, -3};
    env.StepArray(values.data(), 3);
    EXPECT_EQ(values[0], 0.0);
    EXPECT_EQ(values[1], 2.0);
    EXPECT_EQ(values[2], 2.0 * env.decay);
    EXPECT_EQ(env.Step(env.value), 2.0 * env.decay * env.decay);  // equal is not above
}

TEST(SineGenerator, StartsAtItsPhaseAndNeverWraps) {
    SineGenerator sine(1, 0, 1000, 48000);
    EXPECT_EQ(sine.Next(), 0.0);
    EXPECT_DOUBLE_EQ(sine.Next(), std::sin(2 * std::numbers::pi / 48));
    for (int i = 0; i < 100; ++i)
        sine.Next();
    EXPECT_NEAR(sine.phase, 101 * 2 * std::numbers::pi / 48, 1e-12);  // beyond 2 pi
    SineGenerator shifted(2, std::numbers::pi / 2, 1000, 48000);
    EXPECT_EQ(shifted.Next(), 2.0);
}

TEST(SineGenerator, ValuesInBlocksFollowNext) {
    // Short phases (the vector sine), a run past 2^23 radians (angle sums), steps so large that
    // a block's phases spread past a factor 2 (the scalar sine), and a block across 2^23.
    struct Case {
        double start, frequency, rate, tolerance;
    };
    const Case cases[] = {{0.0, 35000, 196608, 0.0},
                          {1.3e7, 35000, 196608, 2e-15},
                          {-1.3e7, 35000, 196608, 2e-15},
                          {8388608.0 - 100.0, 35000, 196608, 2e-15},
                          {0.0, 1e9, 1, 0.0}};
    for (const Case& c : cases) {
        SineGenerator one(1.5, c.start, c.frequency, c.rate);
        SineGenerator blocks(1.5, c.start, c.frequency, c.rate);
        std::vector<double> got;
        for (std::size_t n :
             {std::size_t{1}, std::size_t{700}, std::size_t{0}, std::size_t{4096}}) {
            std::vector<double> v(n);
            blocks.NextValues(v.data(), n);
            got.insert(got.end(), v.begin(), v.end());
        }
        for (std::size_t i = 0; i < got.size(); ++i) {
            const double want = one.Next();
            if (c.tolerance == 0.0)
                ASSERT_DOUBLE_EQ(got[i], want) << c.start << " " << c.frequency << " " << i;
            else
                ASSERT_NEAR(got[i], want, c.tolerance) << c.start << " " << i;
        }
        EXPECT_EQ(blocks.phase, one.phase);
    }
    // Steps halfway between two spacings of the phase (from an odd multiple, where the
    // rounding to even alternates), a whole number of spacings, less than one, and a run into
    // the next binade: the phases of the additions, bit for bit.
    const double u = std::ldexp(1.0, -52);  // the spacing of the doubles in [1, 2)
    for (const auto& [start, step] :
         {std::pair{1.0 + u, 1.5 * u}, std::pair{1.0 + u, 2.5 * u}, std::pair{1.0, 3.0 * u},
          std::pair{1.0, 0.4 * u}, std::pair{2.0 - 100.0 * u, 0.9 * u}}) {
        SineGenerator one(1, 0, 1, 1);
        SineGenerator blocks(1, 0, 1, 1);
        one.phase = blocks.phase = start;
        one.step = blocks.step = step;
        std::vector<double> v(300);
        blocks.NextValues(v.data(), v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            one.Next();
        EXPECT_EQ(blocks.phase, one.phase) << start << " " << step / u;
    }
}

TEST(HalfBand, DecimateAndInterpolateByPowersOfTwo) {
    int32_t m = 0;
    EXPECT_TRUE(HalfBandDecimator::divisible_by_powers_of_two(1000, 2, m));
    EXPECT_EQ(m, 250);
    EXPECT_FALSE(HalfBandDecimator::divisible_by_powers_of_two(1002, 2, m));
    EXPECT_FALSE(HalfBandDecimator::divisible_by_powers_of_two(8, -1, m));
    EXPECT_TRUE(HalfBandInterpolator::multiply_by_powers_of_two(250, 2, m));
    EXPECT_EQ(m, 1000);
    EXPECT_FALSE(HalfBandInterpolator::multiply_by_powers_of_two(1 << 30, 2, m));

    HalfBandDecimator decimator;
    ASSERT_TRUE(decimator.Init(2));
    std::vector<double> ones(1002, 1.0), out(1002);
    EXPECT_TRUE(decimator.Decimate(ones.data(), 1000, out.data(), 250));
    // After the filters settle a constant passes with the DC gain of each stage.
    for (int b = 0; b < 3; ++b)
        ASSERT_TRUE(decimator.Decimate(ones.data(), 1000, out.data(), 250));
    EXPECT_NEAR(out[249], 0.9993 * 0.9993, 1e-12);
    EXPECT_FALSE(decimator.Decimate(ones.data(), 1002, out.data(), 250));  // 501 is odd
    EXPECT_FALSE(decimator.Decimate(ones.data(), 1000, out.data(), 251));

    HalfBandInterpolator interpolator;
    ASSERT_TRUE(interpolator.Init(2));
    std::vector<double> up(1000);
    for (int b = 0; b < 4; ++b)
        ASSERT_TRUE(interpolator.Interpolate(ones.data(), 250, up.data(), 1000));
    // The image of DC at the high Nyquist frequency stays below the stopband (-97 dB).
    for (int i = 996; i < 1000; ++i)
        EXPECT_NEAR(up[i], 0.9993 * 0.9993, 2 * 1.5e-5) << i;
    EXPECT_FALSE(interpolator.Interpolate(ones.data(), 250, up.data(), 999));
    EXPECT_FALSE(interpolator.Interpolate(ones.data(), 250, up.data(), 1001));
}

TEST(FadeInRamp, RisingHalfOfAHannWindowAcrossCalls) {
    FadeInRamp ramp;
    ramp.Setup(3);
    std::vector<double> a = {1, 1}, b = {1, 1, 1};
    ramp.Apply(a.data(), 2);
    ramp.Apply(b.data(), 3);
    const auto w = [](int k) { return 0.5 * (1 - std::cos(2 * std::numbers::pi * k / 5)); };
    EXPECT_EQ(a, (std::vector<double>{w(0), w(1)}));
    EXPECT_EQ(b, (std::vector<double>{w(2), 1, 1}));
    ramp.Setup(0);
    ramp.Apply(b.data(), 3);
    EXPECT_EQ(b, (std::vector<double>{w(2), 1, 1}));
}

TEST(FadeInRamp, RampsLongerThanAnIntRiseByTheirWholeLength) {
    // From 2^30 samples on 2n no longer fits an int; a long settling fades in over more. The
    // first factors of such a ramp round to 0, so the check reads the 4096th.
    constexpr int kCount = 4096;
    for (const int64_t n : {int64_t{1} << 30, int64_t{1} << 31, int64_t{5'713'362'944}}) {
        FadeInRamp ramp;
        ramp.Setup(n);
        std::vector<double> a(kCount, 2.0);
        ramp.Apply(a.data(), kCount);
        const double d = 2.0 * static_cast<double>(n) - 1.0;
        const double w = 0.5 * (1 - std::cos(2 * std::numbers::pi * (kCount - 1) / d));
        EXPECT_GT(w, 0.0) << n;
        EXPECT_DOUBLE_EQ(a.back(), 2.0 * w) << n;
    }
}

TEST(FilterStates, RefuseWithoutAFilter) {
    FirState fir;
    IirState iir;
    double x[1] = {3}, y = 7;
    EXPECT_FALSE(fir.Filter(x, x, 1));
    EXPECT_FALSE(iir.FilterOne(1.0, y));
    EXPECT_EQ(y, 7);
    const double taps[6] = {2, 0, 0, 1, 0, 0};
    ASSERT_TRUE(iir.Init(taps, 1));
    EXPECT_FALSE(iir.Filter(x, x, -1));
    ASSERT_TRUE(iir.FilterOne(1.5, y));
    EXPECT_EQ(y, 3.0);
    EXPECT_FALSE(fir.Init(taps, 0));
    ASSERT_TRUE(fir.Init(taps, 2));
    ASSERT_TRUE(fir.FilterInPlace(x, 1));
    EXPECT_EQ(x[0], 6.0);
}

}  // namespace
