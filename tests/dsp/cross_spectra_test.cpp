/*
 * Feeds FrfEstimator blocks of synthetic noise and a short ramp, and ChannelRatioAverager
 * hand-written amplitude and phase pairs, then compares the results with closed-form values or
 * with a numpy and scipy calculation. An estimator is set up first, then given blocks, and then
 * asked for a response or amplitudes, which it forms from the average so far. The tests on long
 * noise share a helper that does the first two steps and returns the loaded estimator. They also
 * clear a process-wide angle flag before they read phases, so the result does not depend on what
 * ran earlier.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dsp/channel_ratio_averager.h"
#include "dsp/frf_estimator.h"
#include "dsp_test_support.h"
#include "support/signal_test_support.h"

namespace {

constexpr int32_t kN = 1024;
// A real block of N samples has N / 2 + 1 distinct spectral lines, both ends included: 1024
// samples give 513.
constexpr int32_t kLines = kN / 2 + 1;
constexpr int32_t kBlocks = 40;

struct Results {
    std::vector<double> re, im, coherence, magnitude, phase;
    // The estimator receives bare pointers and cannot grow the arrays, so all five get their full
    // length here.
    explicit Results(int32_t lines)
        : re(lines), im(lines), coherence(lines), magnitude(lines), phase(lines) {}
};

// The averaged estimator of 40 blocks of x and y, Hanning on both channels.
FrfEstimator averaged(const std::vector<double>& x, const std::vector<double>& y) {
    static const r6600::TimeWindow hann;  // outlives every estimator of this file
    FrfEstimator e;
    const uint32_t averages = kBlocks;
    // EXPECT and not ASSERT: the fatal gtest macros return without a value, which does not compile
    // in a function that returns an estimator.
    EXPECT_TRUE(e.Setup(&averages, kN, kLines, &hann, &hann, 1.0 / 65536, 0));
    // Blocks lie end to end: block b starts at sample b * 1024, with no overlap. The reshape and
    // noverlap=0 in the python check rely on this same cutting.
    for (int32_t b = 0; b < kBlocks; ++b)
        e.AddBlock(x.data() + b * kN, y.data() + b * kN);
    return e;
}

TEST(FrfEstimator, ProportionalChannelsGiveTheGainOnEveryLineWithEnergy) {
    instrument_globals().anglesCounting = false;
    const std::vector<double> x = test::uniform_noise(kBlocks * kN, 3);
    std::vector<double> y(x.size());
    // With y = 2x the sums are Gxy = 2 Gxx and Gyy = 4 Gxx. H1 = Gxy / Gxx = 2, H2 = Gyy / Gxy = 4
    // / 2 = 2 and the coherence is 2 * 2 / (1 * 4) = 1, so one set of expectations fits all the
    // forms.
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = 2.0 * x[i];
    FrfEstimator e = averaged(x, y);
    // The forms share a signature, so member pointers run them over one estimator. Each must
    // report 40 blocks, which also shows that reading a response does not use up the average.
    for (auto form :
         {&FrfEstimator::ResponseH1, &FrfEstimator::ResponseH2, &FrfEstimator::ResponseHv}) {
        Results r(kLines);
        EXPECT_EQ((e.*form)(r.re.data(), r.im.data(), r.coherence.data(), r.magnitude.data(),
                            r.phase.data()),
                  static_cast<uint32_t>(kBlocks));
        EXPECT_EQ(r.magnitude[0], 0.0);
        EXPECT_EQ(r.coherence[0], 0.0);
        EXPECT_EQ(r.re[0], 0.0);
        for (int32_t k = 1; k < kLines; ++k) {
            ASSERT_NEAR(r.magnitude[k], 2.0, 1e-12) << k;
            ASSERT_NEAR(r.coherence[k], 1.0, 1e-12) << k;
            ASSERT_NEAR(r.phase[k], 0.0, 1e-9) << k;
            ASSERT_NEAR(r.re[k], 2.0, 1e-12) << k;
        }
    }
    std::vector<double> ax(kLines), ay(kLines);
    e.AmplitudeX(ax.data());
    e.AmplitudeY(ay.data());
    // Amplitudes differ from line to line, so the tolerance is relative to the value; the ratios
    // above are all near 1 or 2 and take an absolute one.
    for (int32_t k = 1; k < kLines; ++k)
        ASSERT_NEAR(ay[k], 2.0 * ax[k], 1e-12 * ay[k]);
}

TEST(FrfEstimator, NoisyResponseMatchesBlockSumsAndScipyCoherence) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    instrument_globals().anglesCounting = false;
    const std::vector<double> x = test::uniform_noise(kBlocks * kN, 5);
    // A different seed makes the added noise a separate sequence of about the same power. Then Gyy
    // is near 2 Gxx while Gxy stays near Gxx, so H1 tends to 1, H2 to 2 and the coherence to 0.5,
    // the centres of the three bands tested at the end of the script.
    const std::vector<double> n = test::uniform_noise(kBlocks * kN, 6);
    std::vector<double> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = x[i] + n[i];
    FrfEstimator e = averaged(x, y);
    Results h1(kLines), h2(kLines);
    e.ResponseH1(h1.re.data(), h1.im.data(), h1.coherence.data(), h1.magnitude.data(),
                 h1.phase.data());
    e.ResponseH2(h2.re.data(), h2.im.data(), h2.coherence.data(), h2.magnitude.data(),
                 h2.phase.data());

    test::TempDir dir;
    test::write_doubles(dir / "x.bin", x);
    test::write_doubles(dir / "y.bin", y);
    test::write_doubles(dir / "h1.bin", h1.magnitude);
    test::write_doubles(dir / "h2.bin", h2.magnitude);
    test::write_doubles(dir / "coh.bin", h1.coherence);
    test::write_doubles(dir / "phase.bin", h1.phase);
    test::write_doubles(dir / "re.bin", h1.re);
    test::write_doubles(dir / "im.bin", h1.im);
    const std::string out = test::python_in(R"PY(
import sys
import numpy as np
from scipy import signal
d = sys.argv[1]
def load(name):
    return np.fromfile(d + '/' + name, dtype='<f8')
N = 1024
x = load('x.bin').reshape(-1, N)
y = load('y.bin').reshape(-1, N)
w = 1 - np.cos(2 * np.pi * np.arange(N) / (N - 1))
X = np.fft.rfft(x * w, axis=1) / N
Y = np.fft.rfft(y * w, axis=1) / N
X[:, 0] = 0
Y[:, 0] = 0
gxy = (np.conj(X) * Y).sum(axis=0)
gxx = (np.abs(X) ** 2).sum(axis=0)
gyy = (np.abs(Y) ** 2).sum(axis=0)
b = np.abs(gxy)
with np.errstate(divide='ignore', invalid='ignore'):
    expected = {
        'h1.bin': np.where(b > 0, b / gxx, 0),
        'h2.bin': np.where(b > 0, gyy / b, 0),
        'coh.bin': np.where(b > 0, b * b / (gxx * gyy), 0),
        'phase.bin': np.where(b > 0, np.degrees(np.angle(gxy)), 0),
        're.bin': np.where(b > 0, (b / gxx) * np.cos(np.angle(gxy)), 0),
        'im.bin': np.where(b > 0, (b / gxx) * np.sin(np.angle(gxy)), 0),
    }
bad = []
for name, e in expected.items():
    got = load(name)
    err = np.max(np.abs(got - e))
    if err > 1e-9 * np.max(np.abs(e)):
        bad.append('%s %g' % (name, err))
f, coh = signal.coherence(x.ravel(), y.ravel(), window=w, nperseg=N, noverlap=0, detrend=False)
err = np.max(np.abs(load('coh.bin')[1:] - coh[1:]))
if err > 1e-9:
    bad.append('scipy coherence %g' % err)
h1 = load('h1.bin')[1:].mean()
h2 = load('h2.bin')[1:].mean()
c = load('coh.bin')[1:].mean()
if not (0.9 < h1 < 1.1 and 1.8 < h2 < 2.2 and 0.45 < c < 0.55):
    bad.append('means %g %g %g' % (h1, h2, c))
print(' '.join(bad) if bad else 'ok')
)PY",
                                            dir.path());
    EXPECT_EQ(out, "ok");
}

TEST(FrfEstimator, RefusesMoreLinesThanTheSpectraHold) {
    FrfEstimator e;
    const uint32_t averages = 1;
    // 1024 samples hold 513 lines, so 514 is refused. The next call is refused for its null
    // average count. The last one succeeds on the same object, so a refusal does not block a later
    // setup, and null windows are accepted.
    EXPECT_FALSE(e.Setup(&averages, kN, kLines + 1, nullptr, nullptr, 1.0, 0));
    EXPECT_FALSE(e.Setup(nullptr, kN, kLines, nullptr, nullptr, 1.0, 0));
    EXPECT_TRUE(e.Setup(&averages, kN, kLines, nullptr, nullptr, 1.0, 0));
}

TEST(FrfEstimator, AmplitudesWithoutAnAverageAreTheNoValueMarker) {
    FrfEstimator e;
    const uint32_t averages = 2;
    ASSERT_TRUE(e.Setup(&averages, 8, 5, nullptr, nullptr, 1.0, 0));
    // The array starts at 0, so the markers found below must have been written by the call.
    std::vector<double> a(5, 0.0), re(5), im(5), coh(5), ph(5);
    e.AmplitudeX(a.data());
    for (double v : a)
        EXPECT_EQ(v, DBL_MAX);
    const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8};
    // One block of the two asked for is enough to get amplitudes: the marker stands for an empty
    // average, not for an unfinished one.
    e.AddBlock(x.data(), x.data());
    e.AmplitudeY(a.data());
    EXPECT_LT(a[1], DBL_MAX);
    // The array now holds real amplitudes, so the marker has to be written again after the reset,
    // along with a returned count of 0.
    e.Reset();
    EXPECT_EQ(e.ResponseWithYAmplitude(re.data(), im.data(), coh.data(), a.data(), ph.data()), 0u);
    for (double v : a)
        EXPECT_EQ(v, DBL_MAX);
}

TEST(FrfEstimator, ChangedWindowRecordRestartsTheAverage) {
    r6600::TimeWindow live;
    FrfEstimator e;
    const uint32_t averages = 4;
    ASSERT_TRUE(e.Setup(&averages, 16, 9, &live, nullptr, 1.0, 0));
    const std::vector<double> x = test::uniform_noise(16, 1);
    e.AddBlock(x.data(), x.data());
    // The record is unchanged, so the refresh must keep the block already averaged.
    e.RefreshWindows();
    EXPECT_EQ(e.Count(), 1u);
    // The record is edited in place and the estimator is not told. The next refresh must notice
    // through the pointer given at setup and drop the block, since spectra taken under different
    // windows do not belong in one average.
    live.type = r6600::WindowFlatTop;
    e.RefreshWindows();
    EXPECT_EQ(e.Count(), 0u);
}

TEST(ChannelRatioAverager, AveragesRatioAndPhaseOverNBlocks) {
    ChannelRatioAverager c;
    c.Init(3);
    // Inputs are amplitude and phase of two channels, then the expected outputs. The ratio is b /
    // a and the phase q - p in degrees: 2, 10, 1, 0 gives 1 / 2 = 0.5 and 0 - 10 = -10.
    struct Case {
        double a, p, b, q;
        double ratio, phase, coherence;
    };
    const Case cases[] = {
        {1, 0, 2, 30, 2, 30, 1},
        {1, 0, 2, 30, 2, 30, 1},
        {1, 0, 2, 30, 2, 30, 1},
        // The fourth block starts a new average: its own ratio, whatever came before.
        {2, 10, 1, 0, 0.5, -10, 1},
        {0, 0, 2, 30, DBL_MAX, DBL_MAX, DBL_MAX},
        {1, DBL_MAX, 2, 30, DBL_MAX, DBL_MAX, DBL_MAX},
        // The refused blocks changed nothing: this is the second of the new average.
        {2, 10, 1, 0, 0.5, -10, 1},
    };
    int i = 0;
    // One averager runs through all the cases, so their order matters: a row's result depends on
    // how many accepted blocks came before it.
    for (const Case& t : cases) {
        double ratio = 0, phase = 0, coherence = 0;
        c.Add(t.a, t.p, t.b, t.q, ratio, phase, coherence);
        // For the refused rows this amounts to exact equality: neighbouring doubles near DBL_MAX
        // lie far more than 1e-12 apart.
        EXPECT_NEAR(ratio, t.ratio, 1e-12) << i;
        EXPECT_NEAR(phase, t.phase, 1e-9) << i;
        EXPECT_NEAR(coherence, t.coherence, 1e-12) << i;
        ++i;
    }
    // Seven calls: three fill the first average, the fourth starts the next, two are refused and
    // the last is its second block.
    EXPECT_EQ(c.Count(), 2u);
}

}  // namespace
