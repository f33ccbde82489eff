// The running statistics, the DC-value processor, the averaging of the overall-value
// processor and the level processors: statistics against hand-worked series, the DC values
// against python's conversion of the DC words, the level of two tones against python's
// A-weighting.

#include <gtest/gtest.h>

#include <fmt/printf.h>
#include <cmath>
#include <cstring>
#include <deque>
#include <numbers>

#include "instrument/instrument_globals.h"
#include "core/dc_sensor_settings.h"
#include "processors/avg_stat.h"
#include "processors/data_processor_dc.h"
#include "processors/data_processor_level.h"
#include "processors/data_processor_wideband.h"
#include "storage/data_buffer_static.h"
#include "waveform_road.h"

namespace {

using SignalAnalysis::AvgStat;
using SignalAnalysis::create_avg_stat;
using test::WaveformRoad;

// The series of a reading as the processors drive a statistic: a full series starts again,
// the count is advanced, then Add. The values Add answered and the counts after each.
std::pair<std::vector<double>, std::vector<uint32_t>> drive(AvgStat& stat,
                                                            const std::vector<double>& values) {
    std::vector<double> out;
    std::vector<uint32_t> counts;
    for (double v : values) {
        // A statistic of one value is left alone: its count stays at the 1 it was created with and
        // the value goes out as it came in.
        if (stat.n > 1) {
            if (stat.count >= stat.n) {
                // The count is cleared before Reset because a moving statistic puts its window's
                // size back into it there. With the two steps swapped, that size would be lost.
                stat.count = 0;
                stat.Reset();
            }
            ++stat.count;
            // Add overwrites its argument with the statistic so far. The loop variable is a copy,
            // so the caller's series keeps its raw values and out receives the answers.
            stat.Add(v);
        }
        out.push_back(v);
        counts.push_back(stat.count);
    }
    return {out, counts};
}

// Runs each series through drive and compares answers and counts step by step. The table also pins
// the numeric kinds: statistic 0 is the mean, 1 the maximum, 2 the minimum and 3 the median; a
// mean is quadratic for value kinds 0, 6 and 7 and linear for 1.
TEST(AvgStat, SeriesOfEachKind) {
    struct Case {
        const char* name;
        uint32_t n;
        int32_t statisticKind;
        int32_t valueKind;
        bool moving;
        std::vector<double> in;
        std::vector<double> out;
        std::vector<uint32_t> counts;
    };
    // Quadratic mean of 3 and 4: sqrt((9 + 16) / 2) = 3.5355, against 3.5 for the linear mean.
    const double rms34 = std::sqrt(12.5);
    // A fixed series forgets everything when full: with n = 3, the maxima of 1, 5, 2 end at 5,
    // then 0 opens a new series and -1 leaves it at 0. A moving one drops just its oldest value:
    // the last answer of the moving maximum is 3, since the window is then 3, 0, 0, 0 and the 8
    // has left it. A median of an even count is the mean of the middle two, so 1, 5, 2, 8 gives (2
    // + 5) / 2 = 3.5.
    const Case cases[] = {
        {"linear means of 1 to 4 values, then a new series",
         4,
         0,
         1,
         false,
         {2, 4, 6, 8, 10},
         {2, 3, 4, 5, 10},
         {1, 2, 3, 4, 1}},
        {"RMS value kind takes the quadratic mean",
         2,
         0,
         0,
         false,
         {3, 4, 5},
         {3, rms34, 5},
         {1, 2, 1}},
        {"kind 6 quadratic", 2, 0, 6, false, {3, 4}, {3, rms34}, {1, 2}},
        {"kind 7 quadratic", 2, 0, 7, false, {3, 4}, {3, rms34}, {1, 2}},
        {"maximum restarts with the series",
         3,
         1,
         1,
         false,
         {1, 5, 2, 0, -1},
         {1, 5, 5, 0, 0},
         {1, 2, 3, 1, 2}},
        {"minimum", 3, 2, 1, false, {4, 5, 2, 9}, {4, 4, 2, 9}, {1, 2, 3, 1}},
        {"median of an even and an odd count",
         4,
         3,
         1,
         false,
         {1, 5, 2, 8},
         {1, 3, 2, 3.5},
         {1, 2, 3, 4}},
        {"moving maximum of the last four",
         4,
         1,
         1,
         true,
         {1, 5, 2, 8, 3, 0, 0, 0},
         {1, 5, 5, 8, 8, 8, 8, 3},
         {1, 2, 3, 4, 4, 4, 4, 4}},
        {"moving minimum", 2, 2, 1, true, {3, 1, 4, 5}, {3, 1, 1, 4}, {1, 2, 2, 2}},
        {"moving linear mean", 3, 0, 1, true, {3, 6, 9, 12}, {3, 4.5, 6, 9}, {1, 2, 3, 3}},
        {"moving quadratic mean",
         2,
         0,
         0,
         true,
         {3, 4, 0},
         {3, rms34, 2 * std::sqrt(2.0)},
         {1, 2, 2}},
        {"moving median", 3, 3, 1, true, {1, 5, 2, 8}, {1, 3, 2, 5}, {1, 2, 3, 3}},
        {"one value is passed through", 1, 0, 1, false, {7, 8}, {7, 8}, {1, 1}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AvgStat> stat =
            create_avg_stat(c.n, c.statisticKind, c.valueKind, c.moving);
        // With n = 1 the count has to be 1 from the start, as drive never advances it; longer
        // series begin at 0.
        EXPECT_EQ(stat->count, c.n > 1 ? 0u : c.n) << c.name;
        const auto [out, counts] = drive(*stat, c.in);
        // The loop below indexes both vectors by the same i, so a difference in length must end
        // the test here.
        ASSERT_EQ(out.size(), c.out.size()) << c.name;
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.out[i], 1e-12) << c.name << " value " << i;
        // For moving cases the count stays at n once the window is full, although drive adds one
        // before every Add.
        EXPECT_EQ(counts, c.counts) << c.name;
    }
}

// Checks the class behind each combination of settings through dynamic_cast. The temporary owner
// lives until the end of the full expression, so the raw pointer is valid while it is compared.
TEST(AvgStat, FactoryChoosesTheClass) {
    using namespace SignalAnalysis;
    EXPECT_NE(dynamic_cast<AvgStatSqr*>(create_avg_stat(2, 0, 0, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<AvgStatLin*>(create_avg_stat(2, 0, 1, false).get()), nullptr);
    // Statistic kind 9 is none of the kinds in the series table and falls back to the mean; value
    // kind 7 then makes it quadratic and the moving flag selects the Float class.
    EXPECT_NE(dynamic_cast<AvgStatFloatSqr*>(create_avg_stat(2, 9, 7, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<AvgStatFloatLin*>(create_avg_stat(2, 0, 3, true).get()), nullptr);
    // Value kind 0 would make a mean quadratic, but the median class is chosen by the statistic
    // kind before that matters.
    EXPECT_NE(dynamic_cast<AvgStatMed*>(create_avg_stat(2, 3, 0, false).get()), nullptr);
    // Missing settings: one value, kind 0, value kind 1 (linear).
    std::unique_ptr<AvgStat> fallback = create_avg_stat(nullptr, nullptr, nullptr, false);
    EXPECT_NE(dynamic_cast<AvgStatLin*>(fallback.get()), nullptr);
    EXPECT_EQ(fallback->n, 1u);
    EXPECT_EQ(fallback->count, 1u);
}

// Clearing the count and calling Reset, as drive does between series, must not empty a moving
// window. The second half covers medians without any values, which answer 0 instead of reading an
// empty list.
TEST(AvgStat, MovingWindowSurvivesResetAndEmptyMedianIsZero) {
    std::unique_ptr<AvgStat> stat = create_avg_stat(3, 0, 1, true);
    for (double v : {1.0, 2.0, 3.0})
        stat->Add(v);
    stat->count = 0;
    stat->Reset();
    // The count comes back from the three values still held, not from the 0 written above.
    EXPECT_EQ(stat->count, 3u);
    double v = 4.0;
    // The fourth value pushes out the 1. Had Reset emptied the window, the answer would be 4.
    stat->Add(v);
    EXPECT_DOUBLE_EQ(v, 3.0);  // (2 + 3 + 4) / 3
    std::vector<double> none;
    EXPECT_EQ(SignalAnalysis::median_of(none), 0.0);
    EXPECT_EQ(SignalAnalysis::AvgStatFloatMed().Compute(), 0.0);
}

// --- DC values ------------------------------------------------------------------------

class DcRoad : public WaveformRoad {
  protected:
    void TearDown() override {
        // The moving-average switch is global and outlives the fixture. Clearing it here also
        // covers a test that stopped at a failed assertion, so the next test starts with fixed
        // series.
        instrument_globals().floatingAvg = false;
        WaveformRoad::TearDown();
    }
    // DC input 0: a millivolt sensor of 2 mV per mV with a zero of 100 mV; the item in volts.
    r6600::DataCellTypeParam Definition(uint32_t averages, r6600::StatAveragingTypes kind) {
        // The conversion is (mV - offset) / sensitivity, then mV to V. A DC word of 8192 is 6025
        // mV, so the sensor gives (6025 - 100) / 2 = 2962.5 mV and the item stores 2.9625 V.
        // PythonDc computes the same chain independently.
        r6600::DcSensorSettings sensor;
        sensor.unit = r6600::kUnitMillivolt;
        sensor.sensitivity = 2.0f;
        sensor.offset = 100.0f;
        ::instrument().SetDcRecord(0, &sensor);
        auto d = test::definition_of(r6600::DataTypeDc);
        auto* s = d.GetSettings<r6600::DcSettings>();
        s->channel = 0;
        s->unit = r6600::kUnitVolt;
        s->numAvg = averages;
        s->statAvg = kind;
        return d;
    }
    // python: the DC words of 64 frames (channel 0 varies, the others 0) and their values
    // word x 6025 / 8192 through the sensor's scale, written as doubles.
    std::vector<double> PythonDc(const test::fs::path& dir) {
        // The generator has a fixed seed, so each call yields the same 64 words. The words stay in
        // the directory for PlayedSignal to load, and the expected values are written beside them
        // from the same array.
        const auto out = test::python_output(R"PY(
import sys
import numpy as np
d = sys.argv[1]
rng = np.random.default_rng(5)
words = np.zeros((64, 4), dtype="<i2")
words[:, 0] = rng.integers(-20000, 20000, 64)
words.tofile(d + "/dc.bin")
mv = words[:, 0].astype(float) * 6025 / 8192
((mv - 100.0) / 2.0 / 1000.0).astype("<f8").tofile(d + "/values.bin")
)PY",
                                             test::quoted(dir));
        // The script prints nothing when it succeeds, so any output counts as a failure. The empty
        // result is caught by the caller's check for 64 values.
        if (!out.has_value() || !out->empty())
            return {};
        const std::string bytes = test::read_bytes(dir / "values.bin");
        std::vector<double> values(bytes.size() / 8);
        // Copied bytewise because a string's storage need not be aligned for doubles. The file
        // holds little-endian doubles, so this relies on a little-endian host.
        std::memcpy(values.data(), bytes.data(), values.size() * 8);
        return values;
    }
    // Where the stored values start in the python series (the source's first frames may
    // pass before the first cycle); -1 when they are no run of it.
    static int FindRun(const std::vector<double>& expected, const std::vector<double>& raw) {
        // Tries each of the series' positions as the first stored value. The index wraps, so a run
        // that passes the end of the 64 frames goes on at frame 0: start 62 compares with 62, 63,
        // 0, 1 and so on.
        for (std::size_t start = 0; start < expected.size(); ++start) {
            // An empty list would otherwise match at position 0 without a single comparison.
            bool all = !raw.empty();
            for (std::size_t i = 0; i < raw.size() && all; ++i)
                all = std::fabs(raw[i] - expected[(start + i) % expected.size()]) <= 1e-9;
            if (all)
                return static_cast<int>(start);
        }
        return -1;
    }
};

// Plays the python words through the processor and checks value, average count and final flag of
// each reading. The frame of the first reading is unknown, so every possible start is tried and
// one has to explain the whole run.
TEST_F(DcRoad, ReadingsFollowTheStatisticOfTheConvertedDcWords) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    struct Case {
        const char* name;
        uint32_t n;
        r6600::StatAveragingTypes kind;
        bool moving;
    };
    const Case cases[] = {
        {"every cycle a reading", 1, r6600::StatAveragingTypes{0}, false},
        {"linear means of four", 4, r6600::StatAveragingTypes{0}, false},
        {"moving maximum of four", 4, r6600::StatAveragingTypes{1}, true},
    };
    // Counts on across the cases, so each one gets a buffer with its own number.
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::vector<double> expected = PythonDc(dir.path());
        // Also guards the index arithmetic below, which takes remainders by this size.
        ASSERT_EQ(expected.size(), 64u);
        const test::PlayedSignal signal = test::PlayedSignal::Load(dir.path());
        // Set before the processor is created and prepared, so that its statistic is chosen for
        // this case.
        instrument_globals().floatingAvg = c.moving;
        SetSensors();
        auto buffer = test::item_buffer(id++, Definition(c.n, c.kind));
        auto& value = static_cast<r6600::DataBufferStatic&>(*buffer);
        DataProcessorDc processor;
        Attach(processor, buffer.get());
        std::vector<double> stored, raw;
        std::vector<int32_t> averages;
        std::vector<bool> final;
        // The buffer holds one value that the next reading replaces, so each is copied out here
        // together with its count and final flag.
        processor.AddReadingCallback([&](DataProcessor& p) {
            stored.push_back(value.value);
            averages.push_back(p.GetHeader().GetAverages());
            final.push_back(buffer->IsFinal());
            return true;
        });
        Play(signal, {1, 0, 0, 0});
        ASSERT_TRUE(Prepare());
        rig.Run(12);
        // With N = 1 the stored values are the converted words themselves.
        raw = stored;
        if (c.n == 1) {
            ASSERT_GE(stored.size(), 8u);
            EXPECT_GE(FindRun(expected, raw), 0);
            for (int32_t a : averages)
                EXPECT_EQ(a, 1);
            for (bool f : final)
                EXPECT_TRUE(f);
        } else {
            // Eight readings span two series of four, which shows the restart at the fifth reading
            // and the moving window dropping its oldest values.
            ASSERT_GE(stored.size(), 8u);
            // Find the raw values: they are the words of consecutive frames; try each start.
            bool matched = false;
            for (std::size_t start = 0; start < expected.size() && !matched; ++start) {
                bool all = true;
                std::deque<double> window;
                double sum = 0.0;
                for (std::size_t i = 0; i < stored.size() && all; ++i) {
                    const double x = expected[(start + i) % expected.size()];
                    double want = 0.0;
                    // Fixed series: readings 0 to 3 are the means of 1, 2, 3 and 4 words, and
                    // reading 4 starts again from its own word. The average count runs 1 to 4 and
                    // the fourth reading alone is final.
                    if (!c.moving) {
                        if (i % 4 == 0)
                            sum = 0.0;
                        sum += x;
                        want = sum / static_cast<double>(i % 4 + 1);
                        // Overwriting the flag loses nothing, because the loop condition lets a
                        // pass begin only while it is still true.
                        all = averages[i] == static_cast<int32_t>(i % 4 + 1) &&
                              final[i] == (i % 4 == 3);
                    } else {
                        // Moving window: the maximum of the latest four words at most. From the
                        // fourth reading on, the window is full and every reading is final.
                        window.push_back(x);
                        if (window.size() > 4)
                            window.pop_front();
                        want = *std::max_element(window.begin(), window.end());
                        all = final[i] == (i >= 3);
                    }
                    all = all && std::fabs(stored[i] - want) <= 1e-9;
                }
                matched = all;
            }
            EXPECT_TRUE(matched);
        }
        // The processor and buffer belong to this pass of the loop while the rig belongs to the
        // fixture, so the rig's references are dropped before they go out of scope. The source is
        // disconnected before it is released.
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
        dcWords = nullptr;
    }
}

TEST_F(DcRoad, ResultFileHoldsTheLastValueAsOneLine) {
    test::TempDir dir;
    SetSensors();
    auto buffer = test::item_buffer(1, Definition(1, r6600::StatAveragingTypes{0}));
    auto& value = static_cast<r6600::DataBufferStatic&>(*buffer);
    DataProcessorDc processor;
    Attach(processor, buffer.get());
    ASSERT_TRUE(processor.OpenResultFile(dir.Wide("")));
    // Each frame's word is one higher than the last, so successive values differ and the file can
    // be matched to the latest one.
    dcWords = [](int64_t frame, int32_t) { return static_cast<int16_t>(1000 + frame); };
    StartSource([](int64_t, int32_t) { return 0; });
    ASSERT_TRUE(Prepare());
    rig.Run(5);
    // The file is closed before it is read back, so that its content is complete on disk.
    processor.CloseResultFile();
    const std::string text = test::read_bytes(dir / "00001.txt");
    // A field of 32 characters and the line feed. Five cycles still leave a single line.
    EXPECT_EQ(text.size(), 33u);
    // Left-aligned with six significant digits: the word 1000 would give (735.474 - 100) / 2000,
    // written as 0.317737 and padded with spaces.
    EXPECT_EQ(text, fmt::sprintf("%-32.6g\n", value.value));
    // The value of the first word is the lower bound, since later words are larger. This rules out
    // a buffer still at zero.
    EXPECT_GT(value.value, (1000 * 6025.0 / 8192 - 100) / 2000 - 1e-9);
}

TEST_F(DcRoad, ItemWithoutDcInputCannotRun) {
    SetSensors();
    auto buffer = test::item_buffer(1, Definition(1, r6600::StatAveragingTypes{0}));
    DataProcessorDc processor;
    Attach(processor, buffer.get());
    StartSource([](int64_t, int32_t) { return 0; });
    rig.options.tachoMarks = true;
    // Pipeline and hub are set up by hand instead of through the fixture's Prepare, so that the
    // answer of the processor's own Prepare can be checked directly.
    rig.pipeline.Setup(*source, rig.options, false);
    rig.hub.Setup(rig.pipeline, source->GetFormat(), 0, 0);
    // The hub serves DC inputs 0 to 3 only.
    EXPECT_FALSE(processor.Prepare(nullptr, nullptr));
}

// --- Averaged overall values --------------------------------------------------------------

TEST_F(WaveformRoad, OverallValueAveragesItsBlocksWhileMinMaxSeesEachBlock) {
    SetSensors();
    auto d = test::definition_of(r6600::DataTypeWideband);
    auto* s = d.GetSettings<r6600::OverallSettings>();
    s->highpass = 0.0f;
    s->lowpass = 0.0f;
    s->fs = 65536.0f;
    s->numSamples = 4096;
    // With the true peak, a block's value is its largest sample, so the single spike in each block
    // determines it.
    s->detectType = r6600::DetectTrue0P;
    s->unit = r6600::kUnitGAcceleration;
    s->numAvg = 4;
    auto buffer = test::item_buffer(1, d);
    auto& value = static_cast<r6600::DataBufferStatic&>(*buffer);
    DataProcessorWideband processor;
    Attach(processor, buffer.get());
    struct Reading {
        double value, minimum, maximum;
        int32_t averages;
        bool final;
    };
    std::vector<Reading> readings;
    // The min/max tracking follows the store: a reading's extremes are read at the next one.
    processor.AddReadingCallback([&](DataProcessor& p) {
        // The extremes in the buffer still belong to the previous reading at this point, so they
        // are filed under that one. The newest reading keeps its zeros until another arrives.
        if (!readings.empty()) {
            readings.back().minimum = value.spare1;
            readings.back().maximum = value.spare2;
        }
        readings.push_back({value.value, 0.0, 0.0, p.GetHeader().GetAverages(), buffer->IsFinal()});
        return true;
    });
    // Block k (4096 samples) holds one sample of peak code 1000 x (k + 1), the rest 0.
    StartSource([](int64_t sample, int32_t) {
        // Sample 4196 lies in block 1 and gives code 2000; the other samples of that block are 0.
        return sample % 4096 == 100 ? static_cast<int32_t>(1000 * (sample / 4096 + 1)) : 0;
    });
    ASSERT_TRUE(Prepare());
    rig.Run(20);
    // Six readings are checked and the sixth needs a seventh to supply its extremes.
    ASSERT_GE(readings.size(), 7u);
    const double f = Factor(0);
    // The peaks of blocks k0 .. : the reading's running mean, min/max of the raw peaks.
    const int64_t k0 = std::llround(readings[0].value / f / 1000.0) - 1;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::size_t j = i % 4;
        // Block that opened the series of reading i. For i = 5, j is 1 and the series began at
        // block k0 + 4, so the mean covers blocks k0 + 4 and k0 + 5.
        const int64_t first = k0 + static_cast<int64_t>(i - j);
        double sum = 0.0;
        for (std::size_t m = 0; m <= j; ++m)
            sum += 1000.0 * static_cast<double>(first + static_cast<int64_t>(m) + 1) * f;
        EXPECT_NEAR(readings[i].value, sum / static_cast<double>(j + 1), 1e-9) << i;
        EXPECT_EQ(readings[i].averages, static_cast<int32_t>(j + 1)) << i;
        EXPECT_EQ(readings[i].final, j == 3) << i;
        // Peaks rise from block to block, so the minimum is the first block of the series and the
        // maximum the latest. With k0 = 0, reading 3 has mean 2500, minimum 1000 and maximum 4000,
        // each times f; tracking the running mean instead would give a maximum of 2500.
        EXPECT_NEAR(readings[i].minimum, 1000.0 * static_cast<double>(first + 1) * f, 1e-9) << i;
        EXPECT_NEAR(readings[i].maximum,
                    1000.0 * static_cast<double>(first + static_cast<int64_t>(j) + 1) * f, 1e-9)
            << i;
    }
}

// The value an overall item publishes (its online value list) follows its detection: a peak
// item gives 1.414 times the RMS of a sine, whether it takes the true peak or scales the RMS.
TEST_F(WaveformRoad, APeakOverallItemPublishesThePeakOfASine) {
    SetSensors();
    constexpr double kCodeAmplitude = 100000.0;
    const struct {
        r6600::DetectTypes detect;
        double timesRms;
    } cases[] = {{r6600::DetectRMS, 1.0},
                 {r6600::DetectTrue0P, std::numbers::sqrt2},
                 {r6600::DetectScaled0P, std::numbers::sqrt2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.detect));
        auto d = test::definition_of(r6600::DataTypeWideband);
        auto* s = d.GetSettings<r6600::OverallSettings>();
        s->highpass = 0.0f;
        s->lowpass = 0.0f;
        s->fs = 65536.0f;
        // Whole periods make the RMS of a block independent of the phase at which it begins.
        s->numSamples = 4096;  // five periods of 80 Hz
        s->detectType = c.detect;
        s->unit = r6600::kUnitGAcceleration;
        auto buffer = test::item_buffer(1, d);
        DataProcessorWideband processor;
        buffer->GetDataCell().threshold = 1e-9;  // a value list without an online interface
        // The previous case's processor has been destroyed by now, so its entry must go before the
        // new one is attached.
        rig.processors.clear();
        Attach(processor, buffer.get());
        processor.ConnectOnline(nullptr);
        std::vector<double> published;
        processor.AddReadingCallback([&](DataProcessor& p) {
            published.push_back(std::abs(p.GetBuffer()->GetBands().at(0)));
            return true;
        });
        StartSource([](int64_t n, int32_t) {
            const double t = static_cast<double>(n) / 65536.0;
            return static_cast<int32_t>(
                std::lround(kCodeAmplitude * std::sin(2 * std::numbers::pi * 80.0 * t)));
        });
        ASSERT_TRUE(Prepare());
        rig.Run(12);
        ASSERT_GE(published.size(), 2u);
        // The RMS of a sine is its amplitude over the square root of 2, taken here in the item's
        // unit through the channel factor.
        const double rms = kCodeAmplitude * Factor(0) / std::numbers::sqrt2;
        // A period has 819.2 samples, so the nearest sample is at most half a step from the crest,
        // about 0.0038 rad. That costs under 1e-5 of the peak, well inside the tolerance.
        EXPECT_NEAR(published.back() / rms, c.timesRms, 1e-4);
        rig.hub.Clear();
    }
}

// --- Levels -------------------------------------------------------------------------------

class LevelRoad : public WaveformRoad {
  protected:
    // The level of tones at 1000 and 4000 Hz of amplitude 1 Pa each, after three seconds.
    double Level(DataProcessorLevel& processor, r6600::DataCellTypeParam definition) {
        auto buffer = test::item_buffer(1, definition);
        auto& value = static_cast<r6600::DataBufferStatic&>(*buffer);
        Attach(processor, buffer.get());
        int readings = 0;
        processor.AddReadingCallback([&](DataProcessor&) {
            ++readings;
            return true;
        });
        // Pa per code: 6900 / 2^22 / 100 mV/Pa.
        const double g = 6900.0 / 4194304.0 / 100.0;
        // The factor is captured by value because the source is kept by the fixture and outlives
        // this function. One pascal is about 60787 codes.
        StartSource([g](int64_t n, int32_t) {
            const double t = static_cast<double>(n) / 65536.0;
            const double x = std::sin(2 * std::numbers::pi * 1000 * t) +
                             std::sin(2 * std::numbers::pi * 4000 * t);
            return static_cast<int32_t>(std::lround(x / g));
        });
        // The ASSERT macros need a void function, so a failed set-up is reported as -1, which no
        // expected level comes near.
        if (!Prepare())
            return -1.0;
        // 32 cycles make a second, so this is three seconds and two cycles more.
        rig.Run(3 * 32 + 2);
        EXPECT_GE(readings, 2);
        EXPECT_FALSE(buffer->IsFinal());  // the reading never ends by itself
        return value.value;
    }
    r6600::DataCellTypeParam Definition(r6600::OctWeightings weighting) {
        auto d = test::definition_of(r6600::DataTypeSoundLevel);
        auto* s = d.GetSettings<r6600::OctaveSettings>();
        s->octResolution = r6600::OctResolution1_3;
        s->octWeighting = weighting;
        s->unit = r6600::kUnitPascal;
        s->numAvg = 1;
        return d;
    }
};

// Each tone of amplitude 1 has an RMS of 1 / sqrt(2); the squares add up to 0.5 + 0.5, so the
// unweighted level is 1 Pa.
TEST_F(LevelRoad, TwoTonesGiveTheirRootSumSquare) {
    SetSensors(45.0f, 135.0f, r6600::kUnitPascal);
    DataProcessorLevel processor;
    const double level = Level(processor, Definition(r6600::OctWeightingNone));
    EXPECT_NEAR(level, 1.0, 0.01);
    // A bank block of 2048 samples holds 2 of the lowest octave: 64 / 2 blocks make a second.
    EXPECT_EQ(processor.BandBlocks(), 32u);
}

// A level processor whose channel factor is turned negative after its set-up.
class FlippedLevel : public DataProcessorLevel {
  public:
    bool SetupRun(const void* arg) override {
        // Negated before the base set-up, so whatever that derives from the factor sees the
        // negative sign. Going through fabs keeps it negative if the set-up runs again.
        acScale[0] = -std::fabs(acScale[0]);
        return DataProcessorLevel::SetupRun(arg);
    }
};

// The level comes from squared band values, so the sign of the factor has to drop out and the
// result is +1, as for the normal processor.
TEST_F(LevelRoad, NegativeChannelFactorGivesTheSameLevel) {
    SetSensors(45.0f, 135.0f, r6600::kUnitPascal);
    FlippedLevel processor;
    const double level = Level(processor, Definition(r6600::OctWeightingNone));
    EXPECT_NEAR(level, 1.0, 0.01);
}

TEST_F(LevelRoad, EquivalentLevelAveragesOverItsIntegrationTime) {
    SetSensors(45.0f, 135.0f, r6600::kUnitPascal);
    auto d = test::definition_of(r6600::DataTypeEqSoundLevel);
    auto* s = d.GetSettings<r6600::EqLevelSettings>();
    s->time = 3;
    s->unit = r6600::kUnitPascal;
    auto buffer = test::item_buffer(1, d);
    DataProcessorEqLevel processor;
    Attach(processor, buffer.get());
    // Silence is enough: no cycle is run, as the number of blocks is already known after Prepare.
    StartSource([](int64_t, int32_t) { return 0; });
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(processor.BandBlocks(), 3u * 32u);  // three seconds of bank blocks
}

// Takes the expected level from the analytic curve in python, weighting each tone before the root
// sum square. The factor is about 1 at 1000 Hz and 1.12 at 4000 Hz, which gives about 1.06. That
// is far enough from the unweighted 1.0 for the 1 % tolerance to tell them apart.
TEST_F(LevelRoad, AWeightedLevelFollowsTheWeightingCurve) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    SetSensors(45.0f, 135.0f, r6600::kUnitPascal);
    DataProcessorLevel processor;
    const double level = Level(processor, Definition(r6600::OctWeightingA));
    const auto out = test::python_output(R"PY(
import math
def a(f):
    r = 12200**2 * f**4 / ((f**2 + 20.6**2) * math.sqrt((f**2 + 107.7**2) * (f**2 + 737.9**2)) * (f**2 + 12200**2))
    return 10 ** ((20 * math.log10(r) + 2.0) / 20)
print("%.12g" % math.sqrt((a(1000) / math.sqrt(2))**2 + (a(4000) / math.sqrt(2))**2))
)PY");
    ASSERT_TRUE(out.has_value());
    const double expected = std::stod(*out);
    EXPECT_NEAR(level, expected, 0.01 * expected);
}

}  // namespace
