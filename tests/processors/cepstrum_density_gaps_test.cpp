// The cepstrum, density and centre-line processors on the measuring road: the scripted source
// plays python-written codes and DC words, and python recomputes what the processors store
// (the cepstrum of the averaged magnitude spectrum, the band counts of the density and its
// CSV file); the centre line's geometry and averaging are checked against fixed answers.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "core/dc_sensor_settings.h"
#include "core/definitions.h"
#include "params/cell_settings.h"
#include "processors/data_processor_ceps.h"
#include "processors/data_processor_dc.h"
#include "processors/data_processor_density.h"
#include "processors/data_processor_gaps.h"
#include "storage/data_buffer_ceps.h"
#include "storage/data_buffer_density.h"
#include "storage/data_buffer_gaps.h"
#include "storage/data_buffer_static.h"
#include "system/app_paths.h"
#include "system/settings_records.h"
#include "waveform_road.h"

namespace {


// --- Cepstrum ---------------------------------------------------------------------------

class CepstrumRoad : public test::WaveformRoad {
  protected:
    // Input 0 in g; Hanning, no high-pass, the range 25600 Hz (65536 Hz, its low-pass).
    static r6600::DataCellTypeParam Definition(int32_t lines, uint32_t averages) {
        // The settings pointer refers into d, so the writes below change the definition that is
        // returned.
        auto d = test::definition_of(r6600::DataTypeCepstrum);
        auto* s = d.GetSettings<r6600::CepstrumSettings>();
        s->highpass = 0.0f;
        s->range = 25600.0f;
        // The lines fix the block length at 2.56 samples per line: 800 lines give 2048 samples and
        // 3200 give 8192. The range relates to the sample rate in the same way, 25600 Hz x 2.56 =
        // 65536 Hz.
        s->lines = lines;
        s->numAvg = averages;
        s->channel = 0;
        s->unit = r6600::kUnitGAcceleration;
        s->window.type = r6600::WindowHann;
        return d;
    }
};

// Python writes the codes, the processor measures them, and python then recomputes the cepstrum
// from the same file. The raw doubles pass through files in the temporary folder, so no digits are
// lost in printing.
TEST_F(CepstrumRoad, AveragedCepstrumAgreesWithNumpyAndPeaksAtTheHarmonicSpacing) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    // Four blocks of 8192 samples (the source plays them round): harmonics 1 to 40 of 64 Hz
    // with seeded noise, so each block differs.
    const auto made = test::python_output(R"PY(
import sys
import numpy as np
N = 8192
n = np.arange(4 * N)
rng = np.random.default_rng(11)
x = sum(np.sin(2 * np.pi * 64 * k * n / 65536 + k) / k for k in range(1, 41))
x = x + 0.05 * rng.standard_normal(len(n))
codes = np.zeros((len(n), 4), dtype="<i4")
codes[:, 0] = np.round(x * 400000).astype(int)
codes.tofile(sys.argv[1] + "/codes.bin")
)PY",
                                          test::quoted(dir.path()));
    // The script prints nothing when it succeeds, so empty output is part of the check.
    ASSERT_TRUE(made.has_value() && made->empty());
    const test::PlayedSignal signal = test::PlayedSignal::Load(dir.path());
    SetSensors();
    // 3200 lines and 4 averages match the script's four blocks of 8192 samples, so one complete
    // average covers the whole signal once.
    auto buffer = test::item_buffer(7, Definition(3200, 4));
    auto& ceps = static_cast<r6600::DataBufferCeps&>(*buffer);
    DataProcessorCeps processor;
    Attach(processor, buffer.get());
    std::vector<int32_t> averages;
    bool stored = false;
    processor.AddReadingCallback([&](DataProcessor& p) {
        averages.push_back(p.GetHeader().GetAverages());
        // Only the first final reading is kept. The run goes on after it, and a second one would
        // be appended to the same files and spoil the comparison.
        if (!stored && buffer->IsFinal()) {
            stored = true;
            const int32_t l = buffer->GetHeader().GetDataLength();
            test::append_doubles(dir / "ceps.bin", ceps.values.data(), static_cast<size_t>(l));
            const double minmax[2] = {ceps.minimum, ceps.maximum};
            test::append_doubles(dir / "minmax.bin", minmax, 2);
        }
        return true;
    });
    Play(signal, {1, 0, 0, 0});
    ASSERT_TRUE(Prepare());
    ASSERT_EQ(processor.BlockLength(), 8192);
    rig.Run(24);
    ASSERT_TRUE(stored);
    // Stops here if there are fewer than four readings, because the range built below would run
    // past the end of the vector.
    ASSERT_GE(averages.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(averages.begin(), averages.begin() + 4),
              (std::vector<int32_t>{1, 2, 3, 4}));

    // The cepstrum's band is its range: the signal through the low-pass at 25600 Hz.
    const auto out =
        test::python_output(test::python_shipped_low_pass() + R"PY(
import sys
import numpy as np
d = sys.argv[1]; f = float(sys.argv[2]); N = 8192
x = np.fromfile(d + "/codes.bin", dtype="<i4").reshape(-1, 4)[:, 0] * f
x = shipped_low_pass(x, 25600.0, 65536.0)
got = np.fromfile(d + "/ceps.bin", dtype="<f8")
mm = np.fromfile(d + "/minmax.bin", dtype="<f8")
w = 1 - np.cos(2 * np.pi * np.arange(N) / (N - 1))
mags = [np.abs(np.fft.fft(x[k * N:(k + 1) * N] * w) / N) for k in range(4)]
avg = np.sqrt(np.mean(np.square(mags), axis=0))
m = avg.min()
if m <= 0:
    avg = avg - m if m < 0 else avg
    avg = avg + 1e-6
ref = np.abs(np.fft.ifft(np.log10(avg)) * N)
ref[0] = ref[1]
L = len(got)
err = np.max(np.abs(got - ref[:L])) / np.max(ref[:L])
peak = 512 + int(np.argmax(got[512:2048]))
# 64 Hz harmonics repeat every 1024 samples (15.625 ms); the noise floor widens the
# quefrency peak by a sample or two. The filter's rounding (the program runs its five
# sections as a pipeline) goes through the logarithm of the weakest lines: 1e-8.
print("ok" if err < 1e-8 else "err %g" % err, "peak" if abs(peak - 1024) <= 3 else peak,
      "minmax" if mm[0] == got.min() and mm[1] == got.max() else "minmax wrong")
)PY",
                            test::quoted(dir.path()) + " " + std::to_string(Factor(0)));
    // The reference windows each block with 1 - cos, averages the four magnitude spectra as
    // squares, and transforms the logarithm back. Element 0 is replaced by element 1, as the
    // processor does. The peak is searched from sample 512 to 2047, away from the large values at
    // the start, and belongs at 65536 / 64 = 1024.
    ASSERT_TRUE(out.has_value());
    // Each word stands for one passed check: the relative error, the peak's position, and the
    // stored minimum and maximum. A failed check prints its number or a message instead, which
    // then shows in the test's output.
    EXPECT_EQ(*out, "ok peak minmax\n");
}

// Silence is the hard case for a cepstrum, since the logarithm of a zero magnitude is not finite.
// The reference in the test above lifts such a spectrum by 1e-6 before the logarithm; here the
// processor has to yield finite values itself.
TEST_F(CepstrumRoad, SilenceGivesFiniteValuesAndZeroQuefrencyRepeatsTheFirst) {
    SetSensors();
    auto buffer = test::item_buffer(8, Definition(800, 1));
    auto& ceps = static_cast<r6600::DataBufferCeps&>(*buffer);
    DataProcessorCeps processor;
    Attach(processor, buffer.get());
    int readings = 0;
    bool finite = true;
    processor.AddReadingCallback([&](DataProcessor&) {
        // The callback runs for each reading, and finite stays false once a single value has
        // failed.
        ++readings;
        const int32_t l = buffer->GetHeader().GetDataLength();
        for (int32_t i = 0; i < l; ++i)
            finite = finite && std::isfinite(ceps.values[static_cast<size_t>(i)]);
        EXPECT_EQ(ceps.values[0], ceps.values[1]);
        return true;
    });
    StartSource([](int64_t, int32_t) { return 0; });
    ASSERT_TRUE(Prepare());
    rig.Run(4);
    // Without this check the test would pass even if the callback had never run.
    EXPECT_GE(readings, 1);
    EXPECT_TRUE(finite);
}

// The pretrigger is the whole-sample part of the trigger position's share of the block: 10 % of
// 2048 is 204.8, so 204.
TEST_F(CepstrumRoad, SetUpTakesThePretriggerShareAndRefusesCellsWithoutABlock) {
    SetSensors();
    struct Case {
        const char* name;
        int32_t lines;
        bool ok;
        uint32_t pretrigger;  // with a trigger position of 10 %
    };
    const Case cases[] = {
        {"800 lines: N = 2048", 800, true, 204},
        {"above the line table", 1 << 24, false, 0},
    };
    StartSource([](int64_t, int32_t) { return 0; });
    int32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The processor is attached with a valid definition of 800 lines and gets the case's line
        // count only afterwards. The refusal therefore has to come from the set-up and not from
        // attaching.
        auto buffer = test::item_buffer(id++, Definition(800, 1));
        DataProcessorCeps processor;
        AttachThenChange(processor, buffer.get(), Definition(c.lines, 1));
        rig.options.tachoMarks = true;
        EXPECT_EQ(rig.Setup(*source, 1, 10), c.ok);
        // A refused set-up has no block, so the lengths are checked only for the accepted case.
        if (c.ok) {
            EXPECT_EQ(processor.BlockLength(), 2048);
            EXPECT_EQ(processor.PretriggerCapacity(), c.pretrigger);
        }
        // The processor and its buffer end with this pass, so the rig's list is emptied while they
        // still exist.
        rig.processors.clear();
    }
}

// --- Density ----------------------------------------------------------------------------

// An inner processor that ends a reading with the next scripted value (and status) in every
// cycle: the density's bookkeeping without a signal path.
class ScriptedValueProcessor : public DataProcessor {
  public:
    // A status of 0 stores the value as a finished reading. Any other status ends the reading with
    // that status, and the value is ignored.
    struct Step {
        double value;
        uint32_t status;
    };
    // Shared by all instances, because the density creates its inner processor through a factory.
    // The test fills the script before the run, and the instance reads it through its own position
    // next_.
    static inline std::vector<Step> script;

    void ProcessBlock() override {
        // At most one step is taken per cycle, and none while a reading is finished. When the
        // script is used up, further cycles add nothing.
        if (finished || processedThisCycle || next_ >= script.size())
            return;
        processedThisCycle = true;
        const Step step = script[next_++];
        // The unchecked cast relies on AttachBuffer, which accepts no other buffer type.
        auto* b = static_cast<r6600::DataBufferStatic*>(buffer);
        // This path leaves before the value is stored, so a step with a status never replaces the
        // buffer's last value.
        if (step.status != 0) {
            FinishReading(buffer, step.status);
            return;
        }
        finished = true;
        header.SetAverages(1);
        // The value and the reading's state change under one lock, so a reader that takes the lock
        // cannot see one without the other.
        b->Lock();
        b->value = step.value;
        StoreReading(true, true);
        b->Unlock();
    }
    void FreeRunData() override {}
    // The dynamic cast gives null for a buffer of another type and for a null pointer, so both are
    // refused.
    bool AttachBuffer(r6600::DataBuffer* b, int32_t&, Messages&, Messages&) override {
        return dynamic_cast<r6600::DataBufferStatic*>(b) != nullptr;
    }
    bool SetupRun(const void*) override {
        // Each set-up starts the script from its first step again.
        next_ = 0;
        trigger.Setup(true, 0, 0);
        return true;
    }
    void Rearm() override { trigger.Rearm(); }

  private:
    std::size_t next_ = 0;
};

// Gives the density tests a DC input with a plain sensor record and makes sure the density log is
// off again afterwards.
class DensityRoad : public test::WaveformRoad {
  protected:
    void SetUp() override {
        WaveformRoad::SetUp();
        r6600::DcSensorSettings sensor;  // 1 mV per mV, offset 0
        ::instrument().SetDcRecord(0, &sensor);
    }
    void TearDown() override {
        // The log switch is global. Left on, it would make later density tests write CSV files
        // too.
        log_switches().logDensity.store(false);
        WaveformRoad::TearDown();
    }
    // Density over a DC value in mV of DC input 0 (one average), interval R, B bands, the
    // wrapper's duration in seconds.
    static r6600::DataCellTypeParam Definition(int32_t interval, uint32_t bands, uint32_t seconds) {
        r6600::DataCellTypeParam d;
        // Both types are set before the defaults are loaded, and the test's own values come last,
        // or the defaults would overwrite them.
        d.type = r6600::DataTypeDensity;
        d.innerType = r6600::DataTypeDc;
        d.LoadDefaultSettings();
        d.LoadWrapperDefaults();
        d.wrapper.densityInterval = static_cast<r6600::DensityInterval>(interval);
        d.wrapper.bandsPerInterval = bands;
        d.wrapper.duration = seconds;
        auto* s = d.GetSettings<r6600::DcSettings>();
        s->channel = 0;
        s->unit = r6600::kUnitMillivolt;
        s->numAvg = 1;
        return d;
    }
};

// The test cannot know at which word a reading began, so it compares counts. Python looks for a
// run of played words that gives the stored counts, then derives from that run the rows the CSV
// file must hold.
TEST_F(DensityRoad, BandCountsAndCsvAgreeWithPythonOverTheDcValues) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    log_switches().logDensity.store(true);
    test::TempDir dir;
    const auto made = test::python_output(R"PY(
import sys
import numpy as np
rng = np.random.default_rng(3)
words = np.zeros((64, 4), dtype="<i2")
words[:, 0] = rng.integers(-30000, 30000, 64)
words[5, 0] = 0; words[9, 0] = 0
words.tofile(sys.argv[1] + "/dc.bin")
)PY",
                                          test::quoted(dir.path()));
    ASSERT_TRUE(made.has_value() && made->empty());
    const test::PlayedSignal signal = test::PlayedSignal::Load(dir.path());
    SetSensors();
    // The item number 42 returns in the file name density42.csv. The other values are decades, ten
    // bands per decade and a duration of ten seconds.
    auto buffer = test::item_buffer(42, Definition(10, 10, 10));
    auto& density = static_cast<r6600::DataBufferDensity&>(*buffer);
    DataProcessorDensity processor;  // the factory's DC processor inside
    Attach(processor, buffer.get());
    ASSERT_NE(dynamic_cast<const DataProcessorDc*>(processor.Inner()), nullptr);
    int finals = 0;
    std::string stored;  // the counts of the last finished reading, which the file holds
    processor.AddReadingCallback([&](DataProcessor&) {
        // The counts are copied while the reading is final, because the run continues and the next
        // reading fills the store anew.
        if (buffer->IsFinal()) {
            ++finals;
            stored.clear();
            // The text must match python's character for character: positive bands in rising
            // order, then negative ones, then the zeros. A single value of 5.0 would give p6:1
            // z:0.
            for (const auto& [band, count] : density.store.positive)
                stored += "p" + std::to_string(band) + ":" + std::to_string(count) + " ";
            for (const auto& [band, count] : density.store.negative)
                stored += "n" + std::to_string(band) + ":" + std::to_string(count) + " ";
            stored += "z:" + std::to_string(density.store.zeroCount);
        }
        return true;
    });
    Play(signal, {1, 0, 0, 0});
    ASSERT_TRUE(Prepare());
    rig.blockTicks = 10000000;  // one second per cycle: the reading ends at its tenth value
    // Thirty cycles of one second leave room for at least one reading of ten seconds, even if the
    // first cycles yield no value.
    rig.Run(30);
    ASSERT_GE(finals, 1);
    const std::wstring csv = app_paths().data_dir + L"/density42.csv";
    ASSERT_TRUE(test::fs::exists(Narrow(csv)));

    // python finds the run of consecutive words whose values give the stored counts.
    test::write_bytes(dir / "stored.txt", stored);
    const auto out =
        test::python_output(R"PY(
import sys, csv, math
import numpy as np
d = sys.argv[1]; path = sys.argv[2]
words = np.fromfile(d + "/dc.bin", dtype="<i2").reshape(-1, 4)[:, 0]
v = words.astype(float) * 6025 / 8192
stored = open(d + "/stored.txt").read()
s = 0.1
def counts(vals):
    p, n, z = {}, {}, 0
    for x in vals:
        if abs(x) < 1e-32: z += 1; continue
        b = math.floor(math.log10(abs(x)) / s)
        m = p if x > 0 else n
        m[b] = m.get(b, 0) + 1
    return " ".join(["p%d:%d" % (k, p[k]) for k in sorted(p)] +
                    ["n%d:%d" % (k, n[k]) for k in sorted(n)] + ["z:%d" % z]), p, n, z
total = sum(int(f.split(":")[1]) for f in stored.split())
found = None
for start in range(len(v)):
    text, p, n, z = counts([v[(start + i) % len(v)] for i in range(total)])
    if text == stored: found = (p, n, z); break
if found is None:
    print("no run of values gives", stored); sys.exit()
p, n, z = found
rows = list(csv.reader(open(path, newline=""), delimiter=";"))
body = [r for r in rows if r and not r[0].startswith(("interval", "bands", "done", "total"))]
ok = rows[0][0] == "interval: 10" and rows[1][0] == "bands per interval: 10"
want = [[k, -10 ** ((k + 1) * s), -10 ** (k * s), n[k]] for k in sorted(n)]
if z: want.append([0, 0, 0, z])
want += [[k, 10 ** (k * s), 10 ** ((k + 1) * s), p[k]] for k in sorted(p)]
for r, w in zip(body, want):
    if r[0] == "0" and w[0] == 0 and len(r) == 4:
        ok = ok and int(r[2]) == w[3]
        continue
    ok = ok and int(r[0]) == w[0] and int(r[3]) == w[3]
    ok = ok and abs(float(r[1]) - w[1]) <= 1e-5 * abs(w[1]) and abs(float(r[2]) - w[2]) <= 1e-5 * abs(w[2])
print("ok" if ok and len(body) == len(want) else "csv differs %s %s" % (body, want))
)PY",
                            test::quoted(dir.path()) + " " + test::quoted(Narrow(csv)));
    // Python scales a word by 6025 / 8192 to mV and tries each of the 64 words as the start,
    // wrapping round at the end. The file must list negative bands, the zero row and positive
    // bands in that order. Band 6 runs from 10^0.6 = 3.98 to 10^0.7 = 5.01, and limits may differ
    // by 1e-5 of their size because the file holds rounded text.
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "ok\n");
}

// Runs the density over scripted inner values, so each expected band can be worked out by hand and
// no signal path takes part.
TEST_F(DensityRoad, ValuesFallIntoTheirBandsAndAnInnerStatusEndsTheReading) {
    struct Case {
        const char* name;
        int32_t interval;
        uint32_t bands;
        std::vector<ScriptedValueProcessor::Step> script;
        std::map<int32_t, int32_t> positive, negative;
        int32_t zeros;
        uint32_t status;
    };
    // In decades of ten bands, 5.0 lies in band floor(0.699 x 10) = 6; -5.0 gets the same band
    // number on the negative side, and 0.0 has no logarithm and is counted apart. In octaves, 1.0
    // lies in band 0.
    const Case cases[] = {
        {"decades of ten bands", 10, 10, {{5.0, 0}, {-5.0, 0}, {0.0, 0}}, {{6, 1}}, {{6, 1}}, 1, 0},
        // Octaves: 3.0 lies in band floor(log2(3) x 5) = 7.
        {"octaves of five bands", r6600::DensityOctave, 5, {{3.0, 0}, {3.0, 0}, {1.0, 0}}, {{0, 1}, {7, 2}}, {}, 0, 0},
        {"an inner reading without trigger",
         10,
         10,
         {{5.0, 0}, {7.0, 0x80000}},
         {},
         {},
         0,
         0x80000},
    };
    int32_t id = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the run, since the inner processor reads the script from its first cycle on.
        ScriptedValueProcessor::script = c.script;
        SetSensors();
        // A duration of 3600 seconds keeps the reading open for the few cycles run here, so the
        // counts can be checked before it ends.
        auto buffer = test::item_buffer(id++, Definition(c.interval, c.bands, 3600));
        auto& density = static_cast<r6600::DataBufferDensity&>(*buffer);
        // The factory passed here puts the scripted processor in the place of the DC processor.
        DataProcessorDensity processor(
            [](r6600::DataBuffer*) { return std::make_unique<ScriptedValueProcessor>(); });
        Attach(processor, buffer.get());
        StartSource([](int64_t, int32_t) { return 0; });
        ASSERT_TRUE(Prepare());
        // Two cycles more than the script has steps; the extra ones find no step and change no
        // count.
        rig.Run(static_cast<int>(c.script.size()) + 2);
        if (c.status == 0) {
            EXPECT_FALSE(buffer->IsFinal());
            EXPECT_EQ(density.store.positive, c.positive);
            EXPECT_EQ(density.store.negative, c.negative);
            EXPECT_EQ(density.store.zeroCount, c.zeros);
        } else {
            EXPECT_TRUE(buffer->IsFinal());
            // Masked with the expected bit, so other status bits may be set as well.
            EXPECT_EQ(static_cast<uint32_t>(buffer->GetHeader().GetStatus()) & c.status, c.status);
        }
        // The next pass starts its own source, so the old one is taken down completely: first the
        // list of processors, then the connection and the hub, and last the source itself.
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

// --- Centre line ------------------------------------------------------------------------

class CentreLineRoad : public test::WaveformRoad {
  protected:
    // DC inputs 0 and 1: 1 mV per mV at the angles; the item in mV over both.
    r6600::DataCellTypeParam Definition(float a1, float a2, uint32_t averages) {
        // Besides building the definition, this writes the angles into the global instrument's
        // records. A later test calls it for that effect alone.
        for (uint32_t i = 0; i < 2; ++i) {
            r6600::DcSensorSettings sensor;
            sensor.positionAngle = i == 0 ? a1 : a2;
            ::instrument().SetDcRecord(i, &sensor);
        }
        auto d = test::definition_of(r6600::DataTypeCenterLine);
        auto* s = d.GetSettings<r6600::CenterLineSettings>();
        s->unit = r6600::kUnitMillivolt;
        s->numAvg = averages;
        return d;
    }
};

// With angles taken from the y axis and a gap g at both probes, the sideways parts cancel and y x
// cos(45) = -g, so y = -sqrt(2) x g.
TEST_F(CentreLineRoad, ProbeGeometryAndRunningMeans) {
    SetSensors();
    auto buffer = test::item_buffer(60, Definition(45.0f, -45.0f, 4));
    auto& gaps = static_cast<r6600::DataBufferGaps&>(*buffer);
    DataProcessorGaps processor;
    Attach(processor, buffer.get());
    std::vector<std::array<double, 4>> seen;
    std::vector<int32_t> averages;
    std::vector<bool> final;
    processor.AddReadingCallback([&](DataProcessor& p) {
        seen.push_back({gaps.gap1, gaps.gap2, gaps.x, gaps.y});
        averages.push_back(p.GetHeader().GetAverages());
        final.push_back(buffer->IsFinal());
        return true;
    });
    // Equal gaps of word 8192 (8192 x 6025 / 8192 mV): the running mean of equal values is
    // the value.
    dcWords = [](int64_t, int32_t c) { return c < 2 ? int16_t{8192} : int16_t{0}; };
    StartSource([](int64_t, int32_t) { return 0; }, {}, {1, 0, 0, 0}, 0.5, 256);
    ASSERT_TRUE(Prepare());
    rig.Run(6);
    // The loop below reads four entries, so fewer readings must end the test here.
    ASSERT_GE(seen.size(), 4u);
    // Word 8192 stands for 6025 mV, which puts y near -8520.64 mV.
    const double g = 8192.0 * 6025.0 / 8192.0;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(seen[i][0], g, 1e-9);
        EXPECT_NEAR(seen[i][1], g, 1e-9);
        // Probes at 45 and -45 degrees (d = 1): x = 0, y = -sqrt(2) x gap.
        EXPECT_NEAR(seen[i][2], 0.0, 1e-9);
        EXPECT_NEAR(seen[i][3], -1.414213562373095 * g, 1e-9);
        EXPECT_EQ(averages[i], static_cast<int32_t>(i + 1));
        // The reading is final only at its fourth average, the number set in the definition.
        EXPECT_EQ(final[i], i == 3);
    }
}

// Equal gaps cannot show whether old values are weighted correctly, so here the gaps rise from
// cycle to cycle.
TEST_F(CentreLineRoad, RunningMeanOfChangingGaps) {
    SetSensors();
    dcWords = [](int64_t frame, int32_t c) {
        // Gap 2 is twice gap 1. The cast to 16 bits holds up to frame 162, where gap 2 reaches
        // 32600, far beyond the four cycles run here.
        return c < 2 ? static_cast<int16_t>(100 * (frame + 1) * (c + 1)) : int16_t{0};
    };
    auto buffer = test::item_buffer(61, Definition(45.0f, -45.0f, 4));
    auto& gaps = static_cast<r6600::DataBufferGaps&>(*buffer);
    DataProcessorGaps processor;
    Attach(processor, buffer.get());
    std::vector<std::pair<double, double>> seen;
    processor.AddReadingCallback([&](DataProcessor&) {
        seen.emplace_back(gaps.gap1, gaps.gap2);
        return true;
    });
    StartSource([](int64_t, int32_t) { return 0; });
    ASSERT_TRUE(Prepare());
    rig.Run(4);
    ASSERT_GE(seen.size(), 4u);
    // Each cycle's word grows by 100 (gap 2 by 200): the mean of a growing run grows by half
    // a step per reading.
    const double step = 100.0 * 6025.0 / 8192.0;
    EXPECT_NEAR(seen[1].first - seen[0].first, step / 2.0, 1e-9);
    EXPECT_NEAR(seen[2].first - seen[1].first, step / 2.0, 1e-9);
    EXPECT_NEAR(seen[3].second - seen[2].second, step, 1e-9);
}

// A centre-line processor left with the first of its two probes.
class OneProbeGaps : public DataProcessorGaps {
  public:
    // The channel list is reached from a derived class; shortening it to one keeps the first
    // probe.
    void DropSecondProbe() { dcChannels.resize(1); }
};

// Covers the three places where an unusable geometry shows: at Init, during a run and at the run's
// set-up. Two probes at one angle measure the same direction, so the position across it stays
// unknown.
TEST_F(CentreLineRoad, ProbesThatCannotLocateTheShaft) {
    SetSensors();
    // Probes at the same angle cannot locate the shaft: Init refuses with code 5.
    {
        auto buffer = test::item_buffer(62, Definition(30.0f, 30.0f, 1));
        DataProcessorGaps processor;
        // Starts at -1 so that the 5 below must have been set by Init.
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        EXPECT_FALSE(processor.Init(buffer.get(), nullptr, code, errors, warnings, nullptr));
        EXPECT_EQ(code, 5);
    }
    // Records changed to such angles after Init: the position holds no value.
    {
        auto buffer = test::item_buffer(63, Definition(45.0f, -45.0f, 1));
        auto& gaps = static_cast<r6600::DataBufferGaps&>(*buffer);
        DataProcessorGaps processor;
        Attach(processor, buffer.get());
        // Called only to change the instrument's records; the returned definition is dropped, and
        // the attached buffer keeps its own.
        Definition(30.0f, 30.0f, 1);
        int readings = 0;
        processor.AddReadingCallback([&](DataProcessor&) {
            ++readings;
            EXPECT_TRUE(r6600::is_invalid(gaps.x));
            EXPECT_TRUE(r6600::is_invalid(gaps.y));
            return true;
        });
        dcWords = [](int64_t, int32_t) { return int16_t{4000}; };
        StartSource([](int64_t, int32_t) { return 0; });
        ASSERT_TRUE(Prepare());
        rig.Run(2);
        // Shows that the run did deliver a reading, as the checks above sit inside the callback.
        EXPECT_GE(readings, 1);
        // Takes the source down before the next block starts another one, and drops the processor
        // from the list before it ends with this block.
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
    // One DC channel cannot locate it either: the run's set-up refuses.
    {
        auto buffer = test::item_buffer(64, Definition(45.0f, -45.0f, 1));
        OneProbeGaps processor;
        Attach(processor, buffer.get());
        // Dropped only after attaching, which needs both probes, so the set-up is the step that
        // meets a single channel.
        processor.DropSecondProbe();
        StartSource([](int64_t, int32_t) { return 0; });
        EXPECT_FALSE(Prepare());
        rig.processors.clear();
    }
}

}  // namespace
