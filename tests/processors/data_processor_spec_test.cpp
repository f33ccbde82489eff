// The spectrum processors on the measuring road: a demo source or a scripted source feeds
// the frame pipeline and the signal hub, the processor stores its readings in a spectrum
// buffer, and numpy recomputes the stored amplitude and phase from the stored time block.
// Averages, the trigger with pre-trigger history and delay, the tacho-pulse wait and the
// zoom spectrum's line order and phase shift.

#include "processors/data_processor_spec.h"

#include <gtest/gtest.h>

#include <fmt/printf.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/device/signal_source_demo.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/ac_sensor_settings.h"
#include "dsp/avg_spec.h"
#include "dsp/phase_averager.h"
#include "dsp/transforms.h"
#include "dsp/window_weights.h"
#include "platform/dsp/dsp_vector.h"
#include "processor_rig.h"
#include "processors/data_processor_spec_zoom.h"
#include "storage/data_buffer_spec.h"
#include "support/test_device.h"
#include "support/test_support.h"
#include "waveform_road.h"

namespace {

// A demo signal line: a tone of amplitude 1 at the frequency from the first sample.
std::string fmt_line(double hz) {
    return "0 " + std::to_string(hz) + " 1";
}

void append_doubles(const std::string& path, const double* values, std::size_t count) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    for (std::size_t i = 0; i < count; ++i) {
        uint64_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        char bytes[8];
        for (int b = 0; b < 8; ++b)
            bytes[b] = static_cast<char>(bits >> (8 * b));
        out.write(bytes, 8);
    }
}

class SpectrumRoad : public test::DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The committed filter coefficient files: the program's directory is data/.
        init_app_paths(dir_.Wide("work"),
                       test::wide(test::fs::path(R6600_SOURCE_DIR) / "data" / "vantri"));
        for (const std::wstring& d : {demo_dir()})
            test::fs::create_directories(Narrow(d));
        ::instrument().InitCnt(1, 1);
        phaseSign = InstrumentGlobals::GetPhaseSignFlag();
    }
    void TearDown() override {
        if (source)
            source->Disconnect();
        rig.hub.Clear();
        DeviceTest::TearDown();
    }
    // The sensor of input 0 in g with the sensitivity, in the global instrument (the items'
    // checks) and in the fixture's module (the source's format).
    void SetSensor(float sensitivity) {
        r6600::AcSensorSettings sensor;
        sensor.unit = r6600::kUnitGAcceleration;
        sensor.sensitivity = sensitivity;
        ::instrument().SetInputRecord(0, &sensor);
        module->setup.acSensors[0] = sensor;
    }
    // A connected demo source of the text signal at 65536 Hz on channel 0.
    void StartDemo(const std::string& text) {
        test::write_bytes(Narrow(demo_dir()) / "road.txt", text);
        module->SetDemoSource(L"road.txt");
        source = std::make_unique<SignalSourceDemo>();
        ASSERT_TRUE(source->Init(module));
        r6600::BoardChannelSelection s;
        s.sampleRate = 65536;
        s.acEnabled = {1, 0, 0, 0};
        source->SetSettings(s);
        ASSERT_TRUE(source->Connect());
        ASSERT_TRUE(source->Setup());
        ASSERT_TRUE(source->StartTransfer(0));
    }
    template <typename P>
    void Attach(P& processor, r6600::DataBuffer* buffer) {
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        ASSERT_TRUE(processor.Init(buffer, nullptr, code, errors, warnings, nullptr))
            << (errors.empty() ? "" : std::string(errors[0].begin(), errors[0].end()));
        rig.processors.push_back(&processor);
    }

    std::unique_ptr<SignalSource> source;
    test::ProcessorRig rig;
    bool phaseSign = false;
};

TEST_F(SpectrumRoad, AmplitudePhaseAndTimeBlockAgreeWithNumpy) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    constexpr float kSensitivity = 50.0f;
    SetSensor(kSensitivity);
    auto buffer = test::spectrum_buffer(
        3, test::spectrum_definition(12800, 25600.0f, 1, r6600::kUnitGAcceleration));
    auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
    DataProcessorSpec processor;
    Attach(processor, buffer.get());
    test::TempDir dir;
    const std::string file = (dir / "readings.bin").string();
    int stored = 0;
    processor.AddReadingCallback([&](DataProcessor& p) {
        if (stored < 3) {
            const r6600::DataRecordHeader& h = p.GetBuffer()->GetHeader();
            EXPECT_EQ(h.GetDataLength(), 12801);  // lines 0 .. 12800
            EXPECT_EQ(h.GetAverages(), 1);
            append_doubles(file, spec.timeBlock.data(), 32768);
            append_doubles(file, spec.amplitude.data(), 12801);
            append_doubles(file, spec.phase.data(), 12801);
        }
        ++stored;
        return true;
    });
    StartDemo("0 50 1");
    ASSERT_TRUE(rig.Setup(*source));
    EXPECT_EQ(processor.BlockLength(), 32768u);
    EXPECT_EQ(processor.LineCount(), 12801u);
    rig.Run(14);
    ASSERT_GE(stored, 3);

    const std::optional<std::string> out =
        test::python_output(R"PY(
import sys
import numpy as np
N, L = 32768, 12801
d = np.fromfile(sys.argv[1] + "/readings.bin", dtype="<f8")
sign = int(sys.argv[2]); S = float(sys.argv[3])
w = 1 - np.cos(2 * np.pi * np.arange(N) / (N - 1))
worst_a = worst_p = 0.0
for r in range(3):
    base = r * (N + 2 * L)
    tb = d[base:base + N]; amp = d[base + N:base + N + L]; ph = d[base + N + L:base + N + 2 * L]
    X = np.fft.rfft(tb * w)[:L] / N
    ref = np.sqrt(2) * np.abs(X); ref[0] = np.abs(X[0])
    worst_a = max(worst_a, np.max(np.abs(amp - ref)) / np.max(ref))
    if sign: X = np.conj(X)
    big = ref > 1e-3 * np.max(ref)
    diff = (ph[big] - np.degrees(np.angle(X[big])) + 180) % 360 - 180
    worst_p = max(worst_p, np.max(np.abs(diff)))
    line25 = amp[25]
print("amp_ok" if worst_a < 1e-9 else "amp %g" % worst_a,
      "phase_ok" if worst_p < 1e-6 else "phase %g" % worst_p,
      "line25_ok" if abs(line25 - 1000 / S) < 1e-3 * 1000 / S else "line25 %g" % line25)
)PY",
                            test::quoted(dir.path()) + " " + std::to_string(phaseSign ? 1 : 0) +
                                " " + std::to_string(kSensitivity));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "amp_ok phase_ok line25_ok\n");
}

// While averaging, the phase is that of the summed spectra so far, block by block; the
// blocks before the last leave it to be made when the buffer is read (locked), the last
// stores it, also when nobody read the ones before (the third block of each reading here).
TEST_F(SpectrumRoad, AveragedPhasesAreThoseOfTheSummedSpectraWhenRead) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    SetSensor(100.0f);
    auto buffer = test::spectrum_buffer(
        6, test::spectrum_definition(3200, 25600.0f, 4, r6600::kUnitGAcceleration));
    auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
    DataProcessorSpec processor;
    Attach(processor, buffer.get());
    test::TempDir dir;
    const std::string file = (dir / "blocks.bin").string();
    int stored = 0;
    processor.AddReadingCallback([&](DataProcessor& p) {
        if (stored < 8) {
            EXPECT_EQ(p.GetBuffer()->GetHeader().GetAverages(), stored % 4 + 1);
            append_doubles(file, spec.timeBlock.data(), 8192);
            const bool read = stored % 4 != 2;
            if (read)
                buffer->Lock();
            append_doubles(file, read ? spec.phase.data() : std::vector<double>(3201).data(), 3201);
            if (read)
                buffer->Unlock();
        }
        ++stored;
        return true;
    });
    // A tone between lines: its leakage gives many lines a phase.
    StartDemo(fmt_line(1234.567));
    ASSERT_TRUE(rig.Setup(*source));
    EXPECT_EQ(processor.BlockLength(), 8192u);
    rig.Run(10);
    ASSERT_GE(stored, 8);

    const std::optional<std::string> out =
        test::python_output(R"PY(
import sys
import numpy as np
N, L = 8192, 3201
d = np.fromfile(sys.argv[1] + "/blocks.bin", dtype="<f8").reshape(8, N + L)
sign = int(sys.argv[2])
w = 1 - np.cos(2 * np.pi * np.arange(N) / (N - 1))
worst = 0.0
for reading in range(2):
    total = np.zeros(L, dtype=complex)
    for k in range(4):
        row = d[4 * reading + k]
        X = np.fft.rfft(row[:N] * w)[:L] / N
        total += np.conj(X) if sign else X
        if k == 2:
            continue  # not read
        big = np.abs(total) > 1e-3 * np.max(np.abs(total))
        diff = (row[N:][big] - np.degrees(np.angle(total[big])) + 180) % 360 - 180
        worst = max(worst, np.max(np.abs(diff)))
print("phase_ok" if worst < 1e-6 else "phase %g" % worst)
)PY",
                            test::quoted(dir.path()) + " " + std::to_string(phaseSign ? 1 : 0));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "phase_ok\n");
}

// The block computation (the 1 / N in the window pass, the lines in parts, the phases of
// the averaged blocks made when read) gives the bits of the plain passes, recomputed here
// from each block's samples: window, scaled transform, power, linear average, amplitude and
// the phase of the summed spectra. With both phase conventions.
TEST_F(SpectrumRoad, BlocksGiveTheBitsOfThePlainPasses) {
    const bool wasAgainst = InstrumentGlobals::GetPhaseSignFlag();
    struct Restore {
        bool flag;
        ~Restore() { instrument_globals().SetPhaseSignFlag(flag); }
    } restore{wasAgainst};
    // 1024 mV/g: the unit factor 2^-10 is exact, so the time block gives the block's samples.
    constexpr float kSensitivity = 1024.0f;
    SetSensor(kSensitivity);
    StartDemo(fmt_line(1234.567));
    for (const bool against : {false, true}) {
        SCOPED_TRACE(against);
        instrument_globals().SetPhaseSignFlag(against);
        auto buffer = test::spectrum_buffer(
            7, test::spectrum_definition(3200, 25600.0f, 4, r6600::kUnitGAcceleration));
        auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
        DataProcessorSpec processor;
        test::ProcessorRig road;
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        ASSERT_TRUE(processor.Init(buffer.get(), nullptr, code, errors, warnings, nullptr));
        road.processors = {&processor};

        constexpr int32_t N = 8192, L = 3201;
        WindowWeights window;
        window.FillHanning(N);
        RealTransform transform;
        transform.SetPhaseSignFlag(against);
        auto average = SignalAnalysis::create_avg_spec(0);
        average->Init(4, L);
        PhaseAverager phases;
        phases.restart_after_target = false;
        phases.Init(4, L);
        std::vector<double> samples(N), windowed(N + 2), z(N + 2), power(L), phase(L);
        const double f = 1.0 / kSensitivity;
        int blocks = 0, mismatches = 0;
        processor.AddReadingCallback([&](DataProcessor&) {
            buffer->Lock();
            for (int32_t i = 0; i < N; ++i)
                samples[i] = spec.timeBlock[i] * kSensitivity;
            window.Apply(samples.data(), windowed.data(), N);
            EXPECT_TRUE(transform.Forward(windowed.data(), z.data(), N));
            platform::power_interleaved(z.data(), power.data(), L);
            average->Add(power.data(), L);
            platform::square_root(power.data(), power.data(), L);
            power[0] *= f;
            platform::multiply_constant(power.data() + 1, f * 1.414213562373095, power.data() + 1,
                                        L - 1);
            phases.AddComplex(z.data(), phase.data(), 0x7FFFFFFF);
            for (int32_t i = 0; i < L; ++i) {
                mismatches += std::memcmp(&power[i], &spec.amplitude[i], sizeof(double)) != 0;
                mismatches += std::memcmp(&phase[i], &spec.phase[i], sizeof(double)) != 0;
            }
            buffer->Unlock();
            if (++blocks % 4 == 0) {
                average->Reset();
                phases.Reset();
            }
            return true;
        });
        ASSERT_TRUE(road.Setup(*source));
        road.Run(9);
        EXPECT_GE(blocks, 8);
        EXPECT_EQ(mismatches, 0);
        road.hub.Clear();
    }
}

TEST_F(SpectrumRoad, LinearAveragesCountUpAndTheFourthIsFinal) {
    SetSensor(100.0f);
    auto buffer = test::spectrum_buffer(
        4, test::spectrum_definition(400, 1600.0f, 4, r6600::kUnitGAcceleration));
    DataProcessorSpec processor;
    Attach(processor, buffer.get());
    std::vector<std::pair<int32_t, bool>> seen;
    processor.AddReadingCallback([&](DataProcessor& p) {
        seen.emplace_back(p.GetBuffer()->GetHeader().GetAverages(), p.GetBuffer()->IsFinal());
        return true;
    });
    StartDemo("0 50 1");
    ASSERT_TRUE(rig.Setup(*source));
    EXPECT_EQ(processor.BlockLength(), 1024u);
    rig.Run(10);  // 512 samples of the 4096 Hz stage per block
    ASSERT_GE(seen.size(), 4u);
    const std::vector<std::pair<int32_t, bool>> first(seen.begin(), seen.begin() + 4);
    EXPECT_EQ(first, (std::vector<std::pair<int32_t, bool>>{
                         {1, false}, {2, false}, {3, false}, {4, true}}));
}

}  // namespace

namespace {

// A source whose channel-0 code rises by one per sample, marks from level crossings.
class TriggeredRoad : public SpectrumRoad {
  protected:
    // The time blocks of the processor's first readings (values x |f| = 1).
    std::vector<std::vector<double>> Run(int32_t mode, int32_t percent, double level, int blocks,
                                         uint32_t* status = nullptr) {
        SetSensor(100.0f);
        test::ScriptedSource::Script script;
        script.rate = 65536;
        script.blockLength8 = 64;  // 512 samples a cycle: a reading starts before the mark
        script.code = [](int64_t sample, int32_t) { return static_cast<int32_t>(sample); };
        auto scripted = std::make_unique<test::ScriptedSource>(script);
        EXPECT_TRUE(scripted->Init(module));
        EXPECT_TRUE(scripted->Setup());
        EXPECT_TRUE(scripted->StartTransfer(0));
        source = std::move(scripted);
        buffer = test::spectrum_buffer(
            5, test::spectrum_definition(400, 25600.0f, 1, r6600::kUnitGAcceleration));
        auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
        processor = std::make_unique<DataProcessorSpec>();
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        EXPECT_TRUE(processor->Init(buffer.get(), nullptr, code, errors, warnings, nullptr));
        if (road != nullptr)
            road->hub.Clear();
        road = std::make_unique<test::ProcessorRig>();
        road->processors = {processor.get()};
        std::vector<std::vector<double>> blocks_seen;
        processor->AddReadingCallback([&](DataProcessor& p) {
            blocks_seen.emplace_back(spec.timeBlock.begin(), spec.timeBlock.begin() + 1024);
            if (status != nullptr)
                *status = p.GetStatus();
            return true;
        });
        road->options.crossingMarks = level > 0.0;
        road->options.markChannel = 0;
        road->options.markLevel = level;
        EXPECT_TRUE(road->Setup(*source, mode, percent));
        road->Run(blocks);
        return blocks_seen;
    }
    void TearDown() override {
        if (road != nullptr)
            road->hub.Clear();
        SpectrumRoad::TearDown();
    }
    std::unique_ptr<test::ProcessorRig> road;
    r6600::OwnedDataBuffer buffer;
    std::unique_ptr<DataProcessorSpec> processor;
};

TEST_F(TriggeredRoad, PretriggerHistoryAndDelayPlaceTheFirstBlock) {
    // Free running first: the value of one code step.
    const auto free = Run(0, 0, 0.0, 4);
    ASSERT_FALSE(free.empty());
    // The band stage's low-pass delays the ramp but keeps it straight once settled.
    const double step = (free[0][1000] - free[0][900]) / 100.0;
    ASSERT_GT(step, 0.0);
    for (std::size_t i = 901; i < 1024; ++i)
        ASSERT_NEAR(free[0][i] - free[0][i - 1], step, 1e-6 * step) << i;
    const auto sample_of = [step](double v) {
        return static_cast<int64_t>(std::llround(v / step));
    };
    // The stream's sample index of a value, from the settled part of the first block.
    const int64_t offset = sample_of(free[0][1000]) - 1000;

    struct Case {
        int32_t percent;
        int64_t first;
    };
    for (const Case& c : {Case{25, 5000 - 256}, Case{-10, 5000 + 103}}) {
        source->Disconnect();
        const auto triggered = Run(1, c.percent, 4999.5 * step, 16);
        ASSERT_FALSE(triggered.empty()) << c.percent;
        EXPECT_EQ(sample_of(triggered[0][0]) - offset, c.first) << c.percent;
        EXPECT_EQ(sample_of(triggered[0][1023]) - offset, c.first + 1023) << c.percent;
    }
}

}  // namespace

namespace {

TEST_F(SpectrumRoad, TimeSynchronousAveragingWithoutPulsesEndsWithTheNoPulseBit) {
    SetSensor(100.0f);
    test::ScriptedSource::Script script;
    script.blockLength8 = 64;
    script.code = [](int64_t sample, int32_t) {
        return static_cast<int32_t>(1000.0 * std::sin(0.01 * static_cast<double>(sample)));
    };
    auto scripted = std::make_unique<test::ScriptedSource>(script);
    ASSERT_TRUE(scripted->Init(module));
    ASSERT_TRUE(scripted->Setup());
    // One revolution at the lowest speed of 64 Hz: 1024 samples at 65536 Hz.
    scripted->Format().tacho.minimumSpeed = 64.0;
    ASSERT_TRUE(scripted->StartTransfer(0));
    source = std::move(scripted);
    auto def = test::spectrum_definition(400, 25600.0f, 8, r6600::kUnitGAcceleration);
    def.GetSettings<r6600::SpectrumSettings>()->specAvgEx = r6600::SpecAvgExTimeSynchro;
    auto buffer = test::spectrum_buffer(6, def);
    DataProcessorSpec processor;
    Attach(processor, buffer.get());
    std::vector<uint32_t> statuses;
    processor.AddReadingCallback([&](DataProcessor& p) {
        statuses.push_back(p.GetStatus());
        return true;
    });
    ASSERT_TRUE(rig.Setup(*source));
    EXPECT_EQ(processor.PulseWaitLimit(), 1024u);
    rig.Run(2);  // 1024 samples: still waiting
    EXPECT_TRUE(statuses.empty());
    rig.Run(1);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], DataProcessor::kStatusNoPulse);
    EXPECT_EQ(buffer->GetHeader().GetStatus(), 0x80);
}

TEST_F(SpectrumRoad, ZoomCentresTheBandAndShiftsIntegratedPhases) {
    SetSensor(100.0f);
    // 400 lines of 1 Hz around 6400 Hz; the tone lies 3 lines above the centre.
    auto def = test::spectrum_definition(400, 400.0f, 1, r6600::kUnitGAcceleration);
    auto* s = def.GetSettings<r6600::SpectrumSettings>();
    s->zoomSpectrum = true;
    s->centerFreq = 6400.0f;
    const double centre = def.GetZoomCentre();
    const double step = def.GetAbscissaStep();
    auto buffer = test::spectrum_buffer(7, def);
    auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
    DataProcessorSpecZoom zoom;
    Attach(zoom, buffer.get());
    std::vector<double> amplitude;
    zoom.AddReadingCallback([&](DataProcessor&) {
        if (amplitude.empty())
            amplitude = spec.amplitude;
        return true;
    });
    StartDemo(fmt_line(centre + 3 * step));
    ASSERT_TRUE(rig.Setup(*source));
    EXPECT_EQ(zoom.LineCount(), 401u);
    EXPECT_EQ(zoom.BlockLength(), 512u);
    EXPECT_EQ(zoom.CentreLine(), 200u);
    rig.Run(40);
    ASSERT_GE(amplitude.size(), 401u);
    const auto peak = std::max_element(amplitude.begin(), amplitude.begin() + 401);
    EXPECT_EQ(peak - amplitude.begin(), 203);

    // The phase shift of the integration order, wrapped into (-180, 180].
    EXPECT_EQ(zoom_phase_shift(2, true), -180.0);
    EXPECT_EQ(zoom_phase_shift(2, false), 180.0);
    EXPECT_EQ(zoom_phase_shift(-1, false), -90.0);
    EXPECT_EQ(zoom_phase_shift(3, false), 0.0);
    for (double p : {-170.0, -0.5, 0.0, 10.0, 180.0}) {
        const double moved = shift_phase(p, zoom_phase_shift(2, true));
        EXPECT_GT(moved, -180.0) << p;
        EXPECT_LE(moved, 180.0) << p;
        EXPECT_NEAR(std::fmod(moved - p + 720.0, 360.0), 180.0, 1e-9) << p;
    }
    EXPECT_EQ(shift_phase(DBL_MAX, 180.0), DBL_MAX);
}

TEST_F(SpectrumRoad, ZoomPhasesOfADoublyIntegratedItemMoveByHalfATurnAgainstTheRotation) {
    // One tone, two zoom items on the same hub: in g, and in um (integrated twice from the
    // sensor's g). Counted against the rotation, every line that has a phase moves by
    // 180 degrees, wrapped into (-180, 180].
    SetSensor(100.0f);
    const bool wasAgainst = InstrumentGlobals::GetPhaseSignFlag();
    instrument_globals().SetPhaseSignFlag(true);
    struct Restore {
        bool flag;
        ~Restore() { instrument_globals().SetPhaseSignFlag(flag); }
    } restore{wasAgainst};
    ASSERT_TRUE(InstrumentGlobals::GetPhaseSignFlag());

    const auto zoom_definition = [](r6600::Unit unit) {
        auto def = test::spectrum_definition(400, 400.0f, 1, unit);
        auto* s = def.GetSettings<r6600::SpectrumSettings>();
        s->zoomSpectrum = true;
        s->centerFreq = 6400.0f;
        return def;
    };
    const auto plainDef = zoom_definition(r6600::kUnitGAcceleration);
    auto plainBuffer = test::spectrum_buffer(8, plainDef);
    auto integratedBuffer = test::spectrum_buffer(9, zoom_definition(r6600::kUnitMicrometre));
    DataProcessorSpecZoom plain, integrated;
    Attach(plain, plainBuffer.get());
    Attach(integrated, integratedBuffer.get());
    std::vector<double> plainAmplitude, plainPhase, integratedPhase;
    plain.AddReadingCallback([&](DataProcessor&) {
        if (plainPhase.empty()) {
            const auto& spec = static_cast<r6600::DataBufferSpec&>(*plainBuffer);
            plainAmplitude = spec.amplitude;
            plainPhase = spec.phase;
        }
        return true;
    });
    integrated.AddReadingCallback([&](DataProcessor&) {
        if (integratedPhase.empty())
            integratedPhase = static_cast<r6600::DataBufferSpec&>(*integratedBuffer).phase;
        return true;
    });
    // A tone between lines, so that many lines carry its leakage and a phase.
    StartDemo(fmt_line(plainDef.GetZoomCentre() + 3.4 * plainDef.GetAbscissaStep()));
    ASSERT_TRUE(rig.Setup(*source));
    EXPECT_TRUE(plain.GetHeader().IsAgainstRotation());
    rig.Run(40);
    ASSERT_GE(plainPhase.size(), 401u);
    ASSERT_GE(integratedPhase.size(), 401u);
    const double peak = *std::max_element(plainAmplitude.begin(), plainAmplitude.begin() + 401);
    int compared = 0;
    for (std::size_t i = 0; i < 401; ++i) {
        if (plainAmplitude[i] < 1e-3 * peak)
            continue;
        ++compared;
        EXPECT_GT(integratedPhase[i], -180.0) << i;
        EXPECT_LE(integratedPhase[i], 180.0) << i;
        const double moved = std::fmod(integratedPhase[i] - plainPhase[i] + 720.0, 360.0);
        EXPECT_NEAR(moved, 180.0, 1e-9) << i << ": " << plainPhase[i] << " " << integratedPhase[i];
    }
    EXPECT_GT(compared, 10);
}

}  // namespace

namespace {

TEST_F(SpectrumRoad, ATresholdAboveTheOverallValueMarksEveryReading) {
    SetSensor(100.0f);  // the tone of 1 V is 10 g: its overall value is about 10
    struct Case {
        double treshold;
        uint32_t bit;
    };
    for (const Case& c : {Case{1000.0, DataProcessor::kStatusBelowTreshold}, Case{1.0, 0u}}) {
        auto buffer = test::spectrum_buffer(
            8, test::spectrum_definition(400, 1600.0f, 1, r6600::kUnitGAcceleration));
        DataProcessorSpec processor;
        buffer->GetDataCell().threshold = c.treshold;  // the item's level, taken by Init
        rig.processors.clear();
        Attach(processor, buffer.get());
        ASSERT_EQ(buffer->GetBands().size(), 1u);
        std::vector<uint32_t> statuses;
        processor.AddReadingCallback([&](DataProcessor& p) {
            statuses.push_back(p.GetStatus());
            return true;
        });
        StartDemo("0 50 1");
        ASSERT_TRUE(rig.Setup(*source));
        rig.Run(3);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses[0], c.bit) << c.treshold;
        EXPECT_NEAR(std::abs(buffer->GetBands()[0]), 10.0, 0.5) << c.treshold;
        source->Disconnect();
        rig.hub.Clear();
    }
}

// An envelope spectrum of a 4000 Hz carrier modulated at 100 Hz over 400 lines to 1600 Hz
// (4 Hz a line): the modulation and its second harmonic lie on their own lines, 25 and 50;
// the envelope is sampled at the rate of the spectrum's range, so that one average is
// 0.25 s of signal.
using test::WaveformRoad;

TEST_F(WaveformRoad, EnvelopeSpectrumPutsTheModulationOnItsLine) {
    SetSensors();
    r6600::DataCellTypeParam d = test::definition_of(r6600::DataTypeDemodSpec);
    auto* s = d.GetSettings<r6600::DemodSpectrumSettings>();
    s->range = 1600.0f;
    s->lines = 400;
    s->numAvg = 4;
    auto buffer = test::item_buffer(1, d);
    DataProcessorSpec processor;
    Attach(processor, buffer.get());
    int endCycle = 0;
    processor.AddReadingCallback([this, &endCycle](DataProcessor& p) {
        if (endCycle == 0 && p.GetBuffer()->IsFinal())
            endCycle = rig.cycles + 1;
        return true;
    });
    StartSource([](int64_t sample, int32_t) -> int32_t {
        const double t = static_cast<double>(sample) / 65536.0;
        const double envelope = 1.0 + 0.5 * std::cos(2 * M_PI * 100.0 * t);
        return static_cast<int32_t>(std::lround(1e5 * envelope * std::sin(2 * M_PI * 4000.0 * t)));
    });
    ASSERT_TRUE(Prepare());
    for (int i = 0; i < 64 && endCycle == 0; ++i)
        rig.Run(1);
    // Four averages of 0.25 s in cycles of 2048 samples.
    EXPECT_EQ(endCycle, 32);
    ASSERT_DOUBLE_EQ(buffer->GetAbscissaStep(), 4.0);
    const auto& spec = static_cast<const r6600::DataBufferSpec&>(*buffer);
    const double* a = spec.amplitude.data();
    // Above the leakage of the envelope's mean (lines 0 and 1 of the Hann window).
    const double* top = std::max_element(a + 3, a + 400);
    EXPECT_EQ(top - a, 25);
    const double* second = std::max_element(a + 40, a + 400);
    EXPECT_EQ(second - a, 50);
    EXPECT_LT(a[60], 1e-2 * *top);
}

}  // namespace

namespace {

// A bump test's road: three hits separated by silence, each a decaying pulse whose rising
// edge is the only crossing of the trigger level. With a new trigger per block (trigger
// mode 3) every average of a reading waits for a hit of its own; with mode 1 the first hit
// opens the reading and the next blocks follow it without a break.
class BumpRoad : public SpectrumRoad {
  protected:
    static constexpr int64_t kHits[3] = {5000, 25000, 45000};
    static constexpr double kPeaks[3] = {20000.0, 30000.0, 40000.0};  // codes
    static constexpr double kDecay[3] = {300.0, 400.0, 500.0};       // samples
    static constexpr int32_t kCycleSamples = 512;

    static int32_t Code(int64_t sample) {
        double code = 0.0;
        for (int k = 0; k < 3; ++k) {
            if (sample >= kHits[k])
                code += kPeaks[k] * std::exp(-static_cast<double>(sample - kHits[k]) / kDecay[k]);
        }
        return static_cast<int32_t>(std::lround(code));
    }
    // The cycle that holds a sample.
    static int32_t CycleOf(int64_t sample) { return static_cast<int32_t>(sample / kCycleSamples); }

    struct Reading {
        int32_t cycle = 0;
        int32_t averages = 0;
        bool final = false;
        std::vector<double> timeBlock;  // the spectrum's block (values x |f|)
        std::vector<double> amplitude;
    };
    // The readings of the processor on the definition under the hub's trigger mode, until
    // well after the third hit.
    template <typename Processor>
    std::vector<Reading> Run(int32_t mode, const r6600::DataCellTypeParam& definition) {
        SetSensor(100.0f);
        test::ScriptedSource::Script script;
        script.rate = 65536;
        script.blockLength8 = kCycleSamples / 8;
        script.code = [](int64_t sample, int32_t) { return Code(sample); };
        auto scripted = std::make_unique<test::ScriptedSource>(script);
        EXPECT_TRUE(scripted->Init(module));
        EXPECT_TRUE(scripted->Setup());
        EXPECT_TRUE(scripted->StartTransfer(0));
        source = std::move(scripted);
        buffer_ = test::spectrum_buffer(11, definition);
        auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer_);
        processor_ = std::make_unique<Processor>();
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        EXPECT_TRUE(processor_->Init(buffer_.get(), nullptr, code, errors, warnings, nullptr));
        if (road_ != nullptr)
            road_->hub.Clear();
        road_ = std::make_unique<test::ProcessorRig>();
        road_->processors = {processor_.get()};
        std::vector<Reading> readings;
        processor_->AddReadingCallback([&](DataProcessor& p) {
            readings.push_back({road_->cycles, p.GetBuffer()->GetHeader().GetAverages(),
                                p.GetBuffer()->IsFinal(), spec.timeBlock, spec.amplitude});
            return true;
        });
        // The level lies between the silence and every hit's first sample (mV at the input).
        road_->options.crossingMarks = true;
        road_->options.markChannel = 0;
        road_->options.markLevel = 10000.0 * 6900.0 / 4194304.0 / 100.0;
        EXPECT_TRUE(road_->Setup(*source, mode, 0));
        road_->Run(CycleOf(kHits[2]) + 40);
        return readings;
    }
    void TearDown() override {
        if (road_ != nullptr)
            road_->hub.Clear();
        SpectrumRoad::TearDown();
    }

    std::unique_ptr<test::ProcessorRig> road_;
    r6600::OwnedDataBuffer buffer_;
    std::unique_ptr<DataProcessor> processor_;
};

TEST_F(BumpRoad, EachAverageWaitsForAHitOfItsOwnAndTheSpectrumIsTheirMean) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const auto definition = test::spectrum_definition(400, 25600.0f, 3, r6600::kUnitGAcceleration);
    const std::vector<Reading> readings = Run<DataProcessorSpec>(3, definition);
    // One reading of three averages, each stored in the cycle its hit's block ends in: the
    // hits still to make go 3, 2, 1 only with hits.
    ASSERT_EQ(readings.size(), 3u);
    const double f = 6900.0 / 4194304.0 / 100.0;  // g per code at 100 mV/g
    test::TempDir dir;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(readings[k].averages, k + 1);
        EXPECT_EQ(readings[k].final, k == 2);
        EXPECT_EQ(readings[k].cycle, CycleOf(kHits[k] + 1023));
        append_doubles((dir / "blocks.bin").string(), readings[k].timeBlock.data(), 1024);
    }
    append_doubles((dir / "amplitude.bin").string(), readings[2].amplitude.data(), 401);
    std::vector<double> codes;
    for (int64_t n = 0; n < kHits[2] + 1024; ++n)
        codes.push_back(Code(n));
    append_doubles((dir / "codes.bin").string(), codes.data(), codes.size());
    // Each block starts at its hit's first sample of the signal through the spectrum's
    // low-pass (its range, 25600 Hz); the spectrum is the mean of the blocks' power.
    const std::optional<std::string> out = test::python_output(
        test::python_shipped_low_pass() + R"PY(
import sys
import numpy as np
N, L = 1024, 401
blocks = np.fromfile(sys.argv[1] + "/blocks.bin", dtype="<f8").reshape(3, N)
amp = np.fromfile(sys.argv[1] + "/amplitude.bin", dtype="<f8")
f = float(sys.argv[2])
y = shipped_low_pass(np.fromfile(sys.argv[1] + "/codes.bin", dtype="<f8"), 25600.0, 65536.0) * f
hits = [int(h) for h in sys.argv[3:6]]
starts = max(np.abs(blocks[k] - y[h:h + N]).max() for k, h in enumerate(hits))
w = 1 - np.cos(2 * np.pi * np.arange(N) / (N - 1))
power = np.mean([np.abs(np.fft.rfft(b * w)[:L] / N) ** 2 for b in blocks], axis=0)
ref = np.sqrt(2 * power); ref[0] = np.sqrt(power[0])
worst = np.max(np.abs(amp - ref)) / np.max(ref)
print("starts" if starts < 1e-9 * np.abs(y).max() else "starts %g" % starts,
      "ok" if worst < 1e-9 else "worst %g" % worst)
)PY",
        test::quoted(dir.path()) + " " +
            fmt::sprintf("%.17g %d %d %d", f, kHits[0], kHits[1], kHits[2]));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "starts ok\n");
}

TEST_F(BumpRoad, ReArmingFollowsTheTriggerModeForBothSpectra) {
    auto zoom = test::spectrum_definition(400, 6400.0f, 3, r6600::kUnitGAcceleration);
    zoom.GetSettings<r6600::SpectrumSettings>()->zoomSpectrum = true;
    zoom.GetSettings<r6600::SpectrumSettings>()->centerFreq = 6400.0f;
    const auto plain = test::spectrum_definition(400, 25600.0f, 3, r6600::kUnitGAcceleration);
    struct Case {
        const char* name;
        bool zoomed;
        int32_t mode;
    };
    for (const Case& c : {Case{"spectrum, new trigger per block", false, 3},
                          Case{"spectrum, one trigger per reading", false, 1},
                          Case{"zoom, new trigger per block", true, 3},
                          Case{"zoom, one trigger per reading", true, 1}}) {
        SCOPED_TRACE(c.name);
        const std::vector<Reading> readings =
            c.zoomed ? Run<DataProcessorSpecZoom>(c.mode, zoom)
                     : Run<DataProcessorSpec>(c.mode, plain);
        ASSERT_GE(readings.size(), 3u);
        EXPECT_EQ(readings[2].averages, 3);
        EXPECT_TRUE(readings[2].final);
        if (c.mode == 3) {
            // Average k after hit k and before the next one; nothing more without hits.
            EXPECT_EQ(readings.size(), 3u);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(readings[k].averages, k + 1) << k;
                EXPECT_GE(readings[k].cycle, CycleOf(kHits[k])) << k;
                if (k < 2) {
                    EXPECT_LT(readings[k].cycle, CycleOf(kHits[k + 1])) << k;
                }
            }
        } else {
            // The three blocks follow the first hit without a break; the next hits open the
            // next readings.
            EXPECT_LT(readings[2].cycle, CycleOf(kHits[1]));
            EXPECT_GT(readings.size(), 3u);
        }
        source->Disconnect();
    }
}

}  // namespace
