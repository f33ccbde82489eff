// The octave and level filter bank: its built-in band-pass sets, the nominal band centres,
// the frequency weightings, and the bank's levels against a scipy chain.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include "dsp/decimation_fir_tables.h"
#include "dsp/octave_band_pass_sets.h"
#include "dsp/octave_bands.h"
#include "dsp/octave_filter_bank.h"
#include "dsp_test_support.h"

namespace {

// Band counts per octave that must have a built-in set. Other counts, such as 6 and 0 in the first
// test, must give empty taps.
constexpr int32_t kFamilies[] = {1, 3, 12, 24};

// Returns a committed set as one flat list, band after band. The python scripts reshape the same
// text to bands x 5 sections x 6 coefficients, so the 3-band set is 90 numbers.
std::vector<double> band_pass_file(int32_t bands) {
    return test::read_numbers(test::data_dir() / "octave" /
                              ("band_pass_" + std::to_string(bands) + ".txt"));
}

TEST(OctaveBandPassSets, BuiltInSetsAreTheCommittedText) {
    for (int32_t b : kFamilies) {
        std::vector<double> built;
        for (int32_t k = 0; k < b; ++k) {
            // The bands are appended in index order because the file is compared as one list. A
            // band of the wrong size would shift all the later ones, hence the ASSERT on the size
            // first.
            const auto taps = octave_band_pass_taps(b, k);
            ASSERT_EQ(taps.size(), kBandPassTaps) << b << " band " << k;
            built.insert(built.end(), taps.begin(), taps.end());
        }
        // The doubles are compared exactly, so the text needs enough digits to read back to the
        // same value.
        EXPECT_EQ(built, band_pass_file(b)) << b;
        // Valid band indices run from 0 to b - 1. One past the end and -1 both give an empty
        // result.
        EXPECT_TRUE(octave_band_pass_taps(b, b).empty());
        EXPECT_TRUE(octave_band_pass_taps(b, -1).empty());
    }
    EXPECT_TRUE(octave_band_pass_taps(6, 0).empty());
    EXPECT_TRUE(octave_band_pass_taps(0, 0).empty());
}

// Every set: gain 1 at fc within 0.01 dB, |H| = 1/sqrt(2) within 0.2 % of both edges.
TEST(OctaveBandPassSets, MeetTheirBandsUnderSosfreqz) {
    // Band k of b is centred at 16000 x 2^((k - (b - 1) / 2) / b) Hz and reaches half a band to
    // either side: for b = 3, k = 0 that is 12699.2 Hz, and for b = 1 the edges are 11313.7 and
    // 22627.4 Hz. brentq needs a sign change in its bracket, so each search runs from the centre,
    // where the gain is about 1, to 2 % beyond the nominal edge, where it must be below 0.707.
    const std::string out = test::python_in(R"PY(
import sys
import numpy as np
from scipy import signal, optimize
FS = 65536.0
for b in (1, 3, 12, 24):
    sections = np.loadtxt(sys.argv[1] + "/octave/band_pass_%d.txt" % b).reshape(b, 5, 6)
    bad = []
    for k in range(b):
        sos = sections[k]
        fc = 16000 * 2 ** ((k - (b - 1) / 2) / b)
        lo, hi = fc * 2 ** (-1 / (2 * b)), fc * 2 ** (1 / (2 * b))
        g = lambda f: abs(signal.sosfreqz(sos, worN=[f], fs=FS)[1][0])
        if abs(20 * np.log10(g(fc))) > 0.01: bad.append((k, "centre"))
        f1 = optimize.brentq(lambda f: g(f) - 0.5 ** 0.5, lo * 0.98, fc)
        f2 = optimize.brentq(lambda f: g(f) - 0.5 ** 0.5, fc, hi * 1.02)
        if abs(f1 / lo - 1) > 0.002 or abs(f2 / hi - 1) > 0.002: bad.append((k, "edges"))
    print(b, bad or "ok")
)PY",
                                            test::data_dir());
    // Empty output is taken to mean that python could not run, so the test skips instead of
    // failing on the comparison.
    if (out.empty())
        GTEST_SKIP() << "no python3";
    EXPECT_EQ(out, "1 ok\n3 ok\n12 ok\n24 ok");
}

TEST(OctaveBandCentres, NominalListsHalvedPerOctaveAndPerRateHalving) {
    std::vector<double> centres(9, -1.0);
    ASSERT_TRUE(octave_band_centres(65536, 3, centres.data(), 9));
    // Lowest first, three octaves of three bands. Each octave is half the one above, for example
    // 20158.7, 10079.35, 5039.675. Halving a double changes only its exponent, so exact comparison
    // with these literals holds.
    const std::vector<double> third{3174.8,   4000.0,  5039.675, 6349.6, 8000.0,
                                    10079.35, 12699.2, 16000.0,  20158.7};
    EXPECT_EQ(centres, third);
    ASSERT_TRUE(octave_band_centres(32768, 3, centres.data(), 9));
    for (size_t i = 0; i < third.size(); ++i)
        EXPECT_EQ(centres[i], third[i] / 2) << i;
    ASSERT_TRUE(octave_band_centres(196608, 3, centres.data(), 9));  // above 65536: as is
    EXPECT_EQ(centres, third);

    // The longer lists, highest first in their table: the top octave's ends.
    std::vector<double> top(24);
    // 24 entries at 24 bands per octave are just the top octave, so front and back are its lowest
    // and highest centres.
    ASSERT_TRUE(octave_band_centres(65536, 24, top.data(), 24));
    EXPECT_EQ(top.front(), 11478.3);
    EXPECT_EQ(top.back(), 22303.0);
    ASSERT_TRUE(octave_band_centres(65536, 12, top.data(), 12));
    EXPECT_EQ(top[0], 11645.2);
    EXPECT_EQ(top[11], 21983.3);
    // Any other count: 16000 Hz alone per octave.
    ASSERT_TRUE(octave_band_centres(65536, 5, top.data(), 3));
    EXPECT_EQ(std::vector<double>(top.begin(), top.begin() + 3),
              (std::vector<double>{4000.0, 8000.0, 16000.0}));

    // A rate that is not positive fills nothing.
    std::vector<double> untouched(9, -1.0);
    // NaN is in the list because every ordered comparison with it is false: a check written as
    // rate <= 0 would let it pass.
    for (double rate : {0.0, -65536.0, std::nan("")})
        EXPECT_FALSE(octave_band_centres(rate, 3, untouched.data(), 9)) << rate;
    EXPECT_EQ(untouched, std::vector<double>(9, -1.0));
}

// Weighting factors multiply levels, not powers, hence 20 and not 10: a factor of 0.5 is -6.02 dB.
double db(double factor) {
    return 20 * std::log10(factor);
}

// 1/3-octave centres at 65536 Hz over eight octaves: index 1 is 125 Hz, 10 is 1000 Hz and
// 19 is 8000 Hz. Expected values are the curves' standard table values.
TEST(OctaveBandWeighting, CurvesAtStandardFrequencies) {
    constexpr int32_t kCount = 24;
    std::vector<double> centres(kCount);
    ASSERT_TRUE(octave_band_centres(65536, 3, centres.data(), kCount));
    // The middle band of octave n, counted from the lowest, has index 3n + 1: 16000 / 2^7 = 125 Hz
    // is index 1, and n = 3 gives 1000 Hz at index 10. These are ASSERTs because the checks below
    // would otherwise look at the wrong bands.
    ASSERT_EQ(centres[1], 125.0);
    ASSERT_EQ(centres[10], 1000.0);
    ASSERT_EQ(centres[19], 8000.0);
    struct Case {
        int32_t weighting;
        double at125_db, at1000_db, at8000_db;
    };
    for (const Case& c : {Case{1, -16.1, 0.0, -1.1}, Case{2, -4.2, 0.0, -2.9},
                          Case{3, -0.2, 0.0, -3.0}, Case{4, -5.5, 0.0, 5.6}}) {
        std::vector<double> w(kCount);
        ASSERT_TRUE(band_weighting_factors(c.weighting, 65536, 3, w.data(), kCount));
        // The expected values have one decimal, so rounding alone can take up to 0.05 dB of the
        // tolerance.
        EXPECT_NEAR(db(w[1]), c.at125_db, 0.15) << c.weighting;
        EXPECT_NEAR(db(w[10]), c.at1000_db, 0.1) << c.weighting;
        EXPECT_NEAR(db(w[19]), c.at8000_db, 0.15) << c.weighting;
    }
    // An unknown weighting number is not an error: the call succeeds and gives factors of 1. A
    // rate of 0 does fail, and then leaves the buffer alone. The -1 fill tells the two outcomes
    // apart.
    std::vector<double> w(kCount, -1.0);
    ASSERT_TRUE(band_weighting_factors(7, 65536, 3, w.data(), kCount));
    EXPECT_EQ(w, std::vector<double>(kCount, 1.0));
    std::vector<double> untouched(kCount, -1.0);
    EXPECT_FALSE(band_weighting_factors(1, 0, 3, untouched.data(), kCount));
    EXPECT_EQ(untouched, std::vector<double>(kCount, -1.0));
}

TEST(OctaveBandLevels, OverallLevelsWithAndWithoutWeights) {
    const double levels[] = {3.0, 4.0};
    const double weights[] = {1.0, 0.5};
    double total = -1, weighted = -1;
    // The total is sqrt(3^2 + 4^2) = 5. Weights apply before squaring: sqrt(3^2 + (4 x 0.5)^2) =
    // sqrt(13).
    overall_levels(levels, weights, 2, total, weighted);
    EXPECT_EQ(total, 5.0);
    EXPECT_EQ(weighted, std::sqrt(13.0));
    // Without weights the weighted level is set to 0. The variable still holds sqrt(13) from the
    // first call, so this also shows that it is written.
    overall_levels(levels, nullptr, 2, total, weighted);
    EXPECT_EQ(total, 5.0);
    EXPECT_EQ(weighted, 0.0);
}

TEST(OctaveFilterBank, SetupRefusesWhatItCannotRun) {
    std::vector<double> input(1024);
    OctaveFilterBank bank;
    struct Case {
        const char* why;
        int32_t length, steps, bands;
    };
    // One bank goes through all the refusals, and each must leave it with no bands. With 31 steps
    // the 2^steps samples of a block would no longer fit an int32_t.
    for (const Case& c : {Case{"no samples", 0, 2, 3}, Case{"no bands", 1024, 2, 0},
                          Case{"unsupported count", 1024, 2, 6},
                          Case{"negative steps", 1024, -1, 3}, Case{"too many steps", 1024, 31, 3},
                          // 2^10 = 1024 samples per bank block: 1000-sample cycles would
                          // overrun it.
                          Case{"block not whole cycles", 1000, 10, 3}}) {
        EXPECT_FALSE(bank.Setup(input.data(), c.length, {c.steps, c.bands, 65536})) << c.why;
        EXPECT_EQ(bank.BandCount(), 0) << c.why;
        bank.Process();  // nothing to do, nothing touched
    }
    EXPECT_FALSE(bank.Setup(nullptr, 1024, {2, 3, 65536}));

    // 3 steps make 4 octaves, the top one included, so 4 x 12 = 48 bands. A cycle of 1000 samples
    // is longer than 2^3 = 8 and is a block by itself.
    ASSERT_TRUE(bank.Setup(input.data(), 1000, {3, 12, 65536}));
    EXPECT_EQ(bank.BandCount(), 48);
    EXPECT_EQ(bank.BlockLength(), 1000);
    // A match needs the same buffer address, length and settings. The address counts because the
    // bank keeps reading from the buffer it got in Setup.
    EXPECT_TRUE(bank.Matches(input.data(), 1000, {3, 12, 65536}));
    EXPECT_FALSE(bank.Matches(input.data(), 1000, {3, 12, 32768}));
    EXPECT_FALSE(bank.Matches(input.data() + 1, 1000, {3, 12, 65536}));
    EXPECT_FALSE(bank.Matches(input.data(), 999, {3, 12, 65536}));
}

TEST(OctaveFilterBank, SlowInputCollectsCyclesBeforeComputing) {
    std::vector<double> input(256);
    OctaveFilterBank bank;
    // Ten halvings need 2^10 = 1024 samples to leave one in the lowest octave, so four cycles of
    // 256 make up a block.
    ASSERT_TRUE(bank.Setup(input.data(), 256, {10, 1, 65536}));
    EXPECT_EQ(bank.BlockLength(), 1024);
    EXPECT_EQ(bank.LowestOctaveLength(), 1);
    // 10 steps at one band per octave give 11 levels, and index 10 is the top octave.
    std::vector<double> levels(11, -1.0);
    for (int cycle = 1; cycle <= 8; ++cycle) {
        // The samples are written into the buffer bound in Setup, since Process takes no
        // arguments. The sine's argument runs on from cycle to cycle.
        for (int i = 0; i < 256; ++i)
            input[i] = std::sin(0.7 * (cycle * 256 + i));
        bank.Process();
        // Read as (cycle % 4) x 256: the fill goes 256, 512, 768 and back to 0 when the block is
        // computed.
        EXPECT_EQ(bank.Fill(), cycle % 4 * 256) << cycle;
        bank.CopyLevels(levels.data(), 11);
        // Levels appear with the fourth cycle's block only.
        EXPECT_EQ(levels[10] > 0, cycle >= 4) << cycle;
    }
    // A count other than the bank's 11 levels copies nothing, not even the part that would fit.
    std::vector<double> untouched(10, -1.0);
    bank.CopyLevels(untouched.data(), 10);
    EXPECT_EQ(untouched, std::vector<double>(10, -1.0));

    // Here a cycle is already a whole block: 1024 / 2^10 = 1 sample in the lowest octave, and
    // below 4096 / 2^3 = 512.
    ASSERT_TRUE(bank.Setup(input.data(), 1024, {10, 1, 65536}));
    EXPECT_EQ(bank.LowestOctaveLength(), 1);
    ASSERT_TRUE(bank.Setup(input.data(), 4096, {3, 1, 65536}));
    EXPECT_EQ(bank.LowestOctaveLength(), 512);
}

TEST(OctaveFilterBank, SettlingFactorPerRate) {
    std::vector<double> input(64);
    OctaveFilterBank bank;
    // The factor is 65536 / rate held between 1 and 10: 8192 Hz gives 8, 2048 Hz would give 32 and
    // is capped at 10, and 196608 Hz stays at 1. A rate of 0 is accepted by Setup and gives 1.
    for (const auto& [rate, factor] :
         {std::pair{65536, 1.0f}, std::pair{196608, 1.0f}, std::pair{32768, 2.0f},
          std::pair{8192, 8.0f}, std::pair{2048, 10.0f}, std::pair{0, 1.0f}}) {
        ASSERT_TRUE(bank.Setup(input.data(), 64, {2, 3, rate}));
        EXPECT_EQ(bank.GetSettlingFactor(), factor) << rate;
    }
}

// A tone on a band centre lands in that band: the levels run from the lowest band up.
TEST(OctaveFilterBank, ToneLandsInItsBand) {
    constexpr int32_t kLength = 4096;
    std::vector<double> input(kLength);
    OctaveFilterBank bank;
    ASSERT_TRUE(bank.Setup(input.data(), kLength, {2, 3, 65536}));
    ASSERT_EQ(bank.BandCount(), 9);
    std::vector<double> levels(9);
    // 4000 Hz makes exactly 250 periods in 4096 samples, so the level is taken over whole periods.
    // The repeated cycles let the filters settle before the levels are read.
    for (int cycle = 0; cycle < 4; ++cycle) {
        for (int i = 0; i < kLength; ++i)
            input[i] = std::sin(2 * std::numbers::pi * 4000.0 / 65536 * (cycle * kLength + i));
        bank.Process();
    }
    bank.CopyLevels(levels.data(), 9);
    const auto loudest = std::max_element(levels.begin(), levels.end()) - levels.begin();
    EXPECT_EQ(loudest, 1);  // 4000 Hz, second band of the lowest octave
    // The level is an RMS value: a sine of amplitude 1 gives sqrt(0.5) = 0.707.
    EXPECT_NEAR(levels[1], std::sqrt(0.5), 0.01);
}

// A tone mixture in cycles through two banks; python runs the same chain: sosfilt through
// the committed sets with carried state, lfilter halving with the committed 87-tap table and
// a phase that starts at 0 per bank block. The second bank has odd lengths in its lowest
// octaves (1000 -> ... -> 125 -> 63 -> 31), so the carried phase matters.
TEST(OctaveFilterBank, LevelsEqualScipyChain) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    struct Run {
        int32_t input_length, steps, bands, cycles;
    };
    // The first run gives 3 x 3 = 9 levels for each of 12 blocks, the second 6 x 12 = 72 for each
    // of 10. Both cycle lengths are at least 2^steps, so every cycle completes a block.
    const Run runs[] = {{1024, 2, 3, 12}, {1000, 5, 12, 10}};
    test::TempDir dir;
    const auto taps = decimation_fir_taps(2);
    test::write_doubles(dir / "h.bin", std::vector<double>(taps.begin(), taps.end()));
    test::write_bytes(dir / "data_dir.txt", test::data_dir().string());
    for (size_t r = 0; r < std::size(runs); ++r) {
        const Run& run = runs[r];
        std::vector<double> x(static_cast<size_t>(run.input_length * run.cycles));
        const std::vector<double> noise = test::noise(x.size(), 5);
        for (size_t i = 0; i < x.size(); ++i) {
            const double t = static_cast<double>(i) / 65536;
            // 17000 Hz lies in the top octave and 4000 Hz two octaves lower. 1500 Hz is below all
            // bands of the first run but inside the fourth octave of the second (1414 to 2828 Hz),
            // so the deeper halvings carry a tone too.
            x[i] = std::sin(2 * std::numbers::pi * 4000 * t) +
                   0.5 * std::sin(2 * std::numbers::pi * 17000 * t + 0.3) +
                   0.25 * std::sin(2 * std::numbers::pi * 1500 * t) + 0.1 * noise[i];
        }
        std::vector<double> input(static_cast<size_t>(run.input_length));
        OctaveFilterBank bank;
        ASSERT_TRUE(bank.Setup(input.data(), run.input_length, {run.steps, run.bands, 65536}));
        std::vector<double> levels;
        std::vector<double> block(static_cast<size_t>(bank.BandCount()));
        for (int32_t c = 0; c < run.cycles; ++c) {
            std::copy_n(x.begin() + c * run.input_length, run.input_length, input.begin());
            bank.Process();
            // A fill of 0 right after Process means that a block was just completed. Reading at
            // other times would record the same levels twice and break the row count python
            // expects.
            if (bank.Fill() == 0) {
                bank.CopyLevels(block.data(), bank.BandCount());
                levels.insert(levels.end(), block.begin(), block.end());
            }
        }
        const std::string tag = std::to_string(r);
        test::write_doubles(dir / ("x" + tag + ".bin"), x);
        test::write_doubles(dir / ("levels" + tag + ".bin"), levels);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before python opens it.
        std::ofstream(dir / ("run" + tag + ".txt"))
            << bank.BlockLength() << " " << run.steps << " " << run.bands << "\n";
    }
    // Filter states carry over from block to block, while the phase restarts at 0. In the second
    // run 125 samples at phase 0 keep 63 and leave phase 0 + 2 x 63 - 125 = 1, so the next halving
    // starts at index 1 and keeps 31 of 63. The rows are built top octave first and reversed to
    // match CopyLevels. The error is relative to the largest level, not to each level.
    const std::string out = test::run_python(R"PY(
import sys
import numpy as np
from scipy import signal
d = sys.argv[1]
h = np.fromfile(d + "/h.bin", dtype="<f8")
DATA = open(d + "/data_dir.txt").read()
for r in range(2):
    block, steps, b = (int(v) for v in open("%s/run%d.txt" % (d, r)).read().split())
    sets = np.loadtxt("%s/octave/band_pass_%d.txt" % (DATA, b)).reshape(b, 5, 6)
    x = np.fromfile("%s/x%d.bin" % (d, r), dtype="<f8")
    got = np.fromfile("%s/levels%d.bin" % (d, r), dtype="<f8").reshape(-1, b * (steps + 1))
    band_state = [[signal.sosfilt_zi(sets[k]) * 0 for k in range(b)] for o in range(steps + 1)]
    fir_state = [np.zeros(len(h) - 1) for o in range(steps)]
    want = []
    for start in range(0, len(x) - block + 1, block):
        data = x[start:start + block]
        per_octave = []  # top octave first
        phase = 0
        for o in range(steps + 1):
            if o > 0:
                y, fir_state[o - 1] = signal.lfilter(h, 1, data, zi=fir_state[o - 1])
                kept = y[phase::2]
                phase = phase + 2 * len(kept) - len(y)
                data = kept
            row = []
            for k in range(b):
                out, band_state[o][k] = signal.sosfilt(sets[k], data, zi=band_state[o][k])
                row.append(np.sqrt(np.mean(out ** 2)))
            per_octave.append(row)
        want.append([v for row in reversed(per_octave) for v in row])
    want = np.array(want)
    if got.shape != want.shape:
        print(r, "shape", got.shape, want.shape)
        continue
    err = np.max(np.abs(got - want)) / np.max(want)
    print(r, got.shape[0], "blocks", "ok" if err <= 1e-9 else err)
)PY",
                                             dir.path());
    EXPECT_EQ(out, "0 12 blocks ok\n1 10 blocks ok");
}

}  // namespace
