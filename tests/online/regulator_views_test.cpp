// The save regulator's band and phase views and their change tests; the band view of a
// long random spectrum is checked against numpy.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "online/regulator_band_view.h"
#include "online/regulator_phase_view.h"
#include "support/test_support.h"

using online::RegulatorBandChange;
using online::RegulatorBandCounters;
using online::RegulatorBandView;
using online::RegulatorPhaseChange;
using online::RegulatorPhaseView;

namespace {

// Feeds small hand-made spectra and phase tables to the regulator's views and compares the bands,
// flags and reported changes with values worked out beforehand. The band tests build a reference
// and a current view with the same spacing and threshold, fit the counters to the current one and
// then call band_change, which fills both the counters and the change. One test repeats the whole
// band calculation in a Python script and compares values and flags. The constant is the noise
// bandwidth: a band of several lines is the root of the sum of squares divided by the root of this
// number, while a band of one line keeps its value.
constexpr double kHanning = 1.5;

TEST(RegulatorBandView, OneHertzSpacingGivesElevenFineLinesFourHertzBandsAndOctaves) {
    std::vector<double> x(25601, 0.0);
    RegulatorBandView view;
    ASSERT_TRUE(view.Build(x, 1.0, 1.0, false, false, kHanning));
    EXPECT_EQ(view.n1, 11);
    EXPECT_EQ(view.w2, 4.0);
    // The 4 Hz bands k = 0 .. 400 (the first three hold line 11 alone), then the octaves
    // up to the last line.
    EXPECT_EQ(view.n2, 11 + 401);
    EXPECT_EQ(view.BandFrequency(10), 10.0);
    // Band k of the 4 Hz row is centred on k * 4 Hz, so k = 5 gives 20 Hz.
    EXPECT_EQ(view.BandFrequency(view.n1 + 5), 20.0);
    EXPECT_EQ(view.BandFrequency(view.n2), 1600.0);
    EXPECT_EQ(view.BandFrequency(view.n2 + 1), 3200.0);
    // Octave bands end at lines 3200, 6400, 12800, 25600.
    EXPECT_EQ(view.values.size(), static_cast<size_t>(view.n2) + 4);
    // The four octaves have a counter each, and the bands below them share the first one.
    EXPECT_EQ(view.CounterCount(), 5u);
    RegulatorBandCounters counters;
    EXPECT_TRUE(counters.Fit(view));
    // The counters already have the size this view needs, so a second Fit changes nothing and says
    // so.
    EXPECT_FALSE(counters.Fit(view));
    EXPECT_EQ(counters.perBand.size(), 5u);
    EXPECT_EQ(online::band_summary_header(2),
              L"date/time;checked;saved;start;system time change;head status change;"
              L"significant change;spectrum significant change;nA1600;nA3200;nC;last;time "
              L"interval;all readings;one reading");
}

TEST(RegulatorBandView, BadSpacingGivesNoView) {
    const std::vector<double> x(100, 1.0);
    for (const double s : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(s);
        RegulatorBandView view;
        // A leftover value, to show that a failed Build also empties a view that was in use.
        view.values = {1.0};
        EXPECT_FALSE(view.Build(x, s, 0.5, false, false, kHanning));
        EXPECT_TRUE(view.values.empty());
        EXPECT_EQ(view.inUse, 0);
        RegulatorBandCounters counters;
        RegulatorBandChange change;
        // Two views without bands give no change even with both limits at zero.
        EXPECT_FALSE(online::band_change(view, view, 0.0, 0.0, counters, change));
    }
    // A spacing so small that every index overflows an int stays inside the lines.
    RegulatorBandView tiny;
    EXPECT_TRUE(tiny.Build(x, 1e-300, 0.5, false, false, kHanning));
    // With this spacing all 100 lines lie below 10 Hz, so each one is a fine line and none is left
    // for wider bands.
    EXPECT_EQ(tiny.n1, 100);
}

TEST(RegulatorBandView, ThresholdDoublingAndEqualNeighbours) {
    struct Case {
        const char* name;
        double top;     // line 100
        double line5;   // fine line 5
        double line6;   // fine line 6
        bool over5;
        bool over6;
    };
    // The threshold is 1.0 and doubles when the largest line is more than five times as high. A
    // top of 4.0 leaves it at 1.0, so 1.5 is over; a top of 6.0 raises it to 2.0, and 1.5 no
    // longer is. The last two cases show that only a strictly higher neighbour clears a line: 2.0
    // beside 2.0 keeps both, 1.9 beside 2.0 is cleared.
    const Case cases[] = {
        {"top at 4 t keeps t", 4.0, 1.5, 0.0, true, false},
        {"top above 5 t doubles t", 6.0, 1.5, 0.0, false, false},
        {"equal neighbours are both maxima", 0.0, 2.0, 2.0, true, true},
        {"a lower neighbour is not", 0.0, 2.0, 1.9, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> x(400, 0.0);
        x[100] = c.top;
        x[5] = c.line5;
        x[6] = c.line6;
        RegulatorBandView view;
        ASSERT_TRUE(view.Build(x, 1.0, 1.0, false, false, kHanning));
        EXPECT_EQ(view.over[5], c.over5);
        EXPECT_EQ(view.over[6], c.over6);
        // For a fine line the peak flag goes with the over flag; the two part only in the lowest 4
        // Hz bands.
        EXPECT_EQ(view.peak[5], c.over5);
    }
}

TEST(RegulatorBandView, LowFourHertzBandsChangeOnlyAsPeaksOfDemodulatedTypes) {
    // At 0.5 Hz the first three 4 Hz bands all hold line 21.
    std::vector<double> zero(400, 0.0);
    std::vector<double> x = zero;
    x[21] = 3.0;
    for (const bool demodulated : {false, true}) {
        SCOPED_TRACE(demodulated);
        RegulatorBandView reference;
        RegulatorBandView current;
        ASSERT_TRUE(reference.Build(zero, 0.5, 1.0, demodulated, false, kHanning));
        ASSERT_TRUE(current.Build(x, 0.5, 1.0, demodulated, false, kHanning));
        EXPECT_EQ(current.n1, 21);
        EXPECT_TRUE(current.over[21]);
        EXPECT_EQ(current.peak[21], demodulated);
        RegulatorBandCounters counters;
        counters.Fit(current);
        RegulatorBandChange change;
        EXPECT_EQ(online::band_change(reference, current, 0.1, 0.1, counters, change),
                  demodulated);
        // Three equal bands appear at once, yet the count is one and the change below names the
        // first of them, band 21.
        EXPECT_EQ(counters.peakAppearance, demodulated ? 1u : 0u);
        if (demodulated) {
            EXPECT_EQ(change.band, 21);
            EXPECT_EQ(change.value, 3.0);
            EXPECT_FALSE(change.refOver);
        }
    }
}

TEST(RegulatorBandView, ChangeOfABandOverInTheReferenceCountsPerBand) {
    struct Case {
        const char* name;
        double ref;
        double now;
        double abs;
        double rel;
        bool changed;
    };
    // The band goes from 2.0 to 3.0, a difference of 1.0 and, relative to the reference, of 0.5.
    // Both limits must be reached, and reaching one exactly is enough. Measured against the
    // current value the ratio would be 0.33 and the first case would fail.
    const Case cases[] = {
        {"exactly abs and rel", 2.0, 3.0, 1.0, 0.5, true},
        {"below abs", 2.0, 3.0, 1.5, 0.1, false},
        {"below rel", 2.0, 3.0, 0.5, 0.6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> r(4000, 0.0);
        std::vector<double> x(4000, 0.0);
        r[3000] = c.ref;  // the first octave band
        x[3000] = c.now;
        RegulatorBandView reference;
        RegulatorBandView current;
        ASSERT_TRUE(reference.Build(r, 1.0, 1.0, false, false, 1.0));
        ASSERT_TRUE(current.Build(x, 1.0, 1.0, false, false, 1.0));
        RegulatorBandCounters counters;
        counters.Fit(current);
        RegulatorBandChange change;
        EXPECT_EQ(online::band_change(reference, current, c.abs, c.rel, counters, change),
                  c.changed);
        // Index 0 belongs to the bands below the octaves, so the first octave counts at index 1.
        EXPECT_EQ(counters.perBand[1], c.changed ? 1u : 0u);
        if (c.changed) {
            EXPECT_EQ(change.band, reference.n2);
            EXPECT_EQ(change.frequency, 1600.0);
        }
    }
}

TEST(RegulatorBandView, BandValuesAndBitsMatchNumpy) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> x(25601);
    // Products of two numbers below 1 stay below 1, so the largest line is at most 3.4 times the
    // threshold of 0.3 and the doubling does not come into play here.
    for (double& v : x)
        v = uniform(random) * uniform(random);
    const double spacing = 0.390625;
    const double threshold = 0.3;
    RegulatorBandView view;
    ASSERT_TRUE(view.Build(x, spacing, threshold, false, false, kHanning));

    test::TempDir dir;
    std::string bytes(reinterpret_cast<const char*>(x.data()), x.size() * sizeof(double));
    test::write_bytes(dir / "spectrum.bin", bytes);
    std::string out(reinterpret_cast<const char*>(view.values.data()),
                    view.values.size() * sizeof(double));
    // After the values comes one byte per band, with over in bit 0 and peak in bit 1. The script
    // therefore expects nine bytes a band and prints the sizes if the total differs.
    for (size_t i = 0; i < view.values.size(); ++i)
        out.push_back(static_cast<char>(view.over[i] | (view.peak[i] << 1)));
    test::write_bytes(dir / "view.bin", out);

    // The script rounds with floor(v + 0.5) because Python's own round takes halves to the even
    // number, which could shift a band edge by a line. Its last figure tells whether any band was
    // over, so that matching flags cannot come from a spectrum with none set.
    const std::string script = R"(
import sys, math
import numpy as np
x = np.fromfile(sys.argv[1], '<f8')
raw = open(sys.argv[2], 'rb').read()
s, t, nbw = float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
m = len(x)
def rnd(v):
    return math.floor(v + 0.5)
if x.max() / t > 5.0:
    t *= 2.0
w2 = max(s, 4.0)
vals, over, peak = [], [], []
n1 = 0
while n1 < m and n1 * s <= 10.0:
    vals.append(x[n1]); over.append(x[n1] >= t); peak.append(x[n1] >= t); n1 += 1
def localmax(seq, a, b):
    seq = np.asarray(seq)
    keep = np.ones(b - a + 1, bool)
    idx = np.arange(a, b + 1)
    keep &= ~((idx > a) & (seq[np.maximum(idx - 1, 0)] > seq[idx]))
    keep &= ~((idx < b) & (seq[np.minimum(idx + 1, len(seq) - 1)] > seq[idx]))
    if b + 1 < len(seq) and seq[b] < seq[b + 1]:
        keep[-1] = False
    for j in range(a, b + 1):
        if not keep[j - a]:
            over[j] = False; peak[j] = False
localmax(x, 0, n1 - 1)
def band(lines, low):
    v = math.sqrt(np.sum(lines * lines))
    if len(lines) > 1:
        v /= math.sqrt(nbw)
    o = bool(np.any(lines >= t))
    vals.append(v); over.append(o); peak.append(o and not low)
v = n1; k = 0
while k * w2 <= 1600.0 and v < m:
    e = min(max(rnd((k * w2 + w2 / 2) / s), v), m)
    band(x[v:e] if e > v else x[v:v + 1], k < 3)
    v = e; k += 1
localmax(vals, n1, len(vals) - 1)
f = 3200.0
while v < m:
    e = min(max(rnd(f / s), v), m - 1)
    band(x[v:e + 1], False)
    v = e + 1; f *= 2
localmax(vals, n1, len(vals) - 1)
n = len(vals)
got = np.frombuffer(raw[:8 * n], '<f8')
bits = np.frombuffer(raw[8 * n:], 'u1')
if len(raw) != 9 * n:
    print('count', len(raw), 9 * n); sys.exit()
rel = np.max(np.abs(got - np.array(vals)) / np.maximum(np.abs(np.array(vals)), 1e-300))
want = np.array(over, 'u1') | (np.array(peak, 'u1') << 1)
print('rel', rel < 1e-12, 'bits', int(np.sum(bits != want)), 'overs', int(np.sum(want & 1) > 0))
)";
    // The spacing, threshold and noise bandwidth are passed as text and must be changed together
    // with the constants used for Build above.
    const auto result = test::python_output(
        script, test::quoted(dir / "spectrum.bin") + " " + test::quoted(dir / "view.bin") +
                    " 0.390625 0.3 1.5");
    if (!result)
        GTEST_SKIP() << "no python3";
    EXPECT_EQ(*result, "rel True bits 0 overs 1\n");
}

TEST(RegulatorPhaseView, ChangeTestTable) {
    const double none = DBL_MAX;
    struct Case {
        const char* name;
        std::vector<double> refA, refP, a, p;
        int line;  // -1: no change
    };
    const Case cases[] = {
        {"all below min never change", {1.0, 1.0}, {0.0, 0.0}, {0.4, 0.4}, {90.0, 180.0}, -1},
        {"phase turned", {1.0, 1.0}, {0.0, 0.0}, {0.4, 1.0}, {90.0, 90.0}, 1},
        {"same vector", {1.0, 1.0}, {0.0, 10.0}, {1.0, 1.0}, {0.0, 10.0}, -1},
        {"no reference amplitude", {1.0, none}, {0.0, 0.0}, {1.0, 1.0}, {0.0, 0.0}, 1},
        {"no reference phase, a phase now", {1.0}, {none}, {1.0}, {0.0}, 0},
        {"no phases, amplitude by abs and rel", {1.0}, {none}, {2.0}, {none}, 0},
        {"no phases, small amplitude change", {1.0}, {none}, {1.2}, {none}, -1},
        {"no phase now", {1.0}, {0.0}, {1.0}, {static_cast<double>(FLT_MAX)}, 0},
        {"an invalid amplitude is skipped", {1.0}, {0.0}, {none}, {0.0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegulatorPhaseView reference;
        RegulatorPhaseView current;
        reference.Build(c.refA, c.refP);
        current.Build(c.a, c.p);
        RegulatorPhaseChange change;
        const bool changed = online::phase_change(reference, current, 0.5, 0.5, 0.5, change);
        EXPECT_EQ(changed, c.line >= 0);
        if (changed) {
            EXPECT_EQ(change.line, c.line);
        }
    }
    // A reference without lines gives no change, even with every limit at zero.
    RegulatorPhaseView empty;
    RegulatorPhaseView one;
    one.Build(std::vector<double>{1.0}, std::vector<double>{0.0});
    RegulatorPhaseChange change;
    EXPECT_FALSE(online::phase_change(empty, one, 0.0, 0.0, 0.0, change));
}

}  // namespace
