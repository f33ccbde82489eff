// The orbit and octave processors on the measuring road. The orbit's machine-axis curves
// are recomputed by numpy from the stored probe curves; its averages are the means of
// pulse-started blocks. The octave bands of two tones, their totals and the frequency
// weighting are checked against numpy and the weighting formula.

#include <gtest/gtest.h>

#include <fmt/printf.h>
#include <cfloat>
#include <cmath>

#include "dsp/octave_bands.h"
#include "processors/data_processor_octave.h"
#include "processors/data_processor_orbit.h"
#include "storage/data_buffer_octave.h"
#include "storage/data_buffer_orbit.h"
#include "waveform_road.h"

namespace {

using test::WaveformRoad;

// g per code of a 100 mV/g sensor.
constexpr double kCodeValue = 1725.0 / 1048576.0 / 100.0;

// Filter corners of 0 are the same in each orbit test here. `samples` goes into numSamples, which
// counts samples per block in the first two tests but whole revolutions once the caller sets
// trigControl, as the speed-controlled test does.
r6600::DataCellTypeParam orbit_definition(int32_t samples, uint32_t averages) {
    auto d = test::definition_of(r6600::DataTypeOrbit);
    auto* s = d.GetSettings<r6600::OrbitSettings>();
    s->highpass = 0.0f;
    s->lowpass = 0.0f;
    s->fs = 65536.0f;
    s->numSamples = samples;
    s->numAvg = averages;
    s->unit = r6600::kUnitGAcceleration;
    return d;
}

// A pure function of sample and channel, so a test can recompute later what the source delivered.
// The modulo term adds a repeatable jitter of -2000 to 2000 codes on channel 0 and -1500 to 1500
// on the other, which makes a block read from a wrong start differ. For sample 1 on channel 0:
// 7919 % 4001 = 3918, less 2000 is 1918, plus 519.98 from the sine, gives 2437. The product is
// formed in 64 bits, so long runs don't overflow.
int32_t probe_code(int64_t sample, int32_t channel) {
    const double t = static_cast<double>(sample);
    if (channel == 0)
        return static_cast<int32_t>(40000.0 * std::sin(0.013 * t) + (sample * 7919 % 4001) - 2000);
    return static_cast<int32_t>(30000.0 * std::cos(0.029 * t) + (sample * 104729 % 3001) - 1500);
}

// With probes at 45 and 135 degrees both axes mix both channels: dd is sin(-90) = -1, so u = -(X +
// Y) * 0.7071 and v = (Y - X) * 0.7071. A swapped channel or a wrong sign would therefore show in
// the comparison.
TEST_F(WaveformRoad, OrbitInMachineAxesAgreesWithNumpy) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    SetSensors(45.0f, 135.0f);
    auto buffer = test::item_buffer(11, orbit_definition(2048, 1));
    auto& orbit = static_cast<r6600::DataBufferOrbit&>(*buffer);
    DataProcessorOrbit processor;
    Attach(processor, buffer.get());
    test::TempDir dir;
    int stored = 0;
    processor.AddReadingCallback([&](DataProcessor&) {
        // Only the second reading is written. The file is opened for appending, so a further
        // reading would add a second set behind the first and the callback must write just once.
        if (stored++ == 1) {
            for (const std::vector<double>* curve :
                 {&orbit.channel1, &orbit.channel2, &orbit.orbitX, &orbit.orbitY})
                test::append_doubles(dir / "orbit.bin", curve->data(), 2048);
            // The four curves fill doubles 0 to 8191, so minimum and maximum land at 8192 and
            // 8193, where the script reads them. The script compares them exactly, over all four
            // curves together and not only the probe curves.
            test::append_doubles(dir / "orbit.bin", &orbit.minimum, 1);
            test::append_doubles(dir / "orbit.bin", &orbit.maximum, 1);
        }
        return true;
    });
    StartSource(probe_code, {}, {1, 1, 0, 0});
    ASSERT_TRUE(Prepare());
    EXPECT_TRUE(processor.Converts());
    rig.Run(4);
    // Without a second reading nothing has been written, and the script would have no input to
    // check.
    ASSERT_GE(stored, 2);
    const auto out = test::python_output(R"PY(
import sys
import numpy as np
d = np.fromfile(sys.argv[1] + "/orbit.bin", dtype="<f8")
X, Y, u, v = (d[k * 2048:(k + 1) * 2048] for k in range(4))
lo, hi = d[8192], d[8193]
a1, a2 = np.radians(45.0), np.radians(135.0)
dd = np.sin(a1 - a2)
ru = (Y * np.cos(a1) - X * np.cos(a2)) / dd
rv = (X * np.sin(a2) - Y * np.sin(a1)) / dd
scale = max(np.max(np.abs(ru)), np.max(np.abs(rv)))
conv = np.max(np.abs(u - ru)) <= 1e-12 * scale and np.max(np.abs(v - rv)) <= 1e-12 * scale
allv = np.concatenate([X, Y, u, v])
print("uv_ok" if conv else "uv_bad", "range_ok" if lo == allv.min() and hi == allv.max() else "range_bad",
      "x_moves" if np.ptp(X) > 0 else "x_flat")
)PY",
                                         test::quoted(dir.path()));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "uv_ok range_ok x_moves\n");
}

// Pulses come every 3000 samples and a block takes 2048, so each block is complete before the next
// pulse and four averages start at 0, 3000, 6000 and 9000. A processor that ran blocks back to
// back would start the second at 2048 and fail the mean.
TEST_F(WaveformRoad, OrbitAveragesArePulseStartedMeans) {
    SetSensors(0.0f, 90.0f);
    auto buffer = test::item_buffer(12, orbit_definition(2048, 4));
    auto& orbit = static_cast<r6600::DataBufferOrbit&>(*buffer);
    DataProcessorOrbit processor;
    Attach(processor, buffer.get());
    std::vector<std::pair<int32_t, bool>> seen;
    std::vector<double> x, y;
    processor.AddReadingCallback([&](DataProcessor& p) {
        seen.emplace_back(p.GetHeader().GetAverages(), p.GetBuffer()->IsFinal());
        // The curves are copied at the fourth reading because `orbit` refers to the live buffer,
        // and the run may go on to write later readings into it.
        if (seen.size() == 4) {
            x = orbit.channel1;
            y = orbit.channel2;
        }
        return true;
    });
    StartSource(probe_code, [](int64_t sample) { return sample % 3000 == 0; }, {1, 1, 0, 0});
    ASSERT_TRUE(Prepare());
    rig.Run(8);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(
        std::vector(seen.begin(), seen.begin() + 4),
        (std::vector<std::pair<int32_t, bool>>{{1, false}, {2, false}, {3, false}, {4, true}}));
    // Each block starts at the first pulse after the previous block.
    const double f = Factor(0);
    // The expected means are scaled with Factor(0), so that factor is first tied to the sensor's
    // sensitivity; otherwise a wrong factor would cancel out on both sides.
    ASSERT_NEAR(f, kCodeValue, 1e-15);
    for (int i = 0; i < 2048; ++i) {
        double mx = 0.0, my = 0.0;
        for (int64_t start : {0, 3000, 6000, 9000}) {
            // All four blocks carry equal weight, a quarter each. The comparison below allows
            // 1e-13 g, far less than one code (about 1.6e-5 g), so a start that is off by a single
            // sample fails.
            mx += probe_code(start + i, 0) * f / 4.0;
            my += probe_code(start + i, 1) * f / 4.0;
        }
        ASSERT_NEAR(x[i], mx, 1e-12 * 0.1) << i;
        ASSERT_NEAR(y[i], my, 1e-12 * 0.1) << i;
    }
}

// The recording covers whole turns between pulses, not a fixed sample count. A request for 3
// revolutions is kept, while 30 is expected to be cut to 16.
TEST_F(WaveformRoad, SpeedControlledOrbitRecordsWholeRevolutions) {
    struct Case {
        int32_t asked;
        int32_t revolutions;
    };
    for (const Case& c : {Case{3, 3}, Case{30, 16}}) {
        SetSensors(45.0f, 135.0f);
        const auto definition = [](int32_t revolutions) {
            auto d = orbit_definition(revolutions, 1);
            d.GetSettings<r6600::OrbitSettings>()->trigControl = true;
            return d;
        };
        // The buffer is built with the revolutions that are finally expected, and the asked count
        // is put in only through AttachThenChange. For the second case the processor thus meets 30
        // in the definition while the buffer was made for 16.
        auto buffer = test::item_buffer(13, definition(c.revolutions));
        auto& orbit = static_cast<r6600::DataBufferOrbit&>(*buffer);
        DataProcessorOrbitSpeedControled processor;
        // Processor and buffer are locals of one pass, so the rig's list is emptied before this
        // pass attaches its own.
        rig.processors.clear();
        AttachThenChange(processor, buffer.get(), definition(c.asked));
        std::vector<std::pair<int32_t, double>> seen;
        processor.AddReadingCallback([&](DataProcessor& p) {
            seen.emplace_back(p.GetHeader().GetDataLength(), orbit.channel1[0]);
            return true;
        });
        // Each sample's code is its own index, so a stored value divided by the factor gives back
        // the sample it came from. Pulses fall at 500, 1500, 2500 and so on.
        StartSource([](int64_t sample, int32_t) { return static_cast<int32_t>(sample); },
                    [](int64_t sample) { return sample % 1000 == 500; }, {1, 1, 0, 0});
        ASSERT_TRUE(Prepare());
        EXPECT_EQ(processor.Revolutions(), c.revolutions);
        rig.Run(12);
        ASSERT_FALSE(seen.empty()) << c.asked;
        // The sample of the closing pulse is stored too, hence the extra one: 3 revolutions of
        // 1000 samples give 3001 values and 16 give 16001.
        EXPECT_EQ(seen[0].first, 1000 * c.revolutions + 1) << c.asked;
        // The first value must be a pulse sample, whichever pulse it was: index 1500 gives 1500 %
        // 1000 = 500.
        EXPECT_EQ(std::llround(seen[0].second / Factor(0)) % 1000, 500) << c.asked;
        // The source and the hub are released while this pass's processor, buffer and `seen` still
        // exist, since the callback refers to them.
        source->Disconnect();
        rig.hub.Clear();
    }
}

}  // namespace

namespace {

// The weighting is a plain integer so that a test can pass 7, a value it expects to be handled as
// no weighting.
r6600::DataCellTypeParam octave_definition(int32_t weighting) {
    auto d = test::definition_of(r6600::DataTypeOctaveSpectrum);
    auto* s = d.GetSettings<r6600::OctaveSettings>();
    s->octResolution = r6600::OctResolution1_3;
    s->octWeighting = static_cast<r6600::OctWeightings>(weighting);
    s->numAvg = 1;
    s->unit = r6600::kUnitGAcceleration;
    return d;
}

// A copy of one reading that outlasts the live buffer. `total` is the unweighted sum, `weighted`
// stays 0 when no weighting applies, and `largest` is the greater of the two.
struct OctaveReading {
    std::vector<double> bands;
    double total = 0.0, weighted = 0.0, largest = 0.0;
};

TEST_F(WaveformRoad, OctaveBandsTotalsAndWeighting) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    SetSensors();
    auto plainBuffer = test::item_buffer(21, octave_definition(r6600::OctWeightingNone));
    auto aBuffer = test::item_buffer(22, octave_definition(r6600::OctWeightingA));
    auto oddBuffer = test::item_buffer(23, octave_definition(r6600::OctWeightingNone));
    DataProcessorOctave plain, weighted, odd;
    Attach(plain, plainBuffer.get());
    Attach(weighted, aBuffer.get());
    AttachThenChange(odd, oddBuffer.get(), octave_definition(7));
    std::vector<OctaveReading> readings(3);
    int index = 0;
    for (DataProcessorOctave* p : {&plain, &weighted, &odd}) {
        auto* target = static_cast<r6600::DataBufferOctave*>(p->GetBuffer());
        // `readings` has its three elements before any pointer is taken and never grows, so these
        // pointers stay valid. The callback captures both pointers by value because the loop
        // variables are gone when it runs.
        OctaveReading* into = &readings[static_cast<std::size_t>(index++)];
        p->AddReadingCallback([target, into](DataProcessor& q) {
            // The latest reading: the bank's lower octaves settle last.
            if (q.GetHeader().GetAverages() >= 1) {
                into->bands.assign(target->GetBands(), target->GetBands() + 33);
                into->total = target->GetLeading(0);
                into->weighted = target->GetLeading(1);
                into->largest = target->GetLeading(2);
            }
            return true;
        });
    }
    // Tones of 1 g at 1000 Hz and 4000 Hz.
    StartSource([](int64_t sample, int32_t) {
        const double t = static_cast<double>(sample) / 65536.0;
        // The two tones together stay within 2 g, about 121,600 codes, as 1 g is about 60,787
        // codes.
        const double g = std::sin(2 * M_PI * 1000.0 * t) + std::sin(2 * M_PI * 4000.0 * t);
        return static_cast<int32_t>(std::lround(g / kCodeValue));
    });
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(plain.BandCount(), 33);
    EXPECT_EQ(plain.IntegrationCount(), 4u);
    EXPECT_TRUE(weighted.Weighted());
    EXPECT_FALSE(odd.Weighted());
    rig.Run(60);
    for (const OctaveReading& r : readings)
        ASSERT_EQ(r.bands.size(), 33u);

    double centres[33] = {};
    ASSERT_TRUE(octave_band_centres(65536.0, 3, centres, 33));
    EXPECT_LT(centres[0], centres[32]);
    // Picks the band whose centre is nearest in Hz, so the test needs no fixed band index.
    const auto band_of = [&](double hz) {
        return static_cast<int>(std::min_element(centres, centres + 33,
                                                 [hz](double a, double b) {
                                                     return std::fabs(a - hz) < std::fabs(b - hz);
                                                 }) -
                                centres);
    };
    for (double hz : {1000.0, 4000.0}) {
        // Bands hold RMS values, so a tone of 1 g peak should read 0.7071. The 0.2 dB limit allows
        // a ratio from about 0.977 to 1.023.
        const double level = readings[0].bands[static_cast<std::size_t>(band_of(hz))];
        EXPECT_NEAR(20.0 * std::log10(level / 0.7071067811865476), 0.0, 0.2) << hz;
    }
    EXPECT_EQ(readings[0].weighted, 0.0);
    EXPECT_EQ(readings[0].largest, readings[0].total);
    EXPECT_EQ(readings[2].weighted, 0.0);
    EXPECT_EQ(readings[2].largest, readings[2].total);
    // Exact equality is meant: weighting 7 must take the same path as none, not merely a similar
    // one.
    EXPECT_EQ(readings[2].bands, readings[0].bands);
    // The weighted item stores weighted bands but the same unweighted total.
    EXPECT_NEAR(readings[1].total, readings[0].total, 1e-12 * readings[0].total);

    test::TempDir dir;
    // Each reading becomes one row of 36 doubles, 33 bands and then total, weighted and largest,
    // which the script finds at columns 33, 34 and 35. The order of `readings` fixes the rows:
    // plain first, A-weighted second.
    for (const OctaveReading& r : readings) {
        test::append_doubles(dir / "bands.bin", r.bands.data(), 33);
        const double totals[3] = {r.total, r.weighted, r.largest};
        test::append_doubles(dir / "bands.bin", totals, 3);
    }
    // The script builds its own 33 centres by halving the top three ten times, from 20158.7 Hz
    // down to 12699.2 / 1024 = 12.4 Hz, in ascending order like the stored bands. The weighting is
    // checked as a ratio of weighted to plain band, so the bands' actual levels drop out. A plain
    // band of exactly 0 would give no finite ratio and end in ratio_bad.
    const auto out = test::python_output(R"PY(
import sys
import numpy as np
d = np.fromfile(sys.argv[1] + "/bands.bin", dtype="<f8").reshape(3, 36)
plain, a = d[0], d[1]
top = [12699.2, 16000.0, 20158.7]
f = np.array([c / 2 ** (10 - o) for o in range(11) for c in top])
R = 12200 ** 2 * f ** 4 / ((f ** 2 + 20.6 ** 2) * np.sqrt((f ** 2 + 107.7 ** 2) * (f ** 2 + 737.9 ** 2)) * (f ** 2 + 12200 ** 2))
w = 10 ** ((20 * np.log10(R) + 2.0) / 20)
ratio_ok = np.max(np.abs(a[:33] / plain[:33] - w) / w) <= 1e-9
total_ok = abs(plain[33] - np.sqrt(np.sum(plain[:33] ** 2))) <= 1e-12 * plain[33]
wtotal_ok = abs(a[34] - np.sqrt(np.sum(a[:33] ** 2))) <= 1e-12 * a[34]
largest_ok = a[35] == max(a[33], a[34])
print("ratio_ok" if ratio_ok else "ratio_bad", "total_ok" if total_ok else "total_bad",
      "wtotal_ok" if wtotal_ok else "wtotal_bad", "largest_ok" if largest_ok else "largest_bad")
)PY",
                                         test::quoted(dir.path()));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "ratio_ok total_ok wtotal_ok largest_ok\n");
}

}  // namespace
