/*
 * Drives the cepstrum engine with whole blocks and checks the averaged result. Setup fixes the
 * block length from the line count, 2.56 samples per line rounded to a power of two in these cases
 * (1600 lines give 4096), and Size reports it. Compute then takes one block per call, and
 * Magnitude writes the cepstrum once the blocks are in. The expected values come from theory for a
 * harmonic family and from a numpy model for noise.
 */
#include "dsp/cepstrum_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "dsp_test_support.h"
#include "support/signal_test_support.h"

namespace {

TEST(CepstrumEngine, HarmonicFamilyPeaksAtItsPeriod) {
    // Lines every 50 Hz at 25600 Hz repeat every 512 samples (20 ms).
    const int32_t lines = 1600;
    CepstrumEngine e;
    const r6600::TimeWindow hann;
    ASSERT_TRUE(e.Setup(&lines, &hann, 1.0 / 25600, 0, 1.0, 1));
    ASSERT_EQ(e.Size(), 4096);
    std::vector<double> x(4096, 0.0);
    // Each harmonic starts h radians in, so the 60 cosines do not all crest on the same sample.
    // The highest is 3000 Hz, far below half the rate.
    for (int32_t i = 0; i < 4096; ++i)
        for (int h = 1; h <= 60; ++h)
            x[i] += std::cos(2 * std::numbers::pi * 50.0 * h * i / 25600.0 + h);
    e.Compute(x.data());
    std::vector<double> c(4096);
    e.Magnitude(c.data(), 4096);
    int32_t peak = 20;
    // The first samples describe the slow shape of the spectrum and could outweigh the period, so
    // they are skipped. Beyond 2048 the cepstrum of a real signal only mirrors the lower half.
    for (int32_t i = 20; i <= 2048; ++i)
        if (c[i] > c[peak])
            peak = i;
    EXPECT_EQ(peak, 512);
}

TEST(CepstrumEngine, AveragedBlocksMatchNumpy) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    const int32_t lines = 400;  // 1024 samples
    const std::vector<double> x = test::uniform_noise(4 * 1024, 7);
    test::TempDir dir;
    test::write_doubles(dir / "x.bin", x);
    const r6600::TimeWindow hann;
    r6600::TimeWindow rectangular;
    rectangular.type = r6600::WindowRectangular;
    struct Case {
        const char* name;
        const r6600::TimeWindow* window;
        double scale;
    } cases[] = {{"hann.bin", &hann, 1.5}, {"rect.bin", &rectangular, 1.0}};
    for (const Case& c : cases) {
        CepstrumEngine e;
        ASSERT_TRUE(e.Setup(&lines, c.window, 1.0 / 65536, 0, c.scale, 4));
        // The blocks follow each other without overlap, as the rows of the numpy array do.
        for (int b = 0; b < 4; ++b)
            e.Compute(x.data() + b * 1024);
        std::vector<double> out(1024);
        e.Magnitude(out.data(), 1024);
        test::write_doubles(dir / c.name, out);
    }
    const std::string out = test::python_in(R"PY(
import sys
import numpy as np
d = sys.argv[1]
N = 1024
x = np.fromfile(d + '/x.bin', dtype='<f8').reshape(4, N)
def cepstrum(w):
    power = np.mean(np.abs(np.fft.fft(x * w, axis=1) / N) ** 2, axis=0)
    m = np.sqrt(power)
    low = m.min()
    if low <= 0:
        m = m - min(low, 0) + 1e-06
    c = np.abs(np.fft.ifft(np.log10(m)) * N)
    c[0] = c[1]
    return c
hann = 1.5 * (1 - np.cos(2 * np.pi * np.arange(N) / (N - 1)))
bad = []
for name, w in (('hann.bin', hann), ('rect.bin', np.ones(N))):
    got = np.fromfile(d + '/' + name, dtype='<f8')
    e = cepstrum(w)
    err = np.max(np.abs(got - e) / np.abs(e))
    if err > 1e-9:
        bad.append('%s %g' % (name, err))
print(' '.join(bad) if bad else 'ok')
)PY",
                                            dir.path());
    EXPECT_EQ(out, "ok");
}

TEST(CepstrumEngine, SilentBlockGivesFiniteValues) {
    const int32_t lines = 25;
    CepstrumEngine e;
    ASSERT_TRUE(e.Setup(&lines, nullptr, 1.0, 0, 1.0, 1));
    const std::vector<double> zeros(64, 0.0);
    e.Compute(zeros.data());
    std::vector<double> c(64, -1.0);
    e.Magnitude(c.data(), 64);
    for (double v : c)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(CepstrumEngine, StaysUnsetWithoutAUsableLineCount) {
    CepstrumEngine e;
    EXPECT_FALSE(e.Setup(nullptr, nullptr, 1.0, 0, 1.0, 1));
    const int32_t tooMany = 4000000;
    EXPECT_FALSE(e.Setup(&tooMany, nullptr, 1.0, 0, 1.0, 1));
    EXPECT_EQ(e.Size(), 0);
}

}  // namespace
