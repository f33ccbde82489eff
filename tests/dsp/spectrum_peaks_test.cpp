// The peak finder (peak windows, Hann interpolation, band searches, the peak list) and the
// harmonic read-outs of a spectrum view.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "dsp/spectrum_peaks.h"
#include "dsp/spectrum_view.h"

namespace {

using SignalAnalysis::AbscissaForPeakByParams;

std::shared_ptr<AbscissaForPeakByParams> axis(double step, double start = 0.0) {
    return std::make_shared<AbscissaForPeakByParams>(start, step);
}

PeakCandidate window_of(const std::vector<double>& v, int32_t start, int32_t width) {
    PeakCandidate c;
    c.data = v.data() + start;
    c.start = start;
    c.width = width;
    return c;
}

TEST(SpectrumPeaks, PeakWindowsAndTheirHannInterpolation) {
    struct Case {
        const char* what;
        std::vector<double> lines;  // placed from line 10
        int32_t width;
        bool peak;
        double index;  // interpolated line index (for a peak)
    };
    const Case cases[] = {
        {"sine on a line: 1 2 1", {1, 2, 1}, 3, true, 11.0},
        {"sine half-way: equal top lines", {0.5, 1, 1}, 3, true, 11.5},
        {"plateau seen from its upper line", {1, 1, 0.5}, 3, true, 10.5},
        {"larger left neighbour", {2, 3, 1}, 3, true, 10 + (2 * 3.0 - 2) / 5},
        {"rising", {1, 2, 3}, 3, false, 0},
        {"dip", {2, 1, 2}, 3, false, 0},
        {"five lines", {0, 1, 4, 2, 1}, 5, true, 12 + (2 * 2.0 - 4) / 6},
    };
    for (const Case& c : cases) {
        std::vector<double> v(20, 0.0);
        std::copy(c.lines.begin(), c.lines.end(), v.begin() + 10);
        const SpectrumPeaks peaks(v.data(), 20, axis(0.5));
        PeakCandidate w = window_of(v, 10, c.width);
        EXPECT_EQ(peaks.IsPeak(w), c.peak) << c.what;
        double energy = 0;
        for (double x : c.lines)
            energy += x * x;
        EXPECT_EQ(peaks.Energy(w), c.peak ? energy : 0.0) << c.what;
        if (c.peak) {
            EXPECT_NEAR(peaks.PeakAbscissa(w), 0.5 * c.index, 1e-12) << c.what;
        }
        EXPECT_EQ(w.is_peak, c.peak ? 1 : 0) << c.what;  // kept in the candidate
    }
    const SpectrumPeaks peaks(nullptr, 0, axis(1.0));
    PeakCandidate none;
    EXPECT_FALSE(peaks.IsPeak(none));
    EXPECT_EQ(peaks.Energy(none), 0.0);
    EXPECT_EQ(peaks.PeakAbscissa(none), 0.0);
}

// The Hann spectrum of a sine 10.3 lines up: the interpolation finds 10.3.
TEST(SpectrumPeaks, HannSineGivesItsFrequencyBetweenLines) {
    constexpr int kN = 256;
    std::vector<double> mag(kN / 2 + 1);
    for (int k = 0; k <= kN / 2; ++k) {
        double re = 0, im = 0;
        for (int n = 0; n < kN; ++n) {
            const double w = 1 - std::cos(2 * std::numbers::pi * n / kN);
            const double x = w * std::sin(2 * std::numbers::pi * 10.3 * n / kN);
            re += x * std::cos(2 * std::numbers::pi * k * n / kN);
            im -= x * std::sin(2 * std::numbers::pi * k * n / kN);
        }
        mag[k] = std::hypot(re, im) / kN;
    }
    const SpectrumPeaks peaks(mag.data(), kN / 2 + 1, axis(1.0));
    EXPECT_NEAR(peaks.PeakInBand(5, 15, 0), 10.3, 2e-3);
}

TEST(SpectrumPeaks, PeakInBandTakesTheHighestLineWhenItIsAPeakInTheBand) {
    std::vector<double> v(50, 0.0);
    v[9] = 1, v[10] = 2, v[11] = 1;   // peak at 10
    v[20] = 1, v[21] = 3, v[22] = 3;  // rising into 22, falling after
    v[23] = 1;
    v[0] = 9, v[1] = 5;  // the highest line at the first index
    v[49] = 1;           // and a line at the last
    const SpectrumPeaks peaks(v.data(), 50, axis(1.0));
    struct Case {
        double low, high, min_energy, expected;
    };
    const Case cases[] = {
        {5, 15, 0, 10.0},      {5, 15, 6, 0.0},  // energy 6 is not above 6
        {10.2, 10.8, 0, 0.0},                    // narrower than a line: nothing searched
        {20, 25, 0, 21.5},                       // first maximum 21: plateau 21, 22 gives 21.5
        {20, 21.4, 0, 0.0},                      // the interpolated 21.5 lies outside
        {0, 5, 0, 0.0},                          // highest line at the first index
        {-100, 1e300, 0, 0.0},                   // whole spectrum: the line at 0 again
        {40, 49, 0, 0.0},                        // only zeros: no energy
        {45, 1e300, 0, 0.0},                     // highest line at the last index
    };
    for (const Case& c : cases)
        EXPECT_EQ(peaks.PeakInBand(c.low, c.high, c.min_energy), c.expected)
            << c.low << ".." << c.high;
    v[0] = v[1] = 0;
    EXPECT_EQ(peaks.PeakInBand(-100, 1e300, 0), 21.5);
    EXPECT_EQ(SpectrumPeaks(v.data(), 0, axis(1.0)).PeakInBand(0, 10, 0), 0.0);
}

TEST(SpectrumPeaks, BestPeakKeepsTheMostEnergeticInTheBand) {
    std::vector<double> v(60, 0.0);
    v[9] = 1, v[10] = 2, v[11] = 1;       // energy 6 at 10
    v[19] = 1.5, v[20] = 3, v[21] = 1.5;  // energy 13.5 at 20
    v[29] = 1.5, v[30] = 3, v[31] = 1.5;  // energy 13.5 at 30 (a tie)
    const SpectrumPeaks peaks(v.data(), 60, axis(0.5));
    PeakCandidate best;
    peaks.BestPeak(best, 3, 0.0, 0.0, 29.5);
    ASSERT_NE(best.data, nullptr);
    EXPECT_EQ(best.start, 19);  // the tie keeps the first
    EXPECT_EQ(best.energy, 13.5);
    EXPECT_EQ(best.abscissa, 10.0);
    EXPECT_EQ(best.band_high, 29.5);
    peaks.BestPeakAround(best, 3, 0.0, 5.0, 1.0);
    EXPECT_EQ(best.start, 9);
    peaks.BestPeakAround(best, 3, 6.0, 5.0, 1.0);  // not above the minimum
    EXPECT_EQ(best.data, nullptr);
    EXPECT_EQ(best.is_peak, -1);
    // The window reaches beyond the band, but its peak must lie inside.
    peaks.BestPeak(best, 3, 0.0, 10.2, 14.0);
    EXPECT_EQ(best.data, nullptr);
    peaks.BestPeak(best, 0, 0.0, 0.0, 29.5);  // a window of no lines finds nothing
    EXPECT_EQ(best.data, nullptr);
}

TEST(SpectrumPeaks, PeakListIsSortedByEnergyAboveFivePercent) {
    std::vector<double> v(100, 0.0);
    v[9] = 1, v[10] = 2, v[11] = 1;         // 6
    v[39] = 2, v[40] = 4, v[41] = 2;        // 24
    v[69] = 0.1, v[70] = 0.2, v[71] = 0.1;  // 0.06: below 5 % of the total
    v[98] = 1, v[99] = 3;                   // rising into the last line: no three-line peak
    std::vector<std::pair<double, double>> list{{-1, -1}};
    list_spectrum_peaks(v.data(), 100, 0.25, list);
    ASSERT_EQ(list.size(), 3u);  // appended after what was there
    EXPECT_EQ(list[1], std::make_pair(10.0, 24.0));
    EXPECT_EQ(list[2], std::make_pair(2.5, 6.0));

    // The window width is the instrument's "peak schema".
    InstrumentGlobals& globals = instrument_globals();
    const int32_t schema = globals.peakSchema;
    globals.peakSchema = 5;
    list.clear();
    list_spectrum_peaks(v.data(), 100, 0.25, list);
    globals.peakSchema = schema;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].second, 24.0);

    std::vector<PeakCandidate> all;
    const SpectrumPeaks peaks(v.data(), 100, axis(1.0));
    peaks.AllPeaks(all, 3, 0.0, 0, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(all.size(), 3u);
}

TEST(SpectrumView, HarmonicPowersAndFamilies) {
    std::vector<double> v(200, 0.0);
    for (int h = 1; h <= 9; ++h)
        v[h * 20] = 1.0 / h;  // harmonics of 10 Hz at a step of 0.5 Hz
    v[21] = 0.5;              // inside the five-line band of the first
    const SpectrumView view(v.data(), 200, 2.0, 0.0, 0.5);
    double total = 0, first = 0, second = 0, higher = 0;
    view.HarmonicPowers(10.0, total, first, second, higher);
    double all = 0.25;
    for (int h = 1; h <= 9; ++h)
        all += 1.0 / (h * h);
    EXPECT_DOUBLE_EQ(total, all / 2);
    EXPECT_DOUBLE_EQ(first, 1.25 / 2);
    EXPECT_DOUBLE_EQ(second, 0.25 / 2);
    EXPECT_DOUBLE_EQ(higher, (1.0 / 9 + 1.0 / 16 + 1.0 / 25 + 1.0 / 36 + 1.0 / 49) / 2);
    EXPECT_DOUBLE_EQ(view.HarmonicFamilyPower(10.0, 0), (all - 0.25) / 2);

    // A negative x start: only the total.
    const SpectrumView two_sided(v.data(), 200, 2.0, -50.0, 0.5);
    two_sided.HarmonicPowers(10.0, total, first, second, higher);
    EXPECT_DOUBLE_EQ(total, all / 2);
    EXPECT_EQ(first + second + higher, 0.0);
    EXPECT_EQ(two_sided.HarmonicFamilyPower(10.0, 1), 0.0);

    // A zoom band from 45 Hz: the family starts at harmonic trunc(45 / 10) = 4, whose
    // index is negative and skipped; 50 Hz is line 10.
    std::vector<double> zoom(40, 0.0);
    zoom[10] = 2.0;
    zoom[30] = 1.0;
    const SpectrumView zoomed(zoom.data(), 40, 1.0, 45.0, 0.5);
    EXPECT_DOUBLE_EQ(zoomed.HarmonicFamilyPower(10.0, 1), 5.0);
    EXPECT_EQ(zoomed.HarmonicFamilyPower(10.0, -1), 0.0);
}

TEST(SpectrumView, EnergyDistributionOfARunningSpeedLine) {
    const double missing = r6600::invalid_double();
    std::vector<double> v(400, 0.0);
    v[100] = 3.0;  // 25 Hz at 0.25 Hz per line
    v[99] = v[101] = 1.0;
    const double rms = std::sqrt(11.0 / 1.5);
    EnergyDistributionRecord out;
    SpectrumView::EnergyDistribution(v.data(), 400, rms, 0.0, 0.25, 25.0, 50.0, 1.5, 2, out);
    EXPECT_EQ(out.valid, 1);
    EXPECT_NEAR(out.values[1], 0.0, 1e-9);    // S %
    EXPECT_NEAR(out.values[3], 100.0, 1e-9);  // H %
    EXPECT_NEAR(out.values[2], rms, 1e-12);
    EXPECT_NEAR(out.values[5], 0.0, 1e-9);  // N %
    EXPECT_NEAR(out.values[7], 0.0, 1e-9);  // nothing at 50, 100, ... Hz

    SpectrumView::EnergyDistribution(v.data(), 400, rms, 0.0, 0.25, 1.0, 25.0, 1.5, 2, out);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out.values[i], missing) << i;  // 1 Hz is within four lines
    EXPECT_NEAR(out.values[7], 100.0, 1e-9);

    // No overall power: the shares cannot be given.
    SpectrumView::EnergyDistribution(v.data(), 400, 0.0, 0.0, 0.25, 25.0, 50.0, 1.5, 2, out);
    EXPECT_EQ(out.values[0], 0.0);
    EXPECT_EQ(out.values[1], missing);
    EXPECT_EQ(out.values[7], missing);
}

// Bands that would touch are narrowed: at 3 Hz (line 12, 2 x 3 Hz at line 24) ten lines
// either side would overlap, five do not. With five, the line at 0.5 Hz lies below the
// running speed's band, the line at 4.75 Hz (line 19) in the 2x band only and the one at
// 7.5 Hz (line 30) in no band.
TEST(SpectrumView, EnergyDistributionNarrowsTouchingBands) {
    std::vector<double> v(400, 0.0);
    v[2] = 2.0;
    v[12] = v[19] = v[24] = 1.0;
    v[30] = std::sqrt(2.0);
    EnergyDistributionRecord out;
    SpectrumView::EnergyDistribution(v.data(), 400, 3.0, 0.0, 0.25, 3.0, 0.5, 1.0, 10, out);
    const double expected[6] = {2.0,       400.0 / 9,      std::sqrt(3.0),
                                300.0 / 9, std::sqrt(2.0), 200.0 / 9};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(out.values[i], expected[i], 1e-9) << i;
    EXPECT_EQ(out.values[6], r6600::invalid_double());  // 0.5 Hz is within four lines
}

}  // namespace
