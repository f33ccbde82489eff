// The ultrasound chain's block step: the band signal against an independent biquad cascade
// over the filters' own coefficients, the hand-over of the chunks, the mixed lines, and the
// averaging period of the peak and crest factor.

#include "engine/ultrasound_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/dsp_test_support.h"

namespace {

constexpr int32_t kRate = 196608;
constexpr int32_t kBlock = 4096;

class UltrasoundMixerTest : public test::CoefPathsTest {};

std::vector<double> sine(double hz, std::size_t n, double amplitude = 1.0) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
    return x;
}

// 40 kHz (inside the band) in 16 blocks: the chunks come at the 16th block, and the band and
// audio signals agree with numpy over the same coefficients.
TEST_F(UltrasoundMixerTest, BandAndAudioAgreeWithAnIndependentCascade) {
    const std::vector<double> x = sine(40000, 16 * kBlock);
    std::vector<double> block(kBlock);
    UltrasoundMixer mixer(block.data(), kBlock, kRate);
    UltrasoundMixerOutput out;
    for (int b = 0; b < 16; ++b) {
        std::copy(x.begin() + b * kBlock, x.begin() + (b + 1) * kBlock, block.begin());
        mixer.ProcessBlock(out);
        if (b < 15) {
            ASSERT_TRUE(out.band.empty()) << "block " << b + 1;
            ASSERT_TRUE(out.audio.empty()) << "block " << b + 1;
        }
    }
    ASSERT_EQ(out.band.size(), 65536u);
    ASSERT_EQ(out.audio.size(), 65536u);
    if (!test::have_python())
        GTEST_SKIP() << "no python3";

    IirFilter hp;
    IirFilter lp;
    ASSERT_TRUE(hp.LoadHighPass(kRate, 30000, 0, 1, 1));
    ASSERT_TRUE(lp.LoadLowPass(kRate, 50000));
    std::vector<double> coefs(hp.taps.begin(), hp.taps.end());
    coefs.push_back(hp.input_gain);
    coefs.push_back(hp.output_gain);
    coefs.insert(coefs.end(), lp.taps.begin(), lp.taps.end());
    coefs.push_back(lp.input_gain);
    coefs.push_back(lp.output_gain);
    test::TempDir dir;
    test::write_doubles(dir / "x.bin", x);
    test::write_doubles(dir / "coefs.bin", coefs);
    test::write_doubles(dir / "band.bin", out.band);
    test::write_doubles(dir / "audio.bin", out.audio);
    const std::string result = test::run_python(R"PY(
import sys
import numpy as np
d = sys.argv[1]
c = np.fromfile(d + "/coefs.bin", dtype="<f8")
x = np.fromfile(d + "/x.bin", dtype="<f8")
def lfilter(b, a, u):
    # direct form II transposed, one biquad
    b = np.asarray(b) / a[0]
    a = np.asarray(a) / a[0]
    y = np.empty_like(u)
    z1 = z2 = 0.0
    for i, v in enumerate(u.tolist()):
        o = b[0] * v + z1
        z1 = b[1] * v - a[1] * o + z2
        z2 = b[2] * v - a[2] * o
        y[i] = o
    return y
def cascade(taps, gin, gout, u):
    u = u * gin
    for s in range(5):
        t = taps[6 * s:6 * s + 6]
        u = lfilter(t[0:3], t[3:6], u)
    return u * gout
hp, lp = c[0:32], c[32:64]
want = cascade(lp[0:30], lp[30], lp[31], cascade(hp[0:30], hp[30], hp[31], x))
got = np.fromfile(d + "/band.bin", dtype="<f8")
err = np.max(np.abs(got - want)) / np.max(np.abs(want))
print("band", "ok" if err < 1e-9 else err)
n = np.arange(len(want))
mixed = want * np.sin(2 * np.pi * 35000 * n / 196608)
audio = np.fromfile(d + "/audio.bin", dtype="<f8")
err = np.max(np.abs(audio - mixed)) / np.max(np.abs(mixed))
# the oscillator accumulates its phase, so it drifts from the exact sine by rounding
print("audio", "ok" if err < 1e-6 else err)
s = np.abs(np.fft.rfft(audio[16384:] * np.hanning(len(audio) - 16384)))
f = np.fft.rfftfreq(len(audio) - 16384, 1 / 196608)
l5 = s[np.argmin(np.abs(f - 5000))]
l75 = s[np.argmin(np.abs(f - 75000))]
print("lines", "ok" if abs(l5 - l75) < 0.02 * l5 and l5 > 100 * np.median(s) else (l5, l75))
)PY",
                                                dir.path());
    EXPECT_EQ(result, "band ok\naudio ok\nlines ok");
}

// The band of the same blocks through a second, independent pair of the filters.
class ReferenceBand {
  public:
    ReferenceBand() {
        EXPECT_TRUE(hp_.LoadHighPass(kRate, 30000, 0, 1, 1));
        EXPECT_TRUE(lp_.LoadLowPass(kRate, 50000));
    }
    std::vector<double> Next(const std::vector<double>& block) {
        std::vector<double> band(block.size());
        hp_.Filter(block.data(), band.data(), static_cast<int32_t>(block.size()));
        lp_.FilterInPlace(band.data(), static_cast<int32_t>(block.size()));
        return band;
    }

  private:
    IirFilter hp_;
    IirFilter lp_;
};

double peak_of(const std::vector<double>& v) {
    double p = 0;
    for (double x : v)
        p = std::max(p, std::abs(x));
    return p;
}
double mean_square_of(const std::vector<double>& v) {
    double s = 0;
    for (double x : v)
        s += x * x;
    return s / static_cast<double>(v.size());
}

// A 40 kHz tone whose level changes from block to block.
std::vector<double> tone_block(int b, int32_t n) {
    std::vector<double> x(static_cast<std::size_t>(n));
    const double level = 1.0 + 0.5 * std::sin(b * 0.7);
    for (int32_t i = 0; i < n; ++i)
        x[i] = level * std::sin(2 * std::numbers::pi * 40000.0 * (double(b) * n + i) / kRate);
    return x;
}

// With 12 blocks a period, the peak and crest factor change on blocks 12, 24, ... only, to
// the largest block peak of the period and that over the RMS of the period's block RMS
// values; each period starts afresh.
TEST_F(UltrasoundMixerTest, PeakAndCrestFollowThePeriod) {
    std::vector<double> block(kBlock);
    UltrasoundMixer mixer(block.data(), kBlock, kRate);
    ASSERT_EQ(mixer.GetAveragerLength(), 12);
    ReferenceBand reference;
    UltrasoundMixerOutput out;
    out.peak = -1;
    out.crestFactor = -1;
    double periodPeak = 0;
    double periodSquares = 0;
    for (int b = 1; b <= 36; ++b) {
        const std::vector<double> x = tone_block(b, kBlock);
        std::copy(x.begin(), x.end(), block.begin());
        const std::vector<double> band = reference.Next(x);
        periodPeak = std::max(periodPeak, peak_of(band));
        periodSquares += mean_square_of(band);
        const double peakBefore = out.peak;
        const double crestBefore = out.crestFactor;
        mixer.ProcessBlock(out);
        if (b % 12 != 0) {
            ASSERT_EQ(out.peak, peakBefore) << "block " << b;
            ASSERT_EQ(out.crestFactor, crestBefore) << "block " << b;
            continue;
        }
        EXPECT_NEAR(out.peak, periodPeak, 1e-12) << "block " << b;
        EXPECT_NEAR(out.crestFactor, periodPeak / std::sqrt(periodSquares / 12), 1e-9)
            << "block " << b;
        periodPeak = 0;
        periodSquares = 0;
    }
}

// A period of only zeros: peak 0, crest factor not a number.
TEST_F(UltrasoundMixerTest, SilentPeriodHasNoCrestFactor) {
    std::vector<double> block(kBlock, 0.0);
    UltrasoundMixer mixer(block.data(), kBlock, kRate);
    UltrasoundMixerOutput out;
    for (int b = 0; b < 12; ++b)
        mixer.ProcessBlock(out);
    EXPECT_EQ(out.peak, 0.0);
    EXPECT_TRUE(std::isnan(out.crestFactor));
}

// Blocks of a quarter of the rate or more give a period below two blocks: every block is
// published (rather than never, or the empty maximum over a NaN RMS).
TEST_F(UltrasoundMixerTest, ShortPeriodPublishesEveryBlock) {
    for (const int32_t n : {kRate / 4, kRate / 2}) {
        std::vector<double> block(static_cast<std::size_t>(n));
        UltrasoundMixer mixer(block.data(), n, kRate);
        ASSERT_LT(mixer.GetAveragerLength(), 2);
        ReferenceBand reference;
        UltrasoundMixerOutput out;
        for (int b = 0; b < 3; ++b) {
            const std::vector<double> x = tone_block(b, n);
            std::copy(x.begin(), x.end(), block.begin());
            const std::vector<double> band = reference.Next(x);
            mixer.ProcessBlock(out);
            EXPECT_NEAR(out.peak, peak_of(band), 1e-12) << n << " " << b;
            EXPECT_NEAR(out.crestFactor, peak_of(band) / std::sqrt(mean_square_of(band)), 1e-9);
        }
    }
}

// With a decimation of 4 every 4th band value is mixed and the audio chunk is 16384 values.
TEST_F(UltrasoundMixerTest, DecimationMixesEveryNthValue) {
    std::vector<double> block(kBlock);
    UltrasoundMixer mixer(block.data(), kBlock, kRate);
    mixer.SetDecimation(4);
    ReferenceBand reference;
    SineGenerator osc(1, 0, 35000, kRate);
    std::vector<double> want;
    UltrasoundMixerOutput out;
    for (int b = 0; b < 16; ++b) {
        ASSERT_TRUE(out.audio.empty()) << b;
        const std::vector<double> x = tone_block(b, kBlock);
        std::copy(x.begin(), x.end(), block.begin());
        const std::vector<double> band = reference.Next(x);
        for (int i = 0; i < kBlock; i += 4)
            want.push_back(osc.Next() * band[i]);
        mixer.ProcessBlock(out);
    }
    ASSERT_EQ(out.audio.size(), 16384u);
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_DOUBLE_EQ(out.audio[i], want[i]) << i;
}

}  // namespace
