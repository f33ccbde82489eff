// The read-outs of a finished spectrum: range checks, band powers, harmonics, percentile,
// the peak near a marker, marker pairs and the noise level.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/definitions.h"
#include "dsp/band_evaluator.h"
#include "dsp/proc_noise_level.h"

namespace {

const double kMissing = r6600::invalid_double();

// Lines with their sample window: all visible unless narrowed.
struct Spectrum {
    explicit Spectrum(int32_t count, double step = 1.0, double offset = 0.0)
        : values(static_cast<size_t>(count), 0.0) {
        window.count = count;
        window.first = 0;
        window.last = count - 1;
        window.step = step;
        window.offset = offset;
    }
    std::vector<double> values;
    r6600::SampleWindow window;
};

// The text of the out_of_range the call throws, "" when it throws nothing.
template <typename F>
std::string range_error(F&& call) {
    try {
        call();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "";
}

TEST(BandEvaluator, CheckRangeClampsThenReportsWhatIsLeft) {
    Spectrum s(101);
    const BandEvaluator e(s.values.data(), &s.window, 1.0);
    struct Case {
        int32_t lo, hi;
        const char* error;
        int32_t lo_after, hi_after;
    };
    const Case cases[] = {
        {5, 3, "Signal: lower index is greater than upper", 3, 3},
        {-5, 200, "", 0, 100},
        {200, 300, "Signal: index is greater than max", 100, 100},
        {-10, -5, "Signal: index is less than min", 0, 0},
        {10, 20, "", 10, 20},
    };
    for (const Case& c : cases) {
        int32_t lo = c.lo, hi = c.hi;
        EXPECT_EQ(range_error([&] { e.CheckRange(lo, hi); }), c.error) << c.lo << " " << c.hi;
        EXPECT_EQ(lo, c.lo_after) << c.lo << " " << c.hi;
        EXPECT_EQ(hi, c.hi_after) << c.lo << " " << c.hi;
    }
    s.window.count = 0;
    int32_t lo = 1, hi = 2;
    EXPECT_EQ(range_error([&] { e.CheckRange(lo, hi); }), "Signal: zero length");
    EXPECT_EQ(range_error([&] { e.ValueAt(1.0); }), "Signal: zero length");
}

TEST(BandEvaluator, ValueAtRoundsHalvesAwayFromZeroInsideTheWindow) {
    Spectrum s(20, 0.5, 1.0);
    for (size_t i = 0; i < s.values.size(); ++i)
        s.values[i] = static_cast<double>(i);
    s.window.first = 2;
    s.window.last = 8;
    const BandEvaluator e(s.values.data(), &s.window, 1.0);
    EXPECT_EQ(e.ValueAt(2.25), 3.0);  // index 2.5 -> 3
    EXPECT_EQ(e.ValueAt(2.2), 2.0);
    EXPECT_EQ(e.ValueAt(5.0), 8.0);
    EXPECT_EQ(range_error([&] { e.ValueAt(1.7); }), "Signal: index is less than min");
    EXPECT_EQ(range_error([&] { e.ValueAt(5.3); }), "Signal: index is greater than max");
    EXPECT_EQ(e.IndexOf(0.75), -1);  // -0.5 -> -1
}

TEST(BandEvaluator, PowersDivideByTheNoiseBandwidth) {
    Spectrum s(10);
    s.values = {3, 4, 1, 2, 0, 0, 0, 0, 0, 5};
    s.window.last = 8;  // the 5 is not visible
    const BandEvaluator e(s.values.data(), &s.window, 1.5);
    EXPECT_DOUBLE_EQ(e.PowerInRange(1, 2), 17 / 1.5);
    // At the first index the three-line band is clamped to two lines, without an error.
    EXPECT_DOUBLE_EQ(e.PowerAround(0.0, 1), 25 / 1.5);
    EXPECT_DOUBLE_EQ(e.TotalPower(), 30 / 1.5);
    EXPECT_DOUBLE_EQ(e.TotalRms(), std::sqrt(30 / 1.5));
    EXPECT_EQ(range_error([&] { e.PowerAround(12.0, 1); }), "Signal: index is greater than max");
    EXPECT_EQ(e.PowerAroundOrZero(12.0, 1), 0.0);
    EXPECT_EQ(e.Max(), 5.0);  // of every line, not only the visible ones
    s.window.count = 0;
    EXPECT_EQ(e.TotalPower(), 0.0);
}

// Lines of 3, 2, 1, 1 at 10, 20, 30, 40 Hz and 0.5 at 90 Hz.
Spectrum harmonic_spectrum() {
    Spectrum s(101);
    s.values[10] = 3;
    s.values[20] = 2;
    s.values[30] = 1;
    s.values[40] = 1;
    s.values[90] = 0.5;
    return s;
}

TEST(BandEvaluator, HarmonicsSumUpToTheFirstOutsideTheWindow) {
    Spectrum s = harmonic_spectrum();
    const BandEvaluator e(s.values.data(), &s.window, 1.0);
    double out[7];
    e.Harmonics(10.0, out, 10);  // harmonics 4 .. 9
    const double s_power = 4 + 1 + 1 + 0.25;
    const double expected[7] = {std::sqrt(15.25),   3, 2, 1, std::sqrt(s_power + 9),
                                std::sqrt(s_power), 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-12) << i;

    // Visible up to 35 Hz: the 4th harmonic is outside and ends the sum.
    s.window.last = 35;
    e.Harmonics(10.0, out, 10);
    EXPECT_NEAR(out[5], std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(out[6], 0.0, 1e-12);
    EXPECT_NEAR(e.HarmonicDistortion(10.0, 15), std::sqrt(5.0) / 3, 1e-12);
    s.window.last = 100;
    EXPECT_NEAR(e.HarmonicDistortion(10.0, 15), std::sqrt(6.25) / 3, 1e-12);
    EXPECT_NEAR(e.HarmonicDistortion(10.0, 2), 2.0 / 3, 1e-12);

    // Nothing at the fundamental: no ratio.
    EXPECT_EQ(e.HarmonicDistortion(50.0, 5), kMissing);
    // Overlapping bands count lines twice: the remainder goes below 0 and is missing.
    Spectrum flat(10);
    std::fill(flat.values.begin(), flat.values.end(), 1.0);
    const BandEvaluator f(flat.values.data(), &flat.window, 1.0);
    f.Harmonics(1.0, out, 10);
    EXPECT_EQ(out[6], kMissing);
    EXPECT_FALSE(std::isnan(out[6]));
}

TEST(BandEvaluator, DropsBelowWalksFromLowUpToHigh) {
    Spectrum s(6);
    s.values = {10, 8, 4, 6, 1, 1};
    const BandEvaluator e(s.values.data(), &s.window, 1.0);
    EXPECT_TRUE(e.DropsBelow(0, 3, 2.0));  // 10 / 4
    EXPECT_FALSE(e.DropsBelow(0, 3, 3.0));
    EXPECT_FALSE(e.DropsBelow(0, 2, 2.0));  // the line at hi is not looked at
    EXPECT_FALSE(e.DropsBelow(2, 2, 0.1));
    EXPECT_FALSE(e.DropsBelow(9, 12, 0.1));      // a range error
    EXPECT_TRUE(e.DropsBelowAt(0.0, 4.6, 9.0));  // 10 / 1 at line 4
}

TEST(BandEvaluator, PercentileSelectsOnACopy) {
    Spectrum s(12);
    s.values = {9, 7, 5, 3, 1, 0, 2, 4, 6, 8, 10, 11};
    const std::vector<double> before = s.values;
    const BandEvaluator e(s.values.data(), &s.window, 1.0);
    // Lines 0 .. 9 hold 0 .. 9: rank min(9, 10 x 3 / 4 = 7).
    EXPECT_EQ(e.Percentile(3, 4, 0.0, 9.0), 7.0);
    EXPECT_EQ(e.Percentile(1, 1, 0.0, 9.0), 9.0);  // rank limited to m - 1
    EXPECT_EQ(e.Percentile(0, 4, 2.0, 4.0), 1.0);
    EXPECT_EQ(s.values, before);
    EXPECT_EQ(range_error([&] { e.Percentile(3, 4, 20.0, 30.0); }),
              "Signal: index is greater than max");
}

// A 1 : 2 : 1 peak at line 40 and a two-line plateau at 60 and 61 (x step 0.5 Hz).
TEST(BandEvaluator, PeakFrequencyNearAMarker) {
    Spectrum s(100, 0.5);
    s.values[39] = 1;
    s.values[40] = 2;
    s.values[41] = 1;
    s.values[59] = 0.5;
    s.values[60] = 1;
    s.values[61] = 1;
    s.values[62] = 0.5;
    const BandEvaluator e(s.values.data(), &s.window, 1.0);
    EXPECT_DOUBLE_EQ(e.PeakFrequencyNear(19.0, 2.0, 3), 20.0);
    EXPECT_DOUBLE_EQ(e.PeakFrequencyNear(30.0, 1.0, 3), 30.25);
    const r6600::Mark marker = r6600::make_mark(29.0, 2.0, 0, L"", 0);
    EXPECT_DOUBLE_EQ(e.PeakFrequencyNear(marker, 3), 30.25);
    try {
        e.PeakFrequencyNear(40.0, 1.0, 3);
        ADD_FAILURE() << "no peak there";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "not a peak");
    }
    // On the buffer's own x axis: the same lines starting at 100 Hz.
    s.window.offset = 100.0;
    EXPECT_DOUBLE_EQ(e.PeakFrequencyNear(119.0, 2.0, 3), 120.0);
}

TEST(BandEvaluator, MirrorPairMovesTheMarkerOnTheLowerLine) {
    Spectrum s(100);
    s.values[45] = 5;
    s.values[56] = 2;
    const BandEvaluator e(s.values.data(), &s.window, 1.0);
    std::vector<r6600::Mark> marks(3);
    const auto place = [&](int i, double found, double nominal) {
        marks[i].x = found;
        marks[i].xInitial = nominal;
    };
    // Nominals 44 and 56 around 50: the line at 45 is larger, so the upper marker moves to
    // 2 x 50 - 45 = 55. The order of the pair does not matter.
    place(0, 56, 56);
    place(1, 45, 44);
    e.MirrorPairs(marks, {{0, 1}, {1, 7}, {-1, 0}});
    EXPECT_EQ(marks[0].x, 55.0);
    EXPECT_EQ(marks[1].x, 45.0);
    // The lower line's marker moves when the upper line is larger.
    s.values[45] = 1;
    place(0, 56, 56);
    e.MirrorPair(marks[0], marks[1]);
    EXPECT_EQ(marks[1].x, 44.0);
    // A marker outside the spectrum leaves both.
    place(0, 150, 56);
    place(1, 45, 44);
    e.MirrorPair(marks[1], marks[0]);
    EXPECT_EQ(marks[0].x, 150.0);
    EXPECT_EQ(marks[1].x, 45.0);
}

TEST(ProcNoiseLevel, LevelsBelowTheHighestLine) {
    // 75 lines of 0.5, 24 of 1 and one of 10: the 75th percentile is 1, a tenth of the
    // highest line.
    Spectrum s(100);
    for (int i = 0; i < 100; ++i)
        s.values[i] = i < 75 ? 0.5 : 1.0;
    s.values[99] = 10.0;
    const BandEvaluator e(s.values.data(), &s.window, 1.5);
    std::vector<r6600::LevelLine> lines{{7.0, 9}};
    SignalAnalysis::ProcNoiseLevel noise(&e, &lines, 15.0, 30.0, 0.0, 99.0);
    noise.Run();
    EXPECT_EQ(noise.Noise(), 1.0);
    ASSERT_EQ(lines.size(), 3u);
    const double expected[3] = {-20.0, -5.0, 10.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lines[i].level, expected[i], 1e-12) << i;
        EXPECT_EQ(lines[i].kind, i);
    }

    // No noise floor: the levels are missing, never NaN or infinity.
    std::fill(s.values.begin(), s.values.end(), 0.0);
    noise.Run();
    EXPECT_EQ(noise.Noise(), 0.0);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines)
        EXPECT_EQ(line.level, kMissing);

    // A band outside the spectrum: noise 0 and nothing listed.
    SignalAnalysis::ProcNoiseLevel outside(&e, &lines, 15.0, 30.0, 200.0, 300.0);
    outside.Run();
    EXPECT_EQ(outside.Noise(), 0.0);
    EXPECT_TRUE(lines.empty());
    SignalAnalysis::ProcNoiseLevel no_output(&e, nullptr, 15.0, 30.0, 0.0, 99.0);
    no_output.Run();
}

}  // namespace
