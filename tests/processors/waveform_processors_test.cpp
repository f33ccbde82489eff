// The time-signal and overall-value processors on the measuring road: python writes the
// channel's codes, the processors store their readings, and numpy and scipy recompute the
// stored waveforms and values. Pre-trigger history, pulse-synchronous averaging, the pulse
// wait, the ISO zones, the revolution limits and the result text.

#include <gtest/gtest.h>

#include <fmt/printf.h>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "processors/data_processor_time.h"
#include "processors/data_processor_wideband.h"
#include "processors/waveform_request.h"
#include "processors/wideband_stats.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_time.h"
#include "texts/message_texts.h"
#include "waveform_road.h"

namespace {

using test::WaveformRoad;

// python: seeded noise codes (n int32, little-endian) into the file.
const char* kNoiseCodes = R"PY(
import sys
import numpy as np
rng = np.random.default_rng(int(sys.argv[2]))
np.round(rng.normal(0, 200000, int(sys.argv[3]))).astype("<i4").tofile(sys.argv[1])
)PY";

// Runs the noise script with file, seed and count as its three arguments and reads the file back.
// The same seed gives the same codes, so a failing comparison can be repeated.
std::vector<int32_t> python_codes(const test::fs::path& file, unsigned seed, int n) {
    const auto out = test::python_output(
        kNoiseCodes, test::quoted(file) + " " + std::to_string(seed) + " " + std::to_string(n));
    // The script prints nothing when it succeeds, so text on its output counts as a failure too.
    // The empty vector then stops the calling test at its size check.
    if (!out.has_value() || !out->empty())
        return {};
    return test::read_codes(file);
}

// A full-band time item on input 0 in g: no band stage at 65536 Hz.
r6600::DataCellTypeParam time_definition(int32_t samples, uint32_t averages) {
    // Starts from the defaults of the type and sets only what the tests depend on. A test that
    // needs another unit or trigger control changes the returned copy.
    auto d = test::definition_of(r6600::DataTypeTime);
    auto* s = d.GetSettings<r6600::TimeSettings>();
    s->highpass = 0.0f;
    s->lowpass = 0.0f;
    // This equals the scripted source's default rate, so one stored sample stands for one source
    // sample and indices can be compared directly.
    s->fs = 65536.0f;
    s->numSamples = samples;
    s->numAvg = averages;
    s->unit = r6600::kUnitGAcceleration;
    return d;
}

// The overall-value counterpart of time_definition, with the same rate and open band, so that both
// item types can be run over one signal and compared sample for sample.
r6600::DataCellTypeParam overall_definition(int32_t samples, r6600::DetectTypes detection) {
    auto d = test::definition_of(r6600::DataTypeWideband);
    auto* s = d.GetSettings<r6600::OverallSettings>();
    s->highpass = 0.0f;
    s->lowpass = 0.0f;
    s->fs = 65536.0f;
    s->numSamples = samples;
    s->detectType = detection;
    s->unit = r6600::kUnitGAcceleration;
    return d;
}

// A copy of what a reading's callback saw. The header and buffer go on changing with later
// readings, so the values have to be taken inside the callback.
struct Reading {
    int32_t averages = 0;
    bool final = false;
    uint32_t status = 0;
};

TEST_F(WaveformRoad, TimeBlockIsTheChannelsSamples) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    const std::vector<int32_t> codes = python_codes(dir / "codes.bin", 7, 40000);
    ASSERT_EQ(codes.size(), 40000u);
    SetSensors();
    auto buffer = test::item_buffer(1, time_definition(8192, 1));
    auto& time = static_cast<r6600::DataBufferTime&>(*buffer);
    DataProcessorTime processor;
    Attach(processor, buffer.get());
    // Counts the readings so that only the first goes to the file. append_doubles adds to the end,
    // and a second reading would only lengthen the file behind the part that python looks at.
    int stored = 0;
    processor.AddReadingCallback([&](DataProcessor&) {
        if (stored++ == 0) {
            // The order fixes the indices in the script: samples at 0 to 8191, the minimum at 8192
            // and the maximum at 8193.
            test::append_doubles(dir / "stored.bin", time.samples.data(), 8192);
            test::append_doubles(dir / "stored.bin", &time.minimum, 1);
            test::append_doubles(dir / "stored.bin", &time.maximum, 1);
        }
        return true;
    });
    // The 40000 codes repeat endlessly. The block is longer than the 2048 offsets searched, and
    // 2047 + 8192 stays below 40000, so the search never has to wrap.
    StartSource([&](int64_t sample, int32_t) { return codes[sample % codes.size()]; });
    ASSERT_TRUE(Prepare());
    // Prepare() without arguments asks for mode 0 and 0 percent of history.
    EXPECT_EQ(processor.PretriggerLength(), 0u);
    rig.Run(6);
    ASSERT_GE(stored, 1);
    EXPECT_EQ(buffer->GetHeader().GetDataLength(), 8192);

    // The test does not fix where the block starts. The script tries each start from 0 to 2047 and
    // demands exactly one match, which shows that the samples are consecutive, in order and scaled
    // by the factor. Noise makes a second match by chance practically impossible.
    const auto out =
        test::python_output(R"PY(
import sys
import numpy as np
codes = np.fromfile(sys.argv[1] + "/codes.bin", dtype="<i4")
d = np.fromfile(sys.argv[1] + "/stored.bin", dtype="<f8")
f = float(sys.argv[2]); block = d[:8192]
offsets = [o for o in range(2048) if np.max(np.abs(block - codes[o:o + 8192] * f)) <= 1e-12 * np.max(np.abs(block))]
ok = len(offsets) == 1
print("block_ok" if ok else "block_bad", "minmax_ok" if d[8192] == block.min() and d[8193] == block.max() else "minmax_bad")
)PY",
                            test::quoted(dir.path()) + " " + fmt::sprintf("%.17g", Factor(0)));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "block_ok minmax_ok\n");
}

// The ramp makes each stored value name its own source sample, so the position of the mark and the
// order of the history can be read from the block without python.
TEST_F(WaveformRoad, PretriggerHistoryComesFirstOldestFirst) {
    SetSensors();
    auto buffer = test::item_buffer(2, time_definition(2048, 1));
    auto& time = static_cast<r6600::DataBufferTime&>(*buffer);
    DataProcessorTime processor;
    Attach(processor, buffer.get());
    std::vector<double> first;
    std::vector<uint8_t> marks;
    processor.AddReadingCallback([&](DataProcessor&) {
        // Keeps the first reading only; a later one would hold other samples and lose the mark at
        // 9000.
        if (first.empty()) {
            first.assign(time.samples.begin(), time.samples.begin() + 2048);
            marks.assign(time.flags.begin(), time.flags.begin() + 2048);
        }
        return true;
    });
    // A ramp: the value of a sample tells its index; the trigger mark at sample 9000.
    StartSource([](int64_t sample, int32_t) { return static_cast<int32_t>(sample); },
                [](int64_t sample) { return sample == 9000; });
    ASSERT_TRUE(Prepare(1, 10));
    // 10 percent of 2048 is 204.8, which is cut down to 204 whole samples.
    EXPECT_EQ(processor.PretriggerLength(), 204u);
    EXPECT_EQ(processor.GetHeader().Get<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset),
              204);
    rig.Run(8);
    ASSERT_EQ(first.size(), 2048u);
    // The factor is the value in g of one code, so dividing a stored value by it gives back the
    // code, here the sample index. Rounding takes away the floating-point error.
    const double f = Factor(0);
    // With 204 samples of history in front, index 204 is the trigger sample itself and the block
    // begins at source sample 8796.
    EXPECT_EQ(std::llround(first[204] / f), 9000);
    EXPECT_EQ(marks[204], 1);
    // Steps of exactly 1 through the whole block also prove the seam between history and live
    // samples: a lost, doubled or swapped sample would give another difference.
    for (std::size_t i = 1; i < first.size(); ++i)
        ASSERT_EQ(std::llround((first[i] - first[i - 1]) / f), 1) << i;
}

// Averaging of four blocks, each begun at a tacho pulse. A callback comes after every block, so
// the running state can be checked at each step and the mean at the fourth.
TEST_F(WaveformRoad, AveragedBlocksStartAtPulsesAndFinishAtTheFourth) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    const std::vector<int32_t> codes = python_codes(dir / "codes.bin", 11, 40000);
    ASSERT_EQ(codes.size(), 40000u);
    SetSensors();
    auto buffer = test::item_buffer(3, time_definition(2048, 4));
    auto& time = static_cast<r6600::DataBufferTime&>(*buffer);
    DataProcessorTime processor;
    Attach(processor, buffer.get());
    std::vector<Reading> seen;
    processor.AddReadingCallback([&](DataProcessor& p) {
        seen.push_back({p.GetHeader().GetAverages(), p.GetBuffer()->IsFinal(), p.GetStatus()});
        // The samples are written at the fourth reading, when the average is complete. Earlier
        // readings hold partial averages, and the run may deliver more than four.
        if (seen.size() == 4)
            test::append_doubles(dir / "stored.bin", time.samples.data(), 2048);
        return true;
    });
    // Pulses at 0, 5000, 10000 and 15000 leave room for a block of 2048 between them. The last
    // block ends before 17048, so no block reaches the point where the 40000 codes repeat.
    StartSource([&](int64_t sample, int32_t) { return codes[sample % codes.size()]; },
                [](int64_t sample) { return sample % 5000 == 0; });
    ASSERT_TRUE(Prepare());
    rig.Run(12);
    ASSERT_GE(seen.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].averages, i + 1);
        // Only the fourth reading may be final; the three before it are interim results of the
        // same average.
        EXPECT_EQ(seen[i].final, i == 3);
    }
    // Python averages the four blocks sample by sample from the known pulse positions. A block
    // that started one sample late would already fail, since neighbouring noise codes are
    // unrelated.
    const auto out =
        test::python_output(R"PY(
import sys
import numpy as np
codes = np.fromfile(sys.argv[1] + "/codes.bin", dtype="<i4")
stored = np.fromfile(sys.argv[1] + "/stored.bin", dtype="<f8")
f = float(sys.argv[2])
mean = np.mean([codes[s:s + 2048] * f for s in (0, 5000, 10000, 15000)], axis=0)
print("mean_ok" if np.max(np.abs(stored - mean)) <= 1e-12 * np.max(np.abs(mean)) else "mean_bad")
)PY",
                            test::quoted(dir.path()) + " " + fmt::sprintf("%.17g", Factor(0)));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "mean_ok\n");
}

// The source gets no pulses here while the item averages four blocks, so the reading can end only
// through the wait limit.
TEST_F(WaveformRoad, PulseWaitEndsAReadingOnlyWithAMinimumSpeed) {
    struct Case {
        double minimumSpeed;
        uint32_t limit;
        bool ends;
    };
    // The limit is the rate over the minimum speed: 65536 / 64 = 1024 samples. A minimum speed of
    // 0 gives no such bound, so the limit is UINT32_MAX and no reading may come in this run.
    for (const Case& c : {Case{64.0, 1024u, true}, Case{0.0, UINT32_MAX, false}}) {
        SetSensors();
        auto buffer = test::item_buffer(4, time_definition(2048, 4));
        DataProcessorTime processor;
        // The rig keeps plain pointers, and the one from the previous round belongs to a processor
        // that no longer exists. It has to go before Attach adds the new one.
        rig.processors.clear();
        Attach(processor, buffer.get());
        std::vector<uint32_t> statuses;
        processor.AddReadingCallback([&](DataProcessor& p) {
            statuses.push_back(p.GetStatus());
            return true;
        });
        StartSource([](int64_t sample, int32_t) { return static_cast<int32_t>(sample % 1000); }, {},
                    {1, 0, 0, 0}, c.minimumSpeed);
        ASSERT_TRUE(Prepare());
        EXPECT_EQ(processor.PulseWaitLimit(), c.limit);
        rig.Run(40);
        if (c.ends) {
            ASSERT_FALSE(statuses.empty());
            EXPECT_EQ(statuses[0], DataProcessor::kStatusNoPulse);
        } else {
            EXPECT_TRUE(statuses.empty());
        }
        // The source is stopped before the hub is cleared, as in TearDown, and both happen while
        // this round's processor and buffer still exist.
        source->Disconnect();
        rig.hub.Clear();
    }
}

// A proximity probe names the DC input that measures its gap: every reading's header carries
// the gap in the item's unit, unless the DC input does not match the probe.
TEST_F(WaveformRoad, GapOfTheProbeInEachReadingsHeader) {
    struct Case {
        const char* name;
        r6600::Unit itemUnit;
        uint8_t gapChannel;
        float dcAngle;
        r6600::Unit dcUnit;
        bool warned;
        float gap;  // header +65
    };
    const r6600::Unit um = r6600::kUnitMicrometre;
    // Each case changes one thing against the first. The last has a wrong angle as well, yet
    // expects no warning: with an item in mm/s there is no gap to take over, so the mismatch does
    // not matter.
    const Case cases[] = {
        // 800 mV at 8 mV per µm.
        {"matching DC input", um, 2, 45.0f, um, false, 100.0f},
        {"no DC input named", um, 255, 45.0f, um, false, 0.0f},
        {"DC input at another angle", um, 2, 90.0f, um, true, 0.0f},
        {"DC input in g", um, 2, 45.0f, r6600::kUnitGAcceleration, true, 0.0f},
        {"item in mm/s: no gap", r6600::kUnitMmPerS, 2, 90.0f, um, false, 0.0f},
    };
    int32_t id = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r6600::AcSensorSettings probe;
        probe.unit = um;
        probe.icp = false;
        probe.sensitivity = 8.0f;
        probe.positionAngle = 45.0f;
        probe.gapChannel = c.gapChannel;
        ::instrument().SetInputRecord(0, &probe);
        // The probe goes into the instrument's record and into the module's set-up, because
        // StartSource copies the module's sensors into the format that the decoder scales by.
        module->setup.acSensors[0] = probe;
        r6600::DcSensorSettings dc;
        dc.unit = c.dcUnit;
        dc.sensitivity = 8.0f;
        dc.positionAngle = c.dcAngle;
        ::instrument().SetDcRecord(2, &dc);
        rig.dc[2] = 800.0;

        auto definition = time_definition(2048, 1);
        definition.GetSettings<r6600::TimeSettings>()->unit = c.itemUnit;
        // A fresh id for every case, 70 to 74, keeps the items apart.
        auto buffer = test::item_buffer(id++, definition);
        DataProcessorTime processor;
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        // Init is called directly and not through Attach, which keeps its message lists to itself;
        // this test has to look at the warnings. Init must succeed even in the cases that warn.
        ASSERT_TRUE(processor.Init(buffer.get(), nullptr, code, errors, warnings, nullptr))
            << (errors.empty() ? "" : r6600::to_utf8(errors[0]));
        const std::wstring warning = texts::Messages().GapChannelWarning;
        // Counting the exact text catches a warning given twice and ignores warnings about other
        // things.
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), warning), c.warned ? 1 : 0);
        // Does by hand what Attach would have done, after dropping the pointer to the previous
        // case's processor.
        rig.processors.clear();
        rig.processors.push_back(&processor);
        std::vector<float> gaps;
        processor.AddReadingCallback([&](DataProcessor& p) {
            gaps.push_back(p.GetHeader().Get<float>(r6600::DataRecordHeader::kOffsetDc1));
            return true;
        });
        StartSource([](int64_t sample, int32_t) { return static_cast<int32_t>(sample % 100); });
        ASSERT_TRUE(Prepare());
        rig.Run(4);
        ASSERT_FALSE(gaps.empty());
        EXPECT_FLOAT_EQ(gaps[0], c.gap);
        source->Disconnect();
        rig.hub.Clear();
    }
}

// The cell's speed coefficient turns the module's shaft speed into the item's (a gear
// stage), and a cell naming another item as its treshold depends on that item's processor.
TEST_F(WaveformRoad, CellsSpeedCoefficientAndTresholdItem) {
    SetSensors();
    rig.speed = 25.0;
    auto geared = test::item_buffer(81, time_definition(2048, 1));
    // Both cell fields are set before Attach, so that they are already in place when Init runs.
    geared->GetDataCell().speedCoefficient = 2.0;
    geared->GetDataCell().thresholdId = 82;
    auto treshold = test::item_buffer(82, time_definition(2048, 1));
    DataProcessorTime processor, tresholdProcessor;
    Attach(processor, geared.get());
    Attach(tresholdProcessor, treshold.get());
    // The dependency goes one way: item 81 names 82, and 82 names nothing. Checking both
    // directions shows that the relation is not treated as symmetric.
    EXPECT_TRUE(processor.IsDependentOn(tresholdProcessor));
    EXPECT_FALSE(tresholdProcessor.IsDependentOn(processor));
    std::vector<double> speeds, plainSpeeds;
    processor.AddReadingCallback([&](DataProcessor& p) {
        speeds.push_back(p.GetHeader().GetSpeed());
        return true;
    });
    tresholdProcessor.AddReadingCallback([&](DataProcessor& p) {
        plainSpeeds.push_back(p.GetHeader().GetSpeed());
        return true;
    });
    StartSource([](int64_t sample, int32_t) { return static_cast<int32_t>(sample % 100); });
    ASSERT_TRUE(Prepare());
    rig.Run(4);
    ASSERT_FALSE(speeds.empty());
    ASSERT_FALSE(plainSpeeds.empty());
    // 25 from the rig times the coefficient 2 gives 50. The second item has no coefficient of its
    // own and keeps 25, so the factor belongs to the cell and does not leak into the shared speed.
    EXPECT_DOUBLE_EQ(speeds[0], 50.0);
    EXPECT_DOUBLE_EQ(plainSpeeds[0], 25.0);
}

TEST_F(WaveformRoad, SpeedControlledRecordSpansTheRevolutionsPulseToPulse) {
    struct Case {
        int32_t asked;
        int32_t revolutions;
    };
    // 3 revolutions are within the limit and stay 3; 30 are cut to 16.
    for (const Case& c : {Case{3, 3}, Case{30, 16}}) {
        SetSensors();
        const auto definition = [](int32_t revolutions) {
            // With trigControl set, the sample count of the definition is read as a number of
            // revolutions.
            auto d = time_definition(revolutions, 1);
            d.GetSettings<r6600::TimeSettings>()->trigControl = true;
            return d;
        };
        auto buffer = test::item_buffer(5, definition(c.revolutions));
        auto& time = static_cast<r6600::DataBufferTime&>(*buffer);
        DataProcessorTimeSpeedControled processor;
        rig.processors.clear();
        // The buffer is made for the permitted count and only then given the asked one. In this
        // way 30 reaches the processor's own clamp while the buffer has room for 16 revolutions.
        AttachThenChange(processor, buffer.get(), definition(c.asked));
        std::vector<std::pair<int32_t, double>> seen;
        processor.AddReadingCallback([&](DataProcessor& p) {
            // Length and first value are enough: on the ramp the first value tells the source
            // sample at which the record begins.
            seen.emplace_back(p.GetHeader().GetDataLength(), time.samples[0]);
            return true;
        });
        // A ramp with a pulse every 1000 samples.
        StartSource([](int64_t sample, int32_t) { return static_cast<int32_t>(sample); },
                    [](int64_t sample) { return sample % 1000 == 0; });
        ASSERT_TRUE(Prepare());
        EXPECT_EQ(processor.Revolutions(), c.revolutions) << c.asked;
        rig.Run(12);
        ASSERT_FALSE(seen.empty()) << c.asked;
        // Both the opening and the closing pulse belong to the record, hence the + 1: 3
        // revolutions of 1000 samples give 3001 values, 16 give 16001.
        EXPECT_EQ(seen[0].first, 1000 * c.revolutions + 1) << c.asked;
        // A remainder of 0 means that the record begins exactly on a pulse. Which pulse it is does
        // not matter.
        EXPECT_EQ(std::llround(seen[0].second / Factor(0)) % 1000, 0) << c.asked;
        source->Disconnect();
        rig.hub.Clear();
    }
}

}  // namespace

namespace {

TEST(WidebandStats, ValuesAgreeWithNumpyAndScipy) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    const auto made = test::python_output(R"PY(
import sys
import numpy as np
rng = np.random.default_rng(5)
n = np.arange(4096)
x = np.sin(2 * np.pi * 37 * n / 4096) + 0.3 * rng.normal(size=4096)
x -= np.mean(x)  # the kurtosis of the moments about 0 is scipy's about the mean
x.astype("<f8").tofile(sys.argv[1] + "/x.bin")
)PY",
                                          test::quoted(dir.path()));
    ASSERT_TRUE(made.has_value());
    ASSERT_EQ(*made, "");
    const std::string bytes = test::read_bytes(dir / "x.bin");
    std::vector<double> x(bytes.size() / 8);
    std::memcpy(x.data(), bytes.data(), x.size() * 8);
    ASSERT_EQ(x.size(), 4096u);
    WidebandStats stats;
    const int32_t length = 4096;
    // Equal rates give a ratio of 1, so the block is the 4096 samples themselves.
    stats.Setup(65536, 65536, &length);
    ASSERT_EQ(stats.BlockLength(), 4096u);
    for (double v : x)
        stats.Add(v);
    std::vector<double> values;
    // The kinds in order, as the script recomputes them: RMS, largest magnitude, peak to peak,
    // crest factor, kurtosis, mean magnitude, RMS times √2 and RMS times 2√2.
    for (int32_t kind = 0; kind < 8; ++kind) {
        values.push_back(stats.Value(kind, 1.0));
        // The unit factor scales every kind but the two ratios.
        const double ratio = stats.Value(kind, -2.0) / stats.Value(kind, 1.0);
        // The factor -2 must give a ratio of +2, so its sign is dropped. Crest factor (3) and
        // kurtosis (4) have no unit and keep their value.
        EXPECT_DOUBLE_EQ(ratio, kind == 3 || kind == 4 ? 1.0 : 2.0) << kind;
    }
    // A kind outside 0 to 7 gives 0 and not an error.
    EXPECT_EQ(stats.Value(8, 1.0), 0.0);
    test::append_doubles(dir / "v.bin", values.data(), values.size());
    const auto out = test::python_output(R"PY(
import sys
import numpy as np
from scipy import stats
x = np.fromfile(sys.argv[1] + "/x.bin", dtype="<f8")
v = np.fromfile(sys.argv[1] + "/v.bin", dtype="<f8")
rms = np.sqrt(np.mean(x * x))
ref = [rms, max(abs(x.min()), abs(x.max())), x.max() - x.min(), max(abs(x.min()), abs(x.max())) / rms,
       stats.kurtosis(x, fisher=False), np.mean(np.abs(x)), rms * np.sqrt(2), rms * 2 * np.sqrt(2)]
bad = [k for k in range(8) if abs(v[k] - ref[k]) > 1e-10 * abs(ref[k])]
print("ok" if not bad else "bad %s" % bad)
)PY",
                                         test::quoted(dir.path()));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "ok\n");

    // A block from the pre-trigger ring gives the same statistics.
    WidebandStats block;
    // AddBlock may differ by rounding, so it is compared within 1e-12 of each value, while AddRun
    // has to match bit for bit in the next test.
    block.Setup(65536, 65536, &length);
    block.AddBlock(x.data(), 4096);
    for (int32_t kind = 0; kind < 8; ++kind)
        EXPECT_NEAR(block.Value(kind, 1.0), values[kind], 1e-12 * std::fabs(values[kind])) << kind;

    // Without energy the ratios have no value; the others are 0.
    WidebandStats zero;
    // Without a length the block falls back to 4096. The 100 values added do not fill it, and
    // Value must work on a partly filled block too.
    zero.Setup(65536, 65536, nullptr);
    EXPECT_EQ(zero.BlockLength(), 4096u);
    for (int i = 0; i < 100; ++i)
        zero.Add(0.0);
    for (int32_t kind = 0; kind < 8; ++kind)
        EXPECT_EQ(zero.Value(kind, 1.0), kind == 3 || kind == 4 ? DBL_MAX : 0.0) << kind;
}

TEST(WidebandStats, RunsGiveTheBitsOfSingleAdds) {
    // Every value kind must not depend on how the block was cut into runs (the quiet runs
    // of the device's loop against its single steps): runs of any length, from any count,
    // at a stride.
    std::vector<double> interleaved;
    // Every second slot holds 99.0, far above the signal. If AddRun ignored its stride of 2, peak
    // and RMS would change at once.
    for (int k = 0; k < 1000; ++k)
        interleaved.insert(interleaved.end(), {std::sin(0.37 * k) + 1e-3 * (k % 17), 99.0});
    WidebandStats single, runs;
    single.Setup(65536, 65536, nullptr);
    runs.Setup(65536, 65536, nullptr);
    for (int k = 0; k < 1000; ++k)
        single.Add(interleaved[2 * k]);
    int k = 0;
    // The lengths add up to 1000 and include an empty run and a single value, so runs start at
    // even and odd counts.
    for (int length : {3, 1, 0, 17, 8, 9, 500, 462}) {
        runs.AddRun(&interleaved[2 * k], 2, length);
        k += length;
    }
    ASSERT_EQ(k, 1000);
    EXPECT_EQ(runs.Count(), single.Count());
    // Exact equality is intended: the additions must happen in the same order with the same
    // rounding, however the block is cut.
    for (int32_t kind = 0; kind < 8; ++kind)
        EXPECT_EQ(runs.Value(kind, 1.0), single.Value(kind, 1.0)) << kind;
}

TEST(WidebandStats, BlockIsTheLengthInUnitsOfTheItemsRate) {
    struct Case {
        int32_t requestRate, cellRate;
        const int32_t* length;
        uint32_t block, ratio;
    };
    const int32_t thousand = 1000, none = 0;
    // The length is multiplied by the whole-number ratio of the rates: 65536 / 1024 = 64, and 64 x
    // 1000 = 64000. A length of 0 or none gives the default 4096 with ratio 0. With 1024 / 65536
    // the integer division gives 0, and so does the block.
    for (const Case& c :
         {Case{65536, 1024, &thousand, 64000, 64}, Case{65536, 65536, &thousand, 1000, 1},
          Case{65536, 1024, &none, 4096, 0}, Case{65536, 1024, nullptr, 4096, 0},
          Case{1024, 65536, &thousand, 0, 0}}) {
        WidebandStats stats;
        stats.Setup(c.requestRate, c.cellRate, c.length);
        EXPECT_EQ(stats.BlockLength(), c.block) << c.requestRate << " " << c.cellRate;
        EXPECT_EQ(stats.Ratio(), c.ratio) << c.requestRate << " " << c.cellRate;
    }
}

TEST(RevolutionLimits, TargetIsClampedAndTheLengthLimitIsNot) {
    struct Case {
        int32_t asked, rate, target, limit;
    };
    // The target stays within 1 to 16. The limit allows two seconds per asked revolution,
    // unclamped: 20 x 2560 x 2 = 102400, although the target is 16. Zero and negative requests
    // give 0, and 16 x 65536 x 2 = 2097152 is cut to 819200.
    for (const Case& c : {Case{20, 2560, 16, 102400}, Case{16, 2560, 16, 81920},
                          Case{0, 2560, 1, 0}, Case{-3, 2560, 1, 0}, Case{16, 65536, 16, 819200}}) {
        auto d = overall_definition(c.asked, r6600::DetectRMS);
        EXPECT_EQ(revolution_target(d), c.target) << c.asked;
        EXPECT_EQ(revolution_length_limit(c.asked, c.rate), c.limit) << c.asked;
    }
}

}  // namespace

namespace {

// Adds nothing to the road; it only gives these tests a suite name of their own.
class OverallRoad : public WaveformRoad {};

// Two processors share one source and the same block length, so the samples of the time item are
// the reference for the value of the overall item.
TEST_F(OverallRoad, OverallValueIsTheRmsOfTheSameBlockAndItsResultLine) {
    SetSensors();
    auto timeBuffer = test::item_buffer(6, time_definition(4096, 1));
    auto& time = static_cast<r6600::DataBufferTime&>(*timeBuffer);
    auto valueBuffer = test::item_buffer(7, overall_definition(4096, r6600::DetectRMS));
    auto& value = static_cast<r6600::DataBufferStatic&>(*valueBuffer);
    DataProcessorTime timeProcessor;
    DataProcessorWideband overall;
    Attach(timeProcessor, timeBuffer.get());
    Attach(overall, valueBuffer.get());
    test::TempDir dir;
    ASSERT_TRUE(overall.OpenResultFile(dir.Wide("")));
    std::vector<double> block;
    timeProcessor.AddReadingCallback([&](DataProcessor&) {
        if (block.empty())
            block.assign(time.samples.begin(), time.samples.begin() + 4096);
        return true;
    });
    double first = 0.0;
    overall.AddReadingCallback([&](DataProcessor&) {
        // Zero means "not taken yet". The signal is never silent over a block, so a real first
        // value cannot be mistaken for it.
        if (first == 0.0)
            first = value.value;
        return true;
    });
    StartSource([](int64_t sample, int32_t) {
        // A sine of 60000 codes plus a repeating scatter from -1000 to 1000, so that the RMS is
        // not just that of a clean sine.
        return static_cast<int32_t>(60000.0 * std::sin(0.02 * static_cast<double>(sample)) +
                                    (sample * 7919 % 2001) - 1000);
    });
    ASSERT_TRUE(Prepare());
    rig.Run(4);
    // The file is closed before it is read, so that the result line has been written out.
    overall.CloseResultFile();
    ASSERT_EQ(block.size(), 4096u);
    double sum = 0.0;
    for (double v : block)
        sum += v * v;
    const double rms = std::sqrt(sum / 4096.0);
    EXPECT_NEAR(first, rms, 1e-12 * rms);
    const std::string text = test::read_bytes(dir / "00007.txt");
    // 32 characters of left-aligned number and a newline: the file holds exactly one line. It is
    // compared with the value in the buffer after the run, not with the first reading.
    EXPECT_EQ(text.size(), 33u);
    EXPECT_EQ(text, fmt::sprintf("%-32.6g\n", value.value));
}

TEST_F(OverallRoad, ZonesFollowTheChannelsMachineClass) {
    struct Case {
        r6600::Unit unit;
        r6600::DetectTypes detection;
        float low;
        double value;  // mm/s RMS
        int32_t zone;
        double limit;  // mm/s RMS
    };
    const r6600::Unit mm = r6600::kUnitMmPerS, ips = r6600::kUnitIps;
    const double inch = 25.4;
    const double peak = 1.4142135623730951;
    // A limit belongs to the zone below it: 1.4 is still zone 1, 1.41 is zone 2. The stored limit
    // is the one last exceeded, and 0 in zone 1. An item in g, or one whose band starts at 2, is
    // not rated.
    for (const Case& c : {Case{mm, r6600::DetectRMS, 10.0f, 1.4, 1, 0.0},
                          Case{mm, r6600::DetectRMS, 10.0f, 1.41, 2, 1.4},
                          Case{mm, r6600::DetectRMS, 10.0f, 2.0, 2, 1.4},
                          Case{mm, r6600::DetectRMS, 10.0f, 4.6, 4, 4.5},
                          Case{mm, r6600::DetectRMS, 10.0f, 5.0, 4, 4.5},
                          Case{ips, r6600::DetectRMS, 10.0f, 2.0, 2, 1.4},
                          Case{ips, r6600::DetectRMS, 10.0f, 5.0, 4, 4.5},
                          Case{mm, r6600::DetectScaled0P, 10.0f, 2.0, 2, 1.4},
                          Case{r6600::kUnitGAcceleration, r6600::DetectRMS, 10.0f, 5.0, -7, 0.0},
                          Case{mm, r6600::DetectRMS, 2.0f, 5.0, -7, 0.0}}) {
        auto d = overall_definition(4096, c.detection);
        auto* s = d.GetSettings<r6600::OverallSettings>();
        s->unit = c.unit;
        s->highpass = c.low;
        s->lowpass = 1000.0f;
        r6600::ChannelOption* options = ::instrument().GetChannelOptions(0);
        ASSERT_NE(options, nullptr);
        options->option1 = 2;  // group 2
        options->option2 = 0;  // rigid
        r6600::DataRecordHeader header;
        // The header starts with a code that is no zone, so the cases expecting -7 show that
        // neither Setup nor Rate touched it.
        header.Set<int32_t>(r6600::DataRecordHeader::kOffsetExpertCode, -7);
        WidebandValueStore store;
        store.Setup(d, header);
        EXPECT_EQ(header.Get<uint8_t>(r6600::DataRecordHeader::kOffsetIsoClass), 2);
        const bool inches = c.unit == ips;
        // Turns mm/s RMS into the item's unit and detection. In ips, 2.0 becomes 0.0787 and the
        // limit 1.4 becomes 0.0551; as scaled peak they become 2.83 and 1.98. The zone has to stay
        // the same.
        const double scale =
            (inches ? 1.0 / inch : 1.0) * (c.detection == r6600::DetectScaled0P ? peak : 1.0);
        store.Rate(c.value * scale, header);
        EXPECT_EQ(header.Get<int32_t>(r6600::DataRecordHeader::kOffsetExpertCode), c.zone)
            << c.value;
        // The limit comes back in the item's own scale. The header stores it as a float, so the
        // tolerance is near float precision.
        EXPECT_NEAR(header.Get<float>(r6600::DataRecordHeader::kOffsetExpertValue), c.limit * scale,
                    1e-6 * std::max(1.0, c.limit))
            << c.value;
    }
    // The class code: foundation << 6 | group.
    r6600::ChannelOption* options = ::instrument().GetChannelOptions(0);
    options->option1 = 3;
    options->option2 = 1;
    r6600::DataRecordHeader header;
    WidebandValueStore store;
    // This item is in g and gets no zone, yet Setup writes its class: 1 << 6 is 64, plus group 3
    // gives 67.
    store.Setup(overall_definition(4096, r6600::DetectRMS), header);
    EXPECT_EQ(header.Get<uint8_t>(r6600::DataRecordHeader::kOffsetIsoClass), (1 << 6) | 3);
}

TEST_F(OverallRoad, SlowShaftEndsTheSpeedControlledBlock) {
    struct Case {
        int32_t mode;
        uint32_t status;
    };
    // The same overrun is reported differently by mode: as a missing pulse in mode 0, as a missing
    // trigger in mode 1.
    for (const Case& c :
         {Case{0, DataProcessor::kStatusNoPulse}, Case{1, DataProcessor::kStatusNoTrigger}}) {
        SetSensors();
        // With trigControl set below, the 1 asks for one revolution, not one sample.
        auto d = overall_definition(1, r6600::DetectRMS);
        d.GetSettings<r6600::OverallSettings>()->trigControl = true;
        auto buffer = test::item_buffer(8, d);
        DataProcessorWidebandSpeedControled processor;
        rig.processors.clear();
        Attach(processor, buffer.get());
        std::vector<uint32_t> statuses;
        processor.AddReadingCallback([&](DataProcessor& p) {
            statuses.push_back(p.GetStatus());
            return true;
        });
        // One revolution may take two seconds; this one takes three.
        StartSource([](int64_t sample, int32_t) { return static_cast<int32_t>(sample % 977); },
                    [](int64_t sample) { return sample % 196608 == 100; });
        ASSERT_TRUE(Prepare(c.mode, 0));
        EXPECT_EQ(processor.Revolutions(), 1);
        // One revolution at two seconds and 65536 samples per second gives 131072. The pulses lie
        // 196608 samples apart, so the limit is reached before a revolution can close.
        EXPECT_EQ(processor.LengthLimit(), 131072u);
        rig.Run(70);
        ASSERT_FALSE(statuses.empty()) << c.mode;
        EXPECT_EQ(statuses[0], c.status) << c.mode;
        source->Disconnect();
        rig.hub.Clear();
    }
}

}  // namespace
