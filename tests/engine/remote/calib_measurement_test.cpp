// The calibration statistics, the unit relation and sensitivities, and the calibration
// measurement on generated blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>
#include <sstream>
#include <vector>

#include "dsp/calib_fir_table.h"
#include "engine/remote/calib_processor.h"
#include "engine/remote/calib_stats.h"
#include "engine/remote/sensitivity_resolver.h"
#include "support/test_support.h"
#include "system/app_paths.h"

namespace {

// Empty series give 0 rather than NaN or a crash. An even count takes the mean of the two middle
// values, so 1, 2, 3, 4 gives 2.5.
TEST(CalibStats, EdgeCases) {
    EXPECT_EQ(SeriesMedian(std::vector<double>{3, 1, 2}), 2.0);
    EXPECT_EQ(SeriesMedian(std::vector<double>{4, 1, 3, 2}), 2.5);
    EXPECT_EQ(SeriesMedian(std::vector<double>{5}), 5.0);
    EXPECT_EQ(SeriesMedian({}), 0.0);
    EXPECT_EQ(MaxAbsDeviation(2, std::vector<double>{1, 2, 4.5}), 2.5);
    EXPECT_EQ(MaxAbsDeviation(2, {}), 0.0);
    // A zero reference gives 0 instead of a division by zero. A negative one counts by its
    // magnitude: 1 / |-4| = 25 percent.
    EXPECT_EQ(DeviationPercent(0, 3), 0.0);
    EXPECT_EQ(DeviationPercent(-4, 1), 25.0);
    EXPECT_DOUBLE_EQ(SeriesRms(std::vector<double>{3, -4}), std::sqrt(12.5));
    EXPECT_EQ(SeriesRms({}), 0.0);
    // The first argument is the number of integrations, the second the frequency in Hz. Each
    // integration divides by 2 pi f, each differentiation (a negative order) multiplies by it, and
    // order 0 ignores the frequency.
    EXPECT_EQ(UnitRelationFactor(0, 123.0), 1.0);
    const double w = 6.283185307179586;
    EXPECT_EQ(UnitRelationFactor(1, 1.0), 1.0 / w);
    EXPECT_EQ(UnitRelationFactor(-1, 10.0), w * 10.0);
    // One step at a time, bit for bit.
    EXPECT_EQ(UnitRelationFactor(-2, 3.0), (w * 3.0) * (w * 3.0));
    // The grouping matters: dividing twice by w x 3 can round differently from dividing once by
    // its square, and EXPECT_EQ accepts no difference in the last bit.
    EXPECT_EQ(UnitRelationFactor(2, 3.0), 1.0 / (w * 3.0) / (w * 3.0));
}

// Points the application paths at a temporary folder. They are set for the whole process, not per
// object, so a test that depends on them has to call init_app_paths itself instead of relying on
// an earlier test.
class Sensitivities : public ::testing::Test {
  protected:
    void SetUp() override {
        init_app_paths(dir_.Wide("work"), dir_.Wide("program"));
        std::filesystem::create_directories(dir_ / "work/data");
    }
    // Returns the bare file name, not the path, because a sensor names its file relative to the
    // work folder's data directory.
    std::wstring Write(const std::string& name, const std::string& text) {
        test::write_bytes(dir_ / ("work/data/" + name), text);
        return std::wstring(name.begin(), name.end());
    }
    test::TempDir dir_;
};

TEST_F(Sensitivities, UnitsFilesAndErrors) {
    double factor = 0;
    int32_t order = 0;
    ASSERT_TRUE(UnitRelation(L"g", L"mm/s", factor, order));
    // 1 g is 9.81 m/s2 or 9810 mm/s2. The order 1 says that one integration still has to turn that
    // acceleration into a velocity, which the factor alone can't do.
    EXPECT_DOUBLE_EQ(factor, 9810.0);
    EXPECT_EQ(order, 1);
    // Blanks around a unit are ignored, and the micro sign below counts as the letter u.
    EXPECT_TRUE(UnitRelation(L" mV ", L"mV", factor, order));
    EXPECT_EQ(factor, 1.0);
    EXPECT_TRUE(UnitRelation(L"\u00B5m", L"um", factor, order));
    EXPECT_EQ(order, 0);
    EXPECT_FALSE(UnitRelation(L"mv", L"V", factor, order));  // case-sensitive

    struct Case {
        KpSensor sensor;
        std::wstring output;
        std::wstring error;
        // Compared only when `error` is empty, so the 0 in the error cases is a filler.
        double factor;
    };
    // From mV to V is a factor of 0.001, which is then divided by the sensitivity: 0.001 / 100 =
    // 0.00001.
    KpSensor plain;
    plain.sensitivity = 100.0;
    plain.unit = L"mV";
    KpSensor fromFile;
    // Each line holds frequency;amplitude;sensitivity. The lookup at 0 and 0 finds both rows
    // equally near in frequency at 100, so the smaller amplitude 1 decides and gives 10.1. The two
    // line endings differ on purpose: both forms must be read.
    fromFile.file = Write("sens.txt", "100;1;10.1\r\n100;5;10.3\n");
    KpSensor header;
    // There is no provision for a title line: a line that isn't three numbers is an error that
    // names its line, counted from 1.
    header.file = Write("header.txt", "freq;amp;sens\n100;1;10\n");
    KpSensor empty;
    empty.file = Write("empty.txt", "");
    KpSensor zero;
    zero.file = Write("zero.txt", "100;1;0\n");
    KpSensor zeroConfigured;
    zeroConfigured.sensitivity = 0.0;
    KpSensor blankLine;
    blankLine.file = Write("blank.txt", "100;1;10\n\n");
    KpSensor relation;
    relation.unit = L"mV";
    const Case cases[] = {
        {plain, L"V", L"", 0.001 / 100.0},
        {fromFile, L"mV", L"", 1.0 / 10.1},
        {header, L"mV", L"Error format sensitivities (line 1)", 0},
        {blankLine, L"mV", L"Error format sensitivities (line 2)", 0},
        {empty, L"mV", L"Error no sensitivities", 0},
        {zero, L"mV", L"Error sensitivity", 0},
        {zeroConfigured, L"mV", L"Error sensitivity", 0},
        {relation, L"m/s2", L"Error unit relation", 0},
    };
    for (const Case& c : cases) {
        // A new resolver for each case, so that no error or factor of an earlier case can show up
        // in a later one.
        SensitivityResolver resolver;
        resolver.Resolve(c.sensor, c.output, 0.0, 0.0);
        EXPECT_EQ(resolver.error, c.error)
            << std::string(c.sensor.file.begin(), c.sensor.file.end());
        if (c.error.empty()) {
            EXPECT_DOUBLE_EQ(resolver.factor, c.factor);
        }
    }

    KpSensor missing;
    missing.file = L"none.txt";
    SensitivityResolver resolver;
    resolver.Resolve(missing, L"mV", 0.0, 0.0);
    // Only the start of the message is fixed. What follows the newline is not compared, just
    // required to be there.
    EXPECT_EQ(resolver.error.rfind(L"Error open sensitivities\n", 0), 0u);
    EXPECT_GT(resolver.error.size(), std::wstring(L"Error open sensitivities\n").size());

    // Nearest frequency, then nearest amplitude (a tie keeps the smaller key).
    KpSensor grid;
    grid.file = Write("grid.txt", "10;1;1\n10;3;3\n200;1;21\n200;3;23\n");
    SensitivityResolver near;
    // 150 is 50 away from 200 and 140 from 10, so the rows at 200 are taken. Amplitude 2 lies
    // equally far from 1 and 3, the smaller wins, and the result is 21.
    near.Resolve(grid, L"mV", 150.0, 2.0);
    EXPECT_TRUE(near.error.empty());
    EXPECT_EQ(near.usedSensitivity, 21.0);
    EXPECT_TRUE(near.fromFile);
}

// A block of a sine (80 Hz unless given) sampled at 32768 Hz, from sample `first` on.
std::vector<double> sine_block(int64_t first, int32_t count, double freq_hz = 80.0) {
    // The phase comes from the absolute sample index, not from a running sum. Consecutive blocks
    // therefore join without a jump, and a sample has the same value whether it is made alone or
    // within a block, which the comparisons sample by sample rely on.
    std::vector<double> block(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        block[static_cast<std::size_t>(i)] =
            std::sin(2.0 * std::numbers::pi * freq_hz * static_cast<double>(first + i) / 32768.0);
    return block;
}

TEST(CalibProcessor, SettlesThenMeasuresValuesAndFrequencies) {
    KpProc proc;
    // Settling takes 8 blocks of 8192 and each measurement 4. A measurement of 32768 samples is
    // one second and holds exactly 80 periods of the 80 Hz sine, so its RMS is the same for each
    // such stretch of the signal.
    proc.settlingLen = 65536;
    proc.measLen = 32768;
    proc.measCnt = 3;
    proc.useSettlingHann = 1;
    CalibProcessor processor;
    const double factor = 2.5;
    processor.Setup(proc, KpFilters{}, 32768.0, factor, 0, 1.0, 1.0);
    constexpr int32_t kBlock = 8192;

    int64_t t = 0;
    for (int b = 0; b < 8; ++b, t += kBlock) {
        // Checked before each of the eight blocks: no value may be reported while the processor is
        // still settling.
        EXPECT_TRUE(processor.Results().series[0].empty());
        const std::vector<double> block = sine_block(t, kBlock);
        processor.ProcessBlock(block.data(), kBlock);
    }
    // The settling view holds the signal under the rising Hann half over all 65536 samples.
    const std::vector<double> view = processor.Results().series[2];
    // `view` is a copy on purpose: series[2] is reused for the samples of the measurements, as its
    // size of 32768 further down shows.
    ASSERT_EQ(view.size(), 65536u);
    for (std::size_t i :
         {std::size_t{0}, std::size_t{1000}, std::size_t{40000}, std::size_t{65535}}) {
        // The first half of a Hann window of 2 x 65536 points, which rises from exactly 0 at index
        // 0 to almost 1 at index 65535. The factor 2.5 is not part of the expected view, as that
        // shows the signal before scaling.
        const double hann =
            (1.0 - std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (2.0 * 65536 - 1))) /
            2.0;
        EXPECT_NEAR(view[i], hann * sine_block(static_cast<int64_t>(i), 1)[0], 1e-12);
    }

    // Three measurements take 3 x 32768 = 98304 samples, or 12 blocks. The 16 blocks fed here go
    // beyond that, and the series must still hold three entries.
    for (int b = 0; b < 16; ++b, t += kBlock) {
        const std::vector<double> block = sine_block(t, kBlock);
        processor.ProcessBlock(block.data(), kBlock);
    }
    const KpResults& r = processor.Results();
    ASSERT_EQ(r.series[0].size(), 3u);
    ASSERT_EQ(r.series[1].size(), 3u);
    // The last measurement's samples (the same whole blocks) give its value exactly.
    std::vector<double> last;
    for (int64_t s = t - 32768; s < t; ++s)
        last.push_back(factor * sine_block(s, 1)[0]);
    EXPECT_EQ(r.series[2].size(), 32768u);
    EXPECT_NEAR(r.series[0].back(), SeriesRms(last), 1e-12 * SeriesRms(last));
    // The RMS of a sine over whole periods is its amplitude divided by the square root of 2, here
    // 2.5 / 1.41421 = 1.76777.
    EXPECT_NEAR(r.series[0].back(), factor / std::sqrt(2.0), 1e-9);
    // 409.6 samples a period: the passages fall on whole samples, within one sample.
    for (double f : r.series[1])
        EXPECT_NEAR(f, 80.0, 80.0 * 1e-4);

    // The same figures from numpy: the Hann rise over the settling view and the RMS of each
    // measurement's whole blocks times the factor.
    std::string data;
    // Passes the doubles on as raw bytes, so no decimal text can round them on the way to numpy,
    // which reads them as little-endian 64-bit values.
    auto append = [&data](const std::vector<double>& v) {
        data.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(double));
    };
    // The order of the two appends is the file layout the script expects: 163840 signal samples
    // first, the rest is the view.
    append(sine_block(0, 65536 + 3 * 32768));
    append(view);
    const auto expected = test::run_python_on(R"(
import sys, numpy as np
d = np.fromfile(sys.argv[1], dtype='<f8')
x, view = d[:65536 + 3 * 32768], d[65536 + 3 * 32768:]
w = 65536
hann = (1 - np.cos(2 * np.pi * np.arange(w) / (2 * w - 1))) / 2
print(repr(float(np.max(np.abs(view - hann * x[:w])))))
for k in range(3):
    m = 2.5 * x[65536 + k * 32768:65536 + (k + 1) * 32768]
    print(repr(float(np.sqrt(np.mean(m * m)))))
)",
                                              data);
    if (expected) {
        std::istringstream lines(*expected);
        // Starts at 1.0 so that empty output from python, which leaves the variable alone, fails
        // the limit below.
        double viewError = 1.0;
        lines >> viewError;
        EXPECT_LT(viewError, 1e-12) << *expected;
        for (double value : r.series[0]) {
            double rms = 0.0;
            ASSERT_TRUE(lines >> rms) << *expected;
            EXPECT_NEAR(value, rms, 1e-12 * rms);
        }
    }

    // The set is complete: further blocks change nothing.
    const uint32_t stamp = r.timeStamp;
    const std::vector<double> more = sine_block(t, kBlock);
    processor.ProcessBlock(more.data(), kBlock);
    EXPECT_EQ(processor.Results().series[0].size(), 3u);
    EXPECT_EQ(processor.Results().timeStamp, stamp);
}

TEST(CalibProcessor, CountOneReplacesAndNoCrossingKeepsTheFrequency) {
    KpProc proc;
    proc.settlingLen = 8192;
    proc.measLen = 8192;
    // With a count of one the set never becomes complete: each new measurement replaces the
    // previous one, so the series stay at one entry. Settling and measuring take one block each
    // here, so after the first block each further block is one measurement.
    proc.measCnt = 1;
    CalibProcessor processor;
    processor.Setup(proc, KpFilters{}, 32768.0, 1.0, 0, 1.0, 1.0);
    const std::vector<double> settle = sine_block(0, 8192);
    processor.ProcessBlock(settle.data(), 8192);
    const std::vector<double> flat(8192, 0.0);
    processor.ProcessBlock(flat.data(), 8192);
    ASSERT_EQ(processor.Results().series[1].size(), 1u);
    // The block used for settling was an 80 Hz sine, yet the frequency is still 0: passages seen
    // while settling do not count.
    EXPECT_EQ(processor.Results().series[1][0], 0.0);  // no crossing yet
    EXPECT_EQ(processor.Results().series[0][0], 0.0);
    // 64 Hz: 512 samples a period, so whole periods give the frequency exactly.
    for (int b = 2; b < 6; ++b) {
        // Numbering starts at 2 because blocks 0 and 1 have been fed. A block of 8192 samples
        // holds 16 whole periods of 512.
        const std::vector<double> block = sine_block(b * 8192, 8192, 64.0);
        processor.ProcessBlock(block.data(), 8192);
    }
    ASSERT_EQ(processor.Results().series[1].size(), 1u);
    EXPECT_EQ(processor.Results().series[1][0], 64.0);
    processor.ProcessBlock(flat.data(), 8192);
    ASSERT_EQ(processor.Results().series[0].size(), 1u);
    // The value and the frequency behave differently on a silent block: the RMS is replaced by 0,
    // while a frequency that can't be determined keeps its last reading.
    EXPECT_EQ(processor.Results().series[0][0], 0.0);
    EXPECT_EQ(processor.Results().series[1][0], 64.0);  // kept from the sine
}

TEST(CalibProcessor, FirTableAndStage) {
    const std::span<const double> taps = calib_fir_taps();
    ASSERT_EQ(taps.size(), 87u);
    // Symmetric taps delay each frequency by the same 43 samples. Comparing exactly, without a
    // tolerance, catches a mistyped digit in one half of the table.
    for (std::size_t i = 0; i < taps.size(); ++i)
        EXPECT_EQ(taps[i], taps[taps.size() - 1 - i]) << i;
    const double middle[] = {0.06112236591354, 0.3115147511411, 0.4368083350639, 0.3115147511411,
                             0.06112236591354};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(taps[41 + i], middle[i]) << i;
    // The sum of the taps is the gain for a constant input, and the low tone below is expected to
    // pass with the same gain.
    EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0), 0.99931, 1e-6);

    // In the chain: a low tone passes with the table's gain, one above a quarter of the
    // rate is gone.
    KpFilters filters;
    filters.useFir = true;
    for (const auto& [freq, gain] : {std::pair{1000.0, 0.99931}, std::pair{10000.0, 0.0}}) {
        // A new chain for each tone, as the filter keeps past samples between calls and the first
        // tone would leak into the second.
        CalibFilterChain chain;
        chain.Configure(filters, 0, 32768.0, 1.0, 1.0);
        ASSERT_TRUE(chain.HasFir());
        std::vector<double> x = sine_block(0, 32768, freq);
        chain.Apply(x.data(), 32768);
        // Leaves out the first 1024 samples, far more than the 87 taps need to fill. What remains
        // is not a whole number of periods, which the tolerance of 1e-3 allows for.
        const std::span<const double> settled(x.data() + 1024, x.size() - 1024);
        EXPECT_NEAR(SeriesRms(settled), gain / std::sqrt(2.0), 1e-3) << freq;
    }
}

TEST(CalibProcessor, ChainBuildsTheStagesThatAreSwitchedOn) {
    KpFilters filters;
    filters.useDcCanceler = true;
    filters.useEnvelope = true;
    CalibFilterChain chain;
    chain.Configure(filters, 0, 32768.0, 1.0, 1.0);
    EXPECT_TRUE(chain.HasDcCanceler());
    EXPECT_TRUE(chain.HasEnvelope());
    EXPECT_FALSE(chain.HasLowPass());
    // A DC level is removed, then the envelope follows what is left (nothing positive).
    std::vector<double> dc(327680, 5.0);  // ten seconds against the 0.1 Hz corner
    chain.Apply(dc.data(), 327680);
    EXPECT_LT(std::abs(dc.back()), 0.1);
    filters.useDcCanceler = false;
    // Configuring the same chain again rebuilds it from the settings: a stage that is no longer
    // switched on disappears instead of staying from the first call.
    chain.Configure(filters, 0, 32768.0, 1.0, 1.0);
    EXPECT_FALSE(chain.HasDcCanceler());
}

}  // namespace

namespace {

// Acceleration in g measured as velocity in mm/s: the single integrating high-pass (at
// 1 Hz, since none is configured) and the factor 9810 turn a 100 Hz sine of 1 g RMS into
// 9.81 / (2 pi 100) m/s = 15.61 mm/s.
TEST(CalibProcessor, IntegratesAccelerationIntoVelocity) {
    test::TempDir dir;
    // The committed coefficient files, as beside a program in "data".
    init_app_paths(dir.Wide("work"),
                   test::wide(std::filesystem::path(R6600_SOURCE_DIR) / "data" / "program"));
    KpSensor sensor;
    sensor.unit = L"g";
    SensitivityResolver resolver;
    resolver.Resolve(sensor, L"mm/s", 0.0, 0.0);
    ASSERT_TRUE(resolver.error.empty());
    // The order has to reach Setup along with the factor. The factor 9810 alone would give mm/s2,
    // and the integration divides that by 2 pi 100 to give 15.61.
    EXPECT_EQ(resolver.order, 1);

    KpProc proc;
    proc.settlingLen = 65536;
    proc.measLen = 32768;
    proc.measCnt = 1;
    CalibProcessor processor;
    processor.Setup(proc, KpFilters{}, 32768.0, resolver.factor, resolver.order, 1.0, 1.0);
    // No high-pass is switched on in the filters passed to Setup; the order of 1 alone brings in
    // the stage that integrates.
    ASSERT_TRUE(processor.Chain().HasHighPass());
    for (int64_t t = 0; t < 65536 + 32768; t += 8192) {
        std::vector<double> block = sine_block(t, 8192, 100.0);
        for (double& x : block)
            x *= std::sqrt(2.0);
        // The factor above turns an amplitude of 1 into an RMS of 1, since the processor reports
        // RMS values. Twelve blocks go in: eight to settle and four for the one measurement.
        processor.ProcessBlock(block.data(), 8192);
    }
    ASSERT_EQ(processor.Results().series[0].size(), 1u);
    EXPECT_NEAR(processor.Results().series[0][0], 15.61, 0.01 * 15.61);
    // Integrating shifts the phase and scales the amplitude but leaves the frequency alone. A
    // passage that is off by one sample in the roughly 32000 between the first and the last
    // changes the result by about 3e-5, within the limit of 1e-4.
    EXPECT_NEAR(processor.Results().series[1][0], 100.0, 100.0 * 1e-4);
}

}  // namespace
