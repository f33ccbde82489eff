// Decimating and interpolating stages of a channel chain and their stores.

#include <gtest/gtest.h>

#include "dsp/decimation_fir_tables.h"
#include "dsp/decimator_store.h"
#include "dsp/interpolator_store.h"
#include "dsp_test_support.h"

namespace {

constexpr int32_t kBlock = 8192;
constexpr int kBlocks = 6;

// A root at 65536 Hz over a block of the given length, refilled by the test.
struct Root {
    explicit Root(int32_t n, int32_t rate = 65536) : block(static_cast<std::size_t>(n)) {
        info.rate = rate;
        info.env_rate = rate;
        // The corner starts as high as the rate itself, so the corner that a stage reports comes
        // from its own limit and not from the root.
        info.f2 = static_cast<float>(rate);
        // The stages read through this pointer. A test must refill the block in place; resizing
        // it, or copying the Root, would leave the pointer on the wrong storage.
        info.samples = block.data();
        info.length = n;
    }
    std::vector<double> block;
    FilterStageInfo info;
};

TEST(FilterDecimator, DescribesItsOutput) {
    Root root(kBlock);
    DecimatorStore store;
    store.Setup(&root.info);
    DecimationStage* by2 = store.GetOrAdd(root.info, 2);
    ASSERT_NE(by2, nullptr);
    EXPECT_EQ(by2->rate, 32768);
    EXPECT_EQ(by2->length, kBlock / 2);
    EXPECT_FLOAT_EQ(by2->f2, 12800.0f);  // 32768 / 2.56
    // The centre of the 87 symmetric taps: (87 - 1) / 2 = 43 samples.
    EXPECT_EQ(by2->delay, 43);
    EXPECT_EQ(by2->down, 2);
    EXPECT_EQ(by2->up, 1);
    DecimationStage* by4 = store.GetOrAdd(*by2, 2);
    ASSERT_NE(by4, nullptr);
    EXPECT_FLOAT_EQ(by4->f2, 6400.0f);
    // Delays are counted in root samples. The second filter also delays by 43 of its own input
    // samples, but each of those spans two root samples, hence 86.
    EXPECT_EQ(by4->delay, 43 + 86);
    Root thirds(3 * 1024);
    FilterDecimator by3;
    ASSERT_TRUE(by3.Setup(thirds.info, 3));
    // The factor-3 table has 130 taps, an even number with its centre at 64.5; the reported whole
    // delay is 65.
    EXPECT_EQ(by3.Output().delay, 65);
    EXPECT_EQ(by3.Output().down, 3);
    EXPECT_EQ(by3.Output().rate, 21845);  // integer division
    EXPECT_FLOAT_EQ(by3.Output().f2, 21845 / 2.56f);

    // The same source and factor give the same stage; the chain 65536 -> 8192 is 2, 2, 2.
    EXPECT_EQ(store.GetOrAdd(root.info, 2), by2);
    const FilterStageInfo* at8192 = nullptr;
    // 65536 / 8192 = 8, three halvings. The first two stages exist already and are reused, so the
    // store ends with three decimators and not five.
    ASSERT_TRUE(store.GetChain(8192, at8192));
    EXPECT_EQ(at8192->rate, 8192);
    EXPECT_EQ(at8192->source->source, by4);  // through the FIR part of the third decimator
    EXPECT_EQ(store.Decimators().size(), 3u);
    const FilterStageInfo* none = nullptr;
    // 3 * 21845 = 65535, so the rate 21845 does not divide 65536 and no chain is built, although a
    // single decimator by 3 reports just that rate. The output pointer is left null.
    EXPECT_FALSE(store.GetChain(21845, none));
    EXPECT_EQ(none, nullptr);

    // An envelope head decimates its env_rate; the high rate keeps a 90000 Hz corner.
    Root high(3 * 1024, 589824);
    high.info.envelope = true;
    high.info.env_rate = 589824;
    high.info.env_f2 = 589824.0f;
    FilterDecimator envelope;
    ASSERT_TRUE(envelope.Setup(high.info, 3));
    EXPECT_EQ(envelope.Output().env_rate, 196608);
    EXPECT_EQ(envelope.Output().rate, 589824);
    // The usual rule would give 196608 / 2.56 = 76800 here, so this expectation pins the exception
    // and not the formula.
    EXPECT_FLOAT_EQ(envelope.Output().env_f2, 90000.0f);
}

TEST(FilterDecimator, StoreTakesThreesFirstAndRefusesLengthsTheFactorDoesNotDivide) {
    Root root(3 * 1024, 196608);
    DecimatorStore store;
    store.Setup(&root.info);
    const FilterStageInfo* out = nullptr;
    // 196608 / 16384 = 12 = 3 * 2 * 2, and the 3072 samples shrink to 3072 / 12 = 256.
    ASSERT_TRUE(store.GetChain(16384, out));
    ASSERT_EQ(store.Decimators().size(), 3u);
    EXPECT_EQ(store.Decimators()[0]->Factor(), 3);
    EXPECT_EQ(store.Decimators()[1]->Factor(), 2);
    EXPECT_EQ(store.Decimators()[2]->Factor(), 2);
    EXPECT_EQ(out->rate, 16384);
    EXPECT_EQ(out->length, 256);

    // 1000 samples do not divide by 3: no stage, and no chain through it.
    Root odd(1000);
    FilterDecimator decimator;
    EXPECT_FALSE(decimator.Setup(odd.info, 3));
    DecimatorStore odd_store;
    odd_store.Setup(&odd.info);
    // A refused stage must not stay behind in the store. The same source still accepts factor 2,
    // as 1000 / 2 = 500 is whole.
    EXPECT_EQ(odd_store.GetOrAdd(odd.info, 3), nullptr);
    EXPECT_TRUE(odd_store.Decimators().empty());
    EXPECT_NE(odd_store.GetOrAdd(odd.info, 2), nullptr);
}

TEST(FilterInterpolator, DescribesItsOutputAndStoreTakesTwosFirst) {
    Root root(kBlock);
    DecimatorStore decimators;
    decimators.Setup(&root.info);
    DecimationStage* by2 = decimators.GetOrAdd(root.info, 2);
    ASSERT_NE(by2, nullptr);
    InterpolatorStore store;
    // The interpolators start from a decimated stage, so rate factors and delays have to combine
    // across the two stores.
    store.Setup(by2);
    FirStage* up2 = store.GetOrAdd(*by2, 2);
    ASSERT_NE(up2, nullptr);
    EXPECT_EQ(up2->rate, 65536);
    // Going up by 2 cancels the earlier decimation: the factors return to 1 and 1 instead of
    // standing as 2 over 2.
    EXPECT_EQ(up2->down, 1);
    EXPECT_EQ(up2->up, 1);
    EXPECT_EQ(up2->length, kBlock);
    // The interpolating filter runs at its output rate, here the root rate, so its 43 samples add
    // without scaling.
    EXPECT_EQ(up2->delay, 43 + 43);
    EXPECT_EQ(store.GetOrAdd(*by2, 2), up2);

    // 32768 -> 196608 is x 6: first 2, then 3.
    const FilterStageInfo* out = nullptr;
    // The existing stage by 2 is reused and only the stage by 3 is new, hence two interpolators.
    // The length is 4096 * 6 = 24576, which is three root blocks.
    ASSERT_TRUE(store.GetChain(196608, out));
    ASSERT_EQ(store.Interpolators().size(), 2u);
    EXPECT_EQ(store.Interpolators()[1]->Factor(), 3);
    EXPECT_EQ(store.Interpolators()[1]->Source(), up2);
    EXPECT_EQ(out->rate, 196608);
    EXPECT_EQ(out->length, kBlock * 3);
    // 40000 is not a whole multiple of 32768.
    EXPECT_FALSE(store.GetChain(40000, out));
}

// Noise in blocks through decimators by 2 and 3, two decimators by 2, and interpolators by
// 2 and 3, each in both forms; python checks the outputs against scipy.
TEST(FilterStages, EqualScipyOverABlockStream) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const std::vector<double> x = test::noise(kBlock * kBlocks, 11);
    struct Run {
        std::string name;
        FilterForm form;
        std::vector<int32_t> decimate;
        // Zero means that the run has no interpolator; the runs below use either decimators or one
        // interpolator, not both.
        int32_t interpolate;
        std::vector<double> out;
    };
    std::vector<Run> runs;
    for (FilterForm form : {FilterForm::Fast, FilterForm::Plain}) {
        const std::string suffix = form == FilterForm::Fast ? "_fast" : "_plain";
        runs.push_back({"down2" + suffix, form, {2}, 0, {}});
        runs.push_back({"down3" + suffix, form, {3}, 0, {}});
        runs.push_back({"down22" + suffix, form, {2, 2}, 0, {}});
        runs.push_back({"up2" + suffix, form, {}, 2, {}});
        runs.push_back({"up3" + suffix, form, {}, 3, {}});
    }
    for (Run& run : runs) {
        // 8192 divides by 2 but not by 3: the factor-3 runs take blocks of 3 x 2730.
        const int32_t n = run.decimate == std::vector<int32_t>{3} ? 3 * 2730 : kBlock;
        Root root(n);
        DecimatorStore decimators(run.form);
        decimators.Setup(&root.info);
        InterpolatorStore interpolators(run.form);
        // Rooted at the input and not at the last decimator, which works because no run mixes the
        // two kinds. The store that a run leaves empty must still report success from ProcessAll.
        interpolators.Setup(&root.info);
        const FilterStageInfo* stage = &root.info;
        for (int32_t factor : run.decimate)
            stage = decimators.GetOrAdd(*stage, factor);
        if (run.interpolate != 0)
            stage = interpolators.GetOrAdd(*stage, run.interpolate);
        ASSERT_NE(stage, nullptr) << run.name;
        for (int b = 0; b < kBlocks; ++b) {
            // Consecutive pieces of one noise stream go in, while scipy filters the stream in a
            // single pass. The outputs agree only if the stages carry their filter history across
            // block borders.
            std::copy(x.begin() + b * n, x.begin() + (b + 1) * n, root.block.begin());
            ASSERT_TRUE(decimators.ProcessAll());
            ASSERT_TRUE(interpolators.ProcessAll());
            // A stage describes one block of output, so it is appended here, before the next block
            // is processed.
            run.out.insert(run.out.end(), stage->samples, stage->samples + stage->length);
        }
    }
    test::TempDir dir;
    test::write_doubles(dir / "x.bin", x);
    for (const Run& run : runs)
        test::write_doubles(dir / (run.name + ".bin"), run.out);
    for (int32_t factor : {2, 3}) {
        // The script filters with the program's own taps, so this test judges the filtering alone
        // and not the design of the tables.
        const auto taps = decimation_fir_taps(factor);
        test::write_doubles(dir / ("h" + std::to_string(factor) + ".bin"),
                            std::vector<double>(taps.begin(), taps.end()));
    }
    // Decimation is a causal filter from a zero state, keeping every factor-th output from sample
    // 0. Interpolation puts zeros between the samples, filters, and multiplies by the factor to
    // restore the level that the zeros take away. The filter tail past len(x) * f is cut off
    // because the stages do not emit it. The error limit of 1e-12 is absolute, and a wrong length
    // is reported as such.
    const std::string out = test::run_python(R"PY(
import sys
import numpy as np
from scipy import signal
d = sys.argv[1]
x = np.fromfile(d + "/x.bin", dtype="<f8")
h = {f: np.fromfile(d + "/h%d.bin" % f, dtype="<f8") for f in (2, 3)}
def expect(name):
    kind = name.split("_")[0]
    if kind == "down2": return signal.lfilter(h[2], 1, x)[::2]
    if kind == "down3": return signal.lfilter(h[3], 1, x[:3 * 2730 * 6])[::3]
    if kind == "down22":
        y = signal.lfilter(h[2], 1, x)[::2]
        return signal.lfilter(h[2], 1, y)[::2]
    f = int(kind[2:])
    return signal.upfirdn(h[f], x, up=f)[:len(x) * f] * f
for name in ("down2", "down3", "down22", "up2", "up3"):
    for form in ("fast", "plain"):
        got = np.fromfile("%s/%s_%s.bin" % (d, name, form), dtype="<f8")
        want = expect(name)
        err = np.max(np.abs(got - want)) if len(got) == len(want) else "length %d %d" % (len(got), len(want))
        print(name, form, "ok" if not isinstance(err, str) and err <= 1e-12 else err)
)PY",
                                             dir.path());
    EXPECT_EQ(out,
              "down2 fast ok\ndown2 plain ok\ndown3 fast ok\ndown3 plain ok\ndown22 fast ok\n"
              "down22 plain ok\nup2 fast ok\nup2 plain ok\nup3 fast ok\nup3 plain ok");
}

}  // namespace
