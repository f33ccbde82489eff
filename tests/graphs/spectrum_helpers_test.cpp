// The spectrum graph's converted-curve caches, its peak and synch tables' arithmetic, the
// circular waveform's sample angles and the probe pair's geometry.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "graphs/probe_geometry.h"
#include "graphs/spectrum_caches.h"
#include "graphs/spectrum_tables.h"
#include "graphs/waveform_angles.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(SpectrumCaches, AmplitudeConvertsOncePerSourceAndConversion) {
    std::vector<double> values(64, 1.0);
    SpectrumDataRef ref{values.data(), 64, {7, 1, 2}};
    SpectrumAmplCache cache;
    AmplConversion conv{1, 0.0, 1.0};
    EXPECT_TRUE(cache.Update(ref, conv));
    EXPECT_FALSE(cache.Update(ref, conv));
    EXPECT_EQ(cache.ConversionCount(), 1);
    ASSERT_NE(cache.Result(), values.data());
    EXPECT_NEAR(cache.Result()[10], 1.0 / (2 * kPi * 10.0), 1e-12);

    conv.frequency_step = 2.0;  // only the line step changes
    EXPECT_TRUE(cache.Update(ref, conv));
    EXPECT_EQ(cache.ConversionCount(), 2);
    EXPECT_NEAR(cache.Result()[10], 1.0 / (2 * kPi * 20.0), 1e-12);

    ref.record[2] = 3;  // a new record of the same array
    EXPECT_TRUE(cache.Update(ref, conv));
    EXPECT_EQ(cache.ConversionCount(), 3);
}

TEST(SpectrumCaches, OrderZeroHandsBackTheSourceItself) {
    std::vector<double> values(8, 2.0);
    SpectrumAmplCache ampl;
    EXPECT_TRUE(ampl.Update({values.data(), 8, {}}, AmplConversion{0, 0.0, 1.0}));
    EXPECT_EQ(ampl.Result(), values.data());
    EXPECT_EQ(ampl.ConversionCount(), 0);

    SpectrumPhaseCache phase;
    EXPECT_TRUE(phase.Update({values.data(), 8, {}}, PhaseConversion{0, 0, 0}));
    EXPECT_EQ(phase.Result(), values.data());
    EXPECT_FALSE(phase.Update({values.data(), 8, {}}, PhaseConversion{0, 0, 0}));
    // The rotation sense alone converts again, with the opposite shift.
    EXPECT_TRUE(phase.Update({values.data(), 8, {}}, PhaseConversion{1, 0, 0}));
    const double shifted = phase.Result()[0];
    EXPECT_TRUE(phase.Update({values.data(), 8, {}}, PhaseConversion{1, 0, 1}));
    EXPECT_DOUBLE_EQ(phase.Result()[0] - 2.0, -(shifted - 2.0));
}

TEST(SpectrumPeaks, FindPeaksTable) {
    struct Case {
        std::vector<double> values;
        std::vector<SpectrumPeak> expected;
    };
    const Case cases[] = {
        // A rising spectrum: nothing kept, so the last line is not taken either.
        {{1, 2, 3, 4, 5}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        // One line: too short to have a neighbour.
        {{7}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        // Falling start, interior maxima, a flat top (ties kept in order), rising end.
        {{5, 1, 3, 1, 2, 2, 1, 4}, {{0, 5}, {7, 4}, {2, 3}, {4, 2}, {5, 2}}},
        // More maxima than rows: the smallest kept is replaced by a strictly larger one.
        {{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}, {{11, 6}, {9, 5}, {7, 4}, {5, 3}, {3, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<SpectrumPeak> list;
        FindPeaks(c.values.data(), int32_t(c.values.size()), list, 5);
        ASSERT_EQ(list.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(list[i].line, c.expected[i].line) << "row " << i;
            EXPECT_EQ(list[i].value, c.expected[i].value) << "row " << i;
        }
    }
}

TEST(SpectrumSynch, EnergiesSplitByDistanceToTheSpeedAndMains) {
    // 400 lines of 1 Hz, speed 25 Hz, mains 50 Hz, half band 1 line.
    std::vector<double> v(400, 0.0);
    v[10] = 3.0;   // sub-synchronous
    v[25] = 4.0;   // 1x
    v[51] = 2.0;   // 2x + 1 line: synchronous and electrical
    v[137] = 1.0;  // non-synchronous
    double sum = 0;
    for (double x : v)
        sum += x * x;
    const double nbw = 1.5;
    SynchInputs in{v.data(), 400, std::sqrt(sum / nbw), 0.0, 1.0, 25.0, 50.0, nbw, 1};
    SynchEnergy rows[kSynchRows];
    ASSERT_TRUE(ComputeSynchEnergies(in, rows));
    EXPECT_NEAR(rows[kSubSynch].value, std::sqrt(9 / nbw), 1e-12);
    EXPECT_NEAR(rows[kSynch].value, std::sqrt(20 / nbw), 1e-12);
    EXPECT_NEAR(rows[kNonSynch].value, std::sqrt(1 / nbw), 1e-9);
    EXPECT_NEAR(rows[kElect].value, std::sqrt(4 / nbw), 1e-12);
    EXPECT_NEAR(rows[kSynch].percent, 20.0 / 30.0 * 100.0, 1e-9);
    EXPECT_NEAR(rows[kSubSynch].percent + rows[kSynch].percent + rows[kNonSynch].percent, 100.0,
                1e-9);
}

TEST(SpectrumSynch, NoSpeedOrNoLineStepGivesNoRows) {
    std::vector<double> v(10, 1.0);
    SynchEnergy rows[kSynchRows];
    rows[0].value = 42.0;
    EXPECT_FALSE(ComputeSynchEnergies({v.data(), 10, 1.0, 0.0, 1.0, 0.0, 50.0, 1.0, 1}, rows));
    EXPECT_FALSE(ComputeSynchEnergies({v.data(), 10, 1.0, 0.0, 0.0, 25.0, 50.0, 1.0, 1}, rows));
    EXPECT_EQ(rows[0].value, 42.0);
    EXPECT_EQ(synch_half_band(3, 2.0, 0.5), 2);  // max(3, 4 + 1) / 2
    EXPECT_EQ(synch_half_band(7, 2.0, 1.0), 3);
}

TEST(WaveformAngles, MarksSetOneRevolutionPerStretch) {
    std::vector<uint8_t> marks(1000, 0);
    marks[100] = 1;
    marks[300] = 1;
    std::vector<double> a;
    compute_waveform_angles(marks.data(), 1000, 25.0, 0.001, a);
    ASSERT_EQ(a.size(), 1000u);
    const double u = 2 * kPi / 200;
    EXPECT_DOUBLE_EQ(a[0], kPi / 2);
    EXPECT_NEAR(a[100], kPi / 2 - kPi, 1e-12);
    EXPECT_NEAR(a[299] - a[298], -u, 1e-12);
    // No mark after 300: the step of the last revolution carries on, never reset.
    EXPECT_NEAR(a[999], kPi / 2 - 999 * u, 1e-9);
}

TEST(WaveformAngles, WithoutMarksTheSpeedOrTheRecordIsOneTurn) {
    std::vector<double> a;
    compute_waveform_angles(nullptr, 100, 25.0, 0.001, a);
    EXPECT_NEAR(a[40] - a[0], -2 * kPi, 1e-12);  // one turn per 40 samples
    compute_waveform_angles(nullptr, 100, 0.0, 0.001, a);
    EXPECT_NEAR(a[50] - a[0], -kPi, 1e-12);
}

TEST(ProbeGeometry, CentreNeedsWellSeparatedProbes) {
    struct Case {
        double a, b;
        bool valid;
    };
    const Case cases[] = {{45, 135, true}, {0, 180, false}, {0, 29, false}, {0, 90, true}};
    for (const Case& c : cases) {
        ProbeGeometry g;
        g.Set(c.a, c.b);
        double x = 1, y = 1;
        EXPECT_EQ(g.Centre(0.2, -0.1, x, y), c.valid) << c.a << " " << c.b;
        if (!c.valid) {
            EXPECT_EQ(x, 0.0);
        }
    }
    // 45 and 135 degrees: each probe reads minus the projection on its own direction.
    ProbeGeometry g;
    g.Set(45, 135);
    double x = 0, y = 0;
    ASSERT_TRUE(g.Centre(0.2, -0.1, x, y));
    const double r = kPi / 180;
    EXPECT_NEAR(x * std::sin(45 * r) + y * std::cos(45 * r), -0.2, 1e-12);
    EXPECT_NEAR(x * std::sin(135 * r) + y * std::cos(135 * r), 0.1, 1e-12);
}

}  // namespace
