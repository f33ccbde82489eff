/*
 * Feeds short spectra with hand-computed results to four kinds of averager and checks both the
 * values handed back and the state kept between calls. Each averager is set up with Init, which
 * takes the number of spectra to average and the number of lines, and then receives one spectrum
 * after another. AvgSpec and SpectrumAverager write the running result over the caller's input, so
 * the tests pass copies. PhaseAverager writes phases to a separate array. VectorAverager takes
 * single lines and has to be told with NextAverage when a spectrum is finished.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dsp/avg_spec.h"
#include "dsp/phase_averager.h"
#include "dsp/spectrum_averager.h"
#include "dsp/vector_averager.h"

namespace {

using SignalAnalysis::AvgSpec;
using Spectrum = std::vector<double>;

// VectorAverager uses this value for a line without a valid result. The PhaseAverager tests also
// fill outputs with it beforehand, so that a phase that was never written shows up.
constexpr double kMissing = DBL_MAX;

// --- AvgSpec ------------------------------------------------------------------------

struct AvgSpecCase {
    std::string name;
    int32_t type;  // averaging type code; -1 for the min/max/average kind
    uint32_t n;
    bool keep_single;
    // Inputs, outputs and counts run in parallel: entry k holds the result and the count right
    // after spectrum k was added.
    std::vector<Spectrum> inputs;
    std::vector<Spectrum> outputs;
    std::vector<uint32_t> counts;
    Spectrum minimum;  // after the last input ({} = empty)
    Spectrum maximum;
};

// The code -1 belongs to these tests: the min/max/average kind is built directly, and the other
// codes go through the factory.
std::unique_ptr<AvgSpec> make_averager(int32_t type) {
    if (type < 0)
        return std::make_unique<SignalAnalysis::AvgSpecMinMaxAvg>();
    return SignalAnalysis::create_avg_spec(type);
}

TEST(AvgSpec, EachKindAveragesAsItsLawSays) {
    // Linear averaging does not stop at its target: with N = 4 the fifth spectrum gives (4 + 8 + 0
    // + 4 + 14) / 5 = 6 and a count of 5. Exponential averaging with N = 2 moves half of the way
    // to each new value once two spectra are in: 1, 2, 2.5, 2.75 towards 3. With N = 1 each
    // spectrum replaces the last and the count stays at 1, unless keep_single is set.
    const std::vector<AvgSpecCase> cases = {
        {"single passes unchanged",
         0,
         1,
         false,
         {{1, 2, 3}, {5, 0, -1}, {7, 7, 7}},
         {{1, 2, 3}, {5, 0, -1}, {7, 7, 7}},
         {1, 1, 1},
         {},
         {}},
        {"single with keep_single averages",
         0,
         1,
         true,
         {{1, 2, 3}, {3, 4, 5}},
         {{1, 2, 3}, {2, 3, 4}},
         {1, 2},
         {},
         {}},
        {"linear mean of four, then of five",
         0,
         4,
         false,
         {{4, 0, 1}, {8, 4, 1}, {0, 8, 1}, {4, 4, 1}, {14, 4, 6}},
         {{4, 0, 1}, {6, 2, 1}, {4, 4, 1}, {4, 4, 1}, {6, 4, 2}},
         {1, 2, 3, 4, 5},
         {},
         {}},
        {"exponential N = 2 approaches 3",
         2,
         2,
         false,
         {{1, 1}, {3, 3}, {3, 3}, {3, 3}},
         {{1, 1}, {2, 2}, {2.5, 2.5}, {2.75, 2.75}},
         {1, 2, 3, 4},
         {},
         {}},
        {"peak hold never decreases, minimum includes the first",
         1,
         3,
         false,
         {{1, 5, 4}, {3, 2, 4}, {2, 7, 6}},
         {{1, 5, 4}, {3, 5, 4}, {3, 7, 6}},
         {1, 2, 3},
         {1, 2, 4},
         {}},
        {"min/max/average",
         -1,
         3,
         false,
         {{2, 6}, {4, 0}, {0, 3}},
         {{2, 6}, {3, 3}, {2, 3}},
         {1, 2, 3},
         {0, 0},
         {4, 6}},
        {"unknown code is linear", 7, 2, false, {{2, 4}, {4, 8}}, {{2, 4}, {3, 6}}, {1, 2}, {}, {}},
    };
    for (const AvgSpecCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto avg = make_averager(c.type);
        avg->keep_single = c.keep_single;
        avg->Init(c.n, static_cast<int32_t>(c.inputs[0].size()));
        EXPECT_EQ(avg->target, c.n);
        for (std::size_t k = 0; k < c.inputs.size(); ++k) {
            // Add overwrites its argument with the average, so the table's input is copied first.
            Spectrum x = c.inputs[k];
            avg->Add(x.data(), static_cast<int32_t>(x.size()));
            EXPECT_EQ(x, c.outputs[k]) << "spectrum " << k;
            EXPECT_EQ(avg->count, c.counts[k]) << "spectrum " << k;
        }
        EXPECT_EQ(avg->minimum, c.minimum);
        EXPECT_EQ(avg->maximum, c.maximum);
    }
}

// The first reading holds 9 and 1. If Reset kept them, the second reading would report a minimum
// of 1 and a maximum of 9.
TEST(AvgSpec, ResetStartsANewReadingWithoutTheOldExtremes) {
    SignalAnalysis::AvgSpecMinMaxAvg avg;
    avg.Init(4, 2);
    for (Spectrum x : {Spectrum{9, 9}, Spectrum{1, 1}})
        avg.Add(x.data(), 2);
    avg.Reset();
    EXPECT_EQ(avg.count, 0u);
    EXPECT_TRUE(avg.minimum.empty());
    EXPECT_TRUE(avg.maximum.empty());
    // The sums are zeroed but keep their length, while the extremes become empty, because zeros
    // there would count as measured values.
    EXPECT_EQ(avg.average, (Spectrum{0, 0}));

    Spectrum a{5, 6};
    Spectrum b{7, 2};
    avg.Add(a.data(), 2);
    avg.Add(b.data(), 2);
    EXPECT_EQ(b, (Spectrum{6, 4}));
    EXPECT_EQ(avg.minimum, (Spectrum{5, 2}));
    EXPECT_EQ(avg.maximum, (Spectrum{7, 6}));
}

TEST(AvgSpec, SpectrumOfAnotherLengthIsCutOrLeavesTheRestAlone) {
    SignalAnalysis::AvgSpecLinear avg;
    avg.Init(4, 3);
    // Longer than the averager: only its three lines are averaged and written.
    Spectrum first{2, 2, 2, 99};
    avg.Add(first.data(), 4);
    Spectrum second{4, 4, 4, 99};
    avg.Add(second.data(), 4);
    EXPECT_EQ(second, (Spectrum{3, 3, 3, 99}));
    // Shorter: the third stored line keeps its sum from before.
    Spectrum third{6};
    avg.Add(third.data(), 1);
    EXPECT_EQ(third, (Spectrum{4}));
    EXPECT_EQ(avg.average, (Spectrum{12, 6, 6}));

    // A peak-hold minimum past a shorter spectrum is set to 0.
    SignalAnalysis::AvgSpecPeak peak;
    peak.Init(4, 3);
    for (Spectrum x : {Spectrum{5, 5, 5}, Spectrum{4, 4, 4}, Spectrum{3, 3}})
        peak.Add(x.data(), static_cast<int32_t>(x.size()));
    EXPECT_EQ(peak.minimum, (Spectrum{3, 3, 0}));
}

// --- SpectrumAverager ---------------------------------------------------------------

struct SpectrumAveragerCase {
    std::string name;
    int32_t n;
    int32_t mode;
    bool exponential_allowed;
    bool mean;  // AddMean instead of Add
    // These are successive values of a single line, one for each call, and not the lines of one
    // spectrum.
    Spectrum inputs;
    Spectrum outputs;
};

// Spectra taken in parts (out of order, a longer spectrum cut to the averager's length)
// give the whole spectra's averages and extremes, for every kind.
TEST(AvgSpec, SpectraInPartsAverageAsWholeOnes) {
    for (const int32_t type : {0, 1, 2, -1}) {
        SCOPED_TRACE(type);
        auto whole = make_averager(type);
        auto parts = make_averager(type);
        for (AvgSpec* a : {whole.get(), parts.get()}) {
            // The min/max/average kind runs with keep_single set, so that flag is covered on the
            // path in parts as well.
            a->keep_single = type == -1;
            a->Init(3, 10);
        }
        // Five spectra against a target of three also compare the two paths beyond the target.
        for (int32_t k = 0; k < 5; ++k) {
            Spectrum x(12), y;
            for (int32_t i = 0; i < 12; ++i)
                x[static_cast<std::size_t>(i)] = std::sin(0.7 * i + 1.3 * k) + 0.1 * i;
            // Both paths write into their buffers, so each needs its own copy of the raw spectrum.
            y = x;
            whole->Add(x.data(), 12);
            // The return value is the number of lines that will be used: 12 are offered and 10
            // fit.
            ASSERT_EQ(parts->BeginSpectrum(12), 10);
            parts->AddLines(y.data() + 7, 7, 5);  // cut at the averager's 10 lines
            parts->AddLines(y.data(), 0, 3);
            parts->AddLines(y.data() + 3, 3, 4);
            parts->EndSpectrum();
            EXPECT_EQ(x, y) << k;
            EXPECT_EQ(whole->count, parts->count);
            EXPECT_EQ(whole->average, parts->average);
            EXPECT_EQ(whole->minimum, parts->minimum);
            EXPECT_EQ(whole->maximum, parts->maximum);
        }
    }
}

TEST(SpectrumAverager, ModesAverageInBlocksOrSaturate) {
    // Once saturated at N = 2, the old mean square and the new square each get half the weight:
    // sqrt(12.5 / 2 + 25 / 2), about 4.33.
    const double third = std::sqrt(12.5 / 2 + 25.0 / 2);
    // Add averages squares, so 3 and 4 give sqrt((9 + 16) / 2) = sqrt(12.5), while AddMean
    // averages the values themselves. In the linear and peak modes the value after a full block
    // starts a new one: with N = 2 the 5 comes back unchanged. AddMean restarts in mode 2 as well,
    // even where exponential averaging is allowed.
    const std::vector<SpectrumAveragerCase> cases = {
        {"rms restarts after N",
         2,
         0,
         false,
         false,
         {3, 4, 5, 12},
         {3, std::sqrt(12.5), 5, std::sqrt(84.5)}},
        {"exponential saturates at N", 2, 2, true, false, {3, 4, 5}, {3, std::sqrt(12.5), third}},
        {"exponential not allowed is linear",
         2,
         2,
         false,
         false,
         {3, 4, 5},
         {3, std::sqrt(12.5), 5}},
        {"peak hold in blocks of N", 3, 1, false, false, {3, 1, 4, 2}, {3, 3, 4, 2}},
        {"N = 1 changes nothing", 1, 0, false, false, {3, 4, 5}, {3, 4, 5}},
        {"N below 1 is 1", -4, 0, false, false, {3, 4}, {3, 4}},
        {"mean restarts after N", 3, 0, false, true, {1, 2, 6, 10, 20}, {1, 1.5, 3, 10, 15}},
        {"mean in mode 2 restarts too", 2, 2, true, true, {1, 3, 7}, {1, 2, 7}},
        {"mean peak hold", 2, 1, false, true, {5, 2, 1}, {5, 5, 1}},
    };
    for (const SpectrumAveragerCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpectrumAverager avg;
        avg.Init(1, c.n, c.mode, c.exponential_allowed);
        for (std::size_t k = 0; k < c.inputs.size(); ++k) {
            double v = c.inputs[k];
            if (c.mean)
                avg.AddMean(&v);
            else
                avg.Add(&v);
            EXPECT_DOUBLE_EQ(v, c.outputs[k]) << "value " << k;
        }
    }
}

TEST(SpectrumAverager, CountsAndCompletion) {
    SpectrumAverager avg;
    // False means that spectra still have to be collected. With the mode left out, the averager
    // works as a linear RMS one, as the results below show.
    EXPECT_FALSE(avg.InitFrom(3, 2u, std::nullopt, false));
    EXPECT_EQ(avg.count, 0u);
    EXPECT_EQ(avg.accumulator.size(), 3u);
    Spectrum x{3, 0, 1};
    Spectrum y{4, 2, 1};
    avg.Add(x.data());
    EXPECT_FALSE(avg.IsComplete());
    avg.Add(y.data());
    EXPECT_TRUE(avg.IsComplete());
    EXPECT_DOUBLE_EQ(y[0], std::sqrt(12.5));
    EXPECT_DOUBLE_EQ(y[1], std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(y[2], 1.0);
    avg.Reset();
    EXPECT_EQ(avg.count, 0u);

    // Without the definition's settings: no averaging, nothing allocated.
    EXPECT_TRUE(avg.InitFrom(3, std::nullopt, std::nullopt, true));
    // A count of 1 with no accumulator stands for a reading that is finished from the start.
    EXPECT_EQ(avg.count, 1u);
    EXPECT_TRUE(avg.accumulator.empty());
    EXPECT_TRUE(avg.IsComplete());

    // Exponential averaging never completes.
    avg.Init(1, 2, 2, true);
    double v = 1;
    for (int i = 0; i < 5; ++i)
        avg.Add(&v);
    // The count saturates at N, so reaching N does not mean completion in this mode; callers have
    // to ask IsComplete.
    EXPECT_EQ(avg.count, 2u);
    EXPECT_FALSE(avg.IsComplete());
}

// --- PhaseAverager ------------------------------------------------------------------

TEST(PhaseAverager, PhaseOfTheSumsRestartsAfterN) {
    // Takes the imaginary part first, in the order of atan2, and converts radians to degrees.
    auto degrees = [](double im, double re) { return std::atan2(im, re) * 57.29577951308232; };
    struct Case {
        std::string name;
        bool restart;
        Spectrum expected;  // phase of line 0 after each block
    } cases[] = {
        // The fourth block starts new sums: (-1, 0), then (-2, 1).
        {"restart", true, {0, 45, degrees(2, 1), 180, degrees(1, -2)}},
        // The sums go on: (0, 2), then (-1, 3).
        {"no restart", false, {0, 45, degrees(2, 1), 90, degrees(3, -1)}},
    };
    // The sums over the first three blocks are (1, 0), (1, 1) and (1, 2), hence 0, 45 and about
    // 63.4 degrees. The two cases part only at the fourth block, as N is 3.
    const Spectrum re{1, 0, 0, -1, -1};
    const Spectrum im{0, 1, 1, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhaseAverager avg;
        avg.restart_after_target = c.restart;
        avg.Init(3, 1);
        for (std::size_t k = 0; k < re.size(); ++k) {
            double phase = kMissing;
            avg.AddSplit(&re[k], &im[k], &phase, 1);
            EXPECT_NEAR(phase, c.expected[k], 1e-12) << "block " << k;
        }
    }
}

TEST(PhaseAverager, SingleBlocksGiveTheirOwnPhaseUnwrapped) {
    // Interleaved (re, im) of four lines; the last has an imaginary part of -0.0.
    const Spectrum z{1, 1, 0, -2, 0, 0, -1, -0.0};
    PhaseAverager avg;
    avg.Init(1, 4);
    // With N = 1 there is nothing to sum, so no sums are allocated and each phase comes straight
    // from its block.
    EXPECT_TRUE(avg.re_sum.empty());
    Spectrum phase(4, kMissing);
    // The line count passed here is far larger than the output array, so the call has to stop at
    // the four lines given to Init.
    avg.AddComplex(z.data(), phase.data(), 0x7FFFFFFF);
    EXPECT_DOUBLE_EQ(phase[0], 45.0);
    EXPECT_DOUBLE_EQ(phase[1], -90.0);
    EXPECT_EQ(phase[2], 0.0);  // atan2(0, 0)
    // The sign of the zero matters: atan2(-0.0, -1) is -180 degrees, and this class keeps it,
    // whereas VectorAverager turns it into 180.
    EXPECT_EQ(phase[3], -180.0);

    // always_accumulate sums even for N = 1 (without a restart after N, as the processors
    // with a set duration use it); the split form gives the same as the interleaved one.
    PhaseAverager split;
    PhaseAverager interleaved;
    for (PhaseAverager* avg : {&split, &interleaved}) {
        avg->always_accumulate = true;
        avg->restart_after_target = false;
    }
    split.Init(1, 4);
    interleaved.Init(1, 4);
    const Spectrum re{1, 0, 0, -1};
    const Spectrum im{1, -2, 0, -0.0};
    Spectrum a(4);
    Spectrum b(4);
    for (int k = 0; k < 2; ++k) {
        split.AddSplit(re.data(), im.data(), a.data(), 4);
        interleaved.AddComplex(z.data(), b.data(), 4);
    }
    // Two equal blocks double each real part, so summing went on past N = 1.
    EXPECT_EQ(split.re_sum, (Spectrum{2, 0, 0, -2}));
    EXPECT_EQ(a, b);
    EXPECT_EQ(split.count, 2u);
}

TEST(PhaseAverager, ShortBlockLeavesTheOtherLinesAlone) {
    PhaseAverager avg;
    avg.Init(1, 3);
    const Spectrum re{0, 0, 0};
    const Spectrum im{1, 1, 1};
    Spectrum phase{7, 7, 7};
    // Two lines only: the third keeps what it held, however often this is called.
    avg.AddSplit(re.data(), im.data(), phase.data(), 2);
    // The second call would show a sum or a fill value leaking into the third line.
    avg.AddSplit(re.data(), im.data(), phase.data(), 2);
    EXPECT_EQ(phase, (Spectrum{90, 90, 7}));
}

TEST(PhaseAverager, TwoSidedSpectrumFillsBothSidesOfTheCentre) {
    // Upper phases 0, 90, 180; lower (ascending) -90, 45, 90.
    const Spectrum up_re{1, 0, -1};
    const Spectrum up_im{0, 1, 0};
    const Spectrum low_re{0, 1, 0};
    const Spectrum low_im{-1, 1, 1};
    struct Case {
        std::string name;
        int32_t n;  // 2 sums, 1 gives direct phases
        // The centre line is j, and up to m lines are filled on each side of it.
        int32_t j;
        int32_t m;
        Spectrum phase;
        Spectrum re_sum;
    } cases[] = {
        {"direct phases around line 3", 1, 3, 3, {-90, 45, 90, 7, 0, 90, 180}, {}},
        // Line 0 takes the lower value next to the centre; lines 2, 3 the first upper ones.
        {"sides cut at the ends keep the lines next to the centre",
         2,
         1,
         3,
         {90, 0, 0, 90},
         {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhaseAverager avg;
        avg.Init(c.n, static_cast<int32_t>(c.phase.size()));
        Spectrum phase(c.phase.size(), 7.0);
        avg.AddTwoSided(up_re.data(), up_im.data(), low_re.data(), low_im.data(), phase.data(), c.j,
                        c.m);
        EXPECT_EQ(phase, c.phase);
        EXPECT_EQ(avg.re_sum, c.re_sum);
    }
}

// --- VectorAverager -----------------------------------------------------------------

struct LineOut {
    double magnitude = 0;
    double phase = 0;
};

// Adds one spectrum (re, im per line) and moves on to the next.
std::vector<LineOut> add_spectrum(VectorAverager& avg,
                                  const std::vector<std::pair<double, double>>& lines) {
    std::vector<LineOut> out(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        avg.AddLine(static_cast<int32_t>(i), lines[i].first, lines[i].second, out[i].magnitude,
                    out[i].phase);
    // Called once after the last line, as all lines of a spectrum belong to the same step of the
    // average.
    avg.NextAverage();
    return out;
}

// Gives the (re, im) pair that AddLine expects, so a test can state a line by magnitude and phase.
std::pair<double, double> polar(double magnitude, double degrees) {
    const double r = degrees / 57.29577951308232;
    return {magnitude * std::cos(r), magnitude * std::sin(r)};
}

TEST(VectorAverager, PhaseOnlyWhereTheLinesAddUpCoherently) {
    VectorAverager avg;
    avg.Init(2, 4, 0.9, std::nullopt, false);
    // Line 0 alternates 0 and 180 degrees; line 1 stays at 30 degrees.
    auto first = add_spectrum(avg, {polar(2, 0), polar(3, 30)});
    EXPECT_DOUBLE_EQ(first[0].phase, 0.0);
    EXPECT_DOUBLE_EQ(first[0].magnitude, 2.0);
    auto second = add_spectrum(avg, {polar(2, 180), polar(1, 30)});
    EXPECT_EQ(second[0].phase, kMissing);
    EXPECT_DOUBLE_EQ(second[0].magnitude, 2.0);  // RMS of 2 and 2
    EXPECT_NEAR(second[1].phase, 30.0, 1e-12);
    EXPECT_NEAR(second[1].magnitude, std::sqrt((9.0 + 1.0) / 2), 1e-12);
    EXPECT_NEAR(avg.magnitude_sum[1], 4.0, 1e-12);
}

TEST(VectorAverager, MissingLineStaysMissingForTheBlock) {
    VectorAverager avg;
    avg.Init(2, 3, 0.0, 1, true);  // peak mode, extremes kept
    // The extremes start out as missing, so that no made-up zero can pass for a measured minimum.
    EXPECT_EQ(avg.minimum, (Spectrum{kMissing, kMissing}));
    add_spectrum(avg, {{3, 4}, {1, 0}});
    auto second = add_spectrum(avg, {{kMissing, 0}, {2, 0}});
    auto third = add_spectrum(avg, {{3, 4}, {0.5, 0}});
    for (const auto& out : {second[0], third[0]}) {
        EXPECT_EQ(out.magnitude, kMissing);
        EXPECT_EQ(out.phase, kMissing);
    }
    EXPECT_EQ(avg.minimum[0], kMissing);
    EXPECT_EQ(avg.maximum[0], kMissing);
    // Line 1 in peak mode: the largest magnitude; the extremes of |X|.
    EXPECT_DOUBLE_EQ(third[1].magnitude, 2.0);
    EXPECT_DOUBLE_EQ(avg.minimum[1], 0.5);
    EXPECT_DOUBLE_EQ(avg.maximum[1], 2.0);

    // After N spectra the block restarts and the line is back.
    EXPECT_EQ(avg.count, 1);
    auto fresh = add_spectrum(avg, {{3, 4}, {1, 0}});
    EXPECT_DOUBLE_EQ(fresh[0].magnitude, 5.0);
    // A missing first value is missing too.
    VectorAverager single;
    single.Init(1, 2, 0.0, std::nullopt, false);
    // Either part is enough: here the real part is valid and only the imaginary one is missing.
    EXPECT_EQ(add_spectrum(single, {{1, kMissing}})[0].magnitude, kMissing);
    EXPECT_EQ(add_spectrum(single, {{1, 0}})[0].phase, kMissing);
}

TEST(VectorAverager, DefaultPhaseWrapsIntoTheHalfOpenRange) {
    // atan2 gives -180 here, which is moved to 180, so the range leaves out -180 and includes 180.
    EXPECT_EQ(VectorAverager::DefaultPhase(-1, -0.0), 180.0);
    EXPECT_DOUBLE_EQ(VectorAverager::DefaultPhase(0, -1), -90.0);
    EXPECT_EQ(VectorAverager::DefaultPhase(0, 0), 0.0);

    // A run set-up after Free works with the default phase again; a phase function set to
    // nothing is refused loudly.
    VectorAverager avg;
    avg.Free();
    avg.Init(1, 1, 0.0, std::nullopt, false);
    double magnitude = 0;
    double phase = 0;
    avg.AddLine(0, -1, -0.0, magnitude, phase);
    EXPECT_EQ(phase, 180.0);
    // A replacement gets the real part first: 2 + 3 = 5.
    avg.SetPhaseFunction([](double re, double im) { return re + im; });
    avg.AddLine(0, 2, 3, magnitude, phase);
    EXPECT_EQ(phase, 5.0);
    avg.SetPhaseFunction(nullptr);
    // The empty function is accepted when it is set and throws only when a line needs its phase.
    EXPECT_THROW(avg.AddLine(0, 2, 3, magnitude, phase), std::bad_function_call);
    // Lines outside the averager are ignored.
    magnitude = 7;
    // The averager has one line, so index 1 is out of range. The phase function is still empty at
    // this point, so the call must return before using it, or it would throw.
    avg.AddLine(1, 2, 3, magnitude, phase);
    EXPECT_EQ(magnitude, 7.0);
}

}  // namespace
