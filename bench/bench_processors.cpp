// Throughput of the measuring road: the demo source's reader thread makes frames at
// 65536 Hz on four inputs, a measuring device's loop thread decodes them, runs the signal
// hub and four spectrum processors (one per input, 3200 lines over 25600 Hz, N = 8192,
// 8 linear averages) that store their readings in spectrum buffers. The counter
// signal_s_per_cpu_s is seconds of signal per CPU second of the whole process (reader and
// device threads together); the goal is at least 100, with no overlap and with 67 %. The
// same road with 25600 lines (N = 65536) should keep at least 2/3 of the 3200-line speed;
// bare FFTW's transforms of the road (4 x 65536 / N per signal second) give its floor on the
// same counter, for the ratio.
//
// The second road: a scripted source (two inputs, a tacho pulse every 2048 samples) feeds
// one time waveform (8192 samples), one overall RMS, one orbit (2048 samples), one
// 1/3-octave spectrum, one order analysis (R = 8, 10 orders) and one order spectrum (1600
// lines, 32 revolutions per block); same counter and goal. The readings counter shows that
// every processor stored readings.
//
// The third road: a scripted source (four current inputs of 10 mV/A, 50 Hz currents with
// harmonics, a tacho pulse every 2048 samples, DC words) feeds one two-sided spectrum (3200
// lines, 8 averages, 50 % overlap), one frequency response (3200 lines), one amplitude and
// phase, one DC value, one A-weighted 1/3-octave level and one three-phase motor-current
// analysis; same counter, goal at least 50.
//
// The fourth road: a scripted source (two inputs, a tacho pulse every 2048 samples, DC words)
// feeds one cepstrum (3200 lines, 4 averages), one density over an overall value, one centre
// line, one filtered orbit and one fault-source evaluation with all four children; same
// counter, goal at least 50.
//
// The fifth road: a scripted source (two inputs at right angles, a tacho pulse every 2048
// samples) feeds one phase shift (64 Hz), one speed, one real and one complex Smax (2048
// samples), one recording into a scratch measurement directory and one online-tree point
// with its four hidden source measurements (order spectrum, velocity and acceleration
// spectra, velocity RMS), which the device makes as the engine's module device does; same
// counter, goal at least 50.
//
// The sixth road: one ultrasound measurement alone on a scripted source at 196608 Hz (a
// 29952 Hz tone on input 0); same counter, goal at least 20.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_paths.h"
#include "instrument/analyser_measurement_directory.h"
#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument.h"
#include "core/ac_sensor_settings.h"
#include "core/data_type_codes.h"
#include "core/dc_sensor_settings.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "processors/data_processor_aps.h"
#include "processors/data_processor_ceps.h"
#include "processors/data_processor_dc.h"
#include "processors/data_processor_density.h"
#include "processors/data_processor_forbit.h"
#include "processors/data_processor_fresp.h"
#include "processors/data_processor_full_spec.h"
#include "processors/data_processor_gaps.h"
#include "processors/data_processor_level.h"
#include "processors/data_processor_mca.h"
#include "processors/data_processor_octave.h"
#include "processors/data_processor_orbit.h"
#include "processors/data_processor_ord_spec.h"
#include "processors/data_processor_orda.h"
#include "processors/data_processor_phase_shift.h"
#include "processors/data_processor_record.h"
#include "processors/data_processor_smax.h"
#include "processors/data_processor_spec.h"
#include "processors/data_processor_speed.h"
#include "processors/data_processor_tevra.h"
#include "processors/data_processor_ulmex.h"
#include "processors/data_processor_ultrasound.h"
#include "processors/data_processor_time.h"
#include "processors/data_processor_wideband.h"
#include "processors/processor_device.h"
#include "processors/sample_drive.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_ptr.h"
#include "support/test_device.h"

namespace {

namespace fs = std::filesystem;

double process_cpu_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The processor of a hidden source measurement's type (those the online-tree point asks
// for); null for another type.
std::unique_ptr<DataProcessor> hidden_processor(r6600::DataType type) {
    switch (type) {
        case r6600::DataTypeSpec:
            return std::make_unique<DataProcessorSpec>();
        case r6600::DataTypeOrderSpectrum:
            return std::make_unique<DataProcessorOrdSpec>();
        case r6600::DataTypeWideband:
            return std::make_unique<DataProcessorWideband>();
        default:
            return nullptr;
    }
}

// The device's side for the processors; the hub and processors run in the loop's cycle
// hook in the device's order. Hidden source measurements are made as the engine's module
// device makes them: one buffer and processor per distinct definition, run before the
// processors that ask for them.
class RoadDevice : public test::TestDevice, public ProcessorDevice {
  public:
    r6600::FILETIME GetDataTime() const override { return time; }
    int32_t GetDataCounter() const override { return counter; }
    double GetDcValue(int32_t) const override { return 0.0; }
    int32_t GetBlockPosition() const override { return hub.SampleIndex(); }
    double GetModuleSpeed(int32_t) const override { return 0.0; }
    const ProcessorCycleFlags& GetCycleFlags() const override { return flags; }
    r6600::DataBuffer* GetSourceBuffer(const r6600::DataCell& definition, int32_t& resultCode,
                                       std::vector<std::wstring>& errors,
                                       std::vector<std::wstring>& warnings) override {
        for (const Hidden& h : hidden) {
            if (h.buffer.Get()->GetDataCell().Equals(definition))
                return h.buffer.Get();
        }
        Hidden h{r6600::DataBufferPtr(definition, 0), hidden_processor(definition.typeParam.type)};
        if (!h.buffer || !h.processor ||
            !h.processor->Init(h.buffer.Get(), nullptr, resultCode, errors, warnings, nullptr) ||
            !h.processor->InitOnDevice(this, resultCode, errors, nullptr, true))
            return nullptr;
        processors.push_back(h.processor.get());
        hidden.push_back(std::move(h));
        return hidden.back().buffer.Get();
    }
    DataProcessor* FindProcessorForBuffer(const r6600::DataBuffer* buffer) const override {
        for (const Hidden& h : hidden) {
            if (h.buffer.Get() == buffer)
                return h.processor.get();
        }
        return nullptr;
    }

    void Cycle() {
        if (!prepared) {
            hub.Setup(GetPipeline(), GetSource()->GetFormat(), 0, 0);
            for (DataProcessor* p : processors) {
                p->Prepare(&hub, nullptr);
                // As the engine's module device: only those that take chain data are driven.
                if (p->TakesChainData())
                    chainConsumers.push_back(p);
            }
            prepared = true;
        }
        hub.Cycle();
        for (DataProcessor* p : processors) {
            if (p->IsFinished())
                p->StartGate(this);
        }
        for (DataProcessor* p : processors)
            p->OnCycle(flags);
        drive_hub_block(hub, drive, chainConsumers);
        for (DataProcessor* p : processors)
            p->EndOfCycle();
        time += ticksPerCycle;
        ++counter;
    }

    struct Hidden {
        r6600::DataBufferPtr buffer;
        std::unique_ptr<DataProcessor> processor;
    };
    std::vector<DataProcessor*> processors;  // not owned (the hidden ones: in hidden)
    std::vector<DataProcessor*> chainConsumers;  // those of processors the hub block drives
    std::vector<Hidden> hidden;
    int64_t ticksPerCycle = 1250000;  // 8192 samples at 65536 Hz
    SampleDrive drive;
    ModuleSignalHub hub;
    ProcessorCycleFlags flags;
    bool prepared = false;
    r6600::FILETIME time = 133000000000000000ULL;
    int32_t counter = 0;
};

// The cycles a road runs per iteration: 400, or R6600_BENCH_CYCLES when set (fewer keep an
// instruction-counting run under valgrind short).
int32_t road_cycles() {
    const char* text = std::getenv("R6600_BENCH_CYCLES");
    const int32_t cycles = text != nullptr ? std::atoi(text) : 0;
    return cycles > 0 ? cycles : 400;
}

// Runs the device's loop for 400 cycles (of 8192 samples at 65536 Hz: 50 s of signal) per
// iteration and sets the counter of signal seconds per CPU second of the process.
template <typename Device>
void measure_loop(benchmark::State& state, Device& device, double cycleSeconds = 8192.0 / 65536.0) {
    const int32_t cycles = road_cycles();
    double signalSeconds = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const double cpu0 = process_cpu_seconds();
        const int32_t start = device.cycles.load();
        if (!device.StartMeasLoop()) {
            state.SkipWithError("the loop did not start");
            break;
        }
        device.WaitForCycles(start + cycles, std::chrono::minutes(5));
        device.StopMeasLoop();
        cpuSeconds += process_cpu_seconds() - cpu0;
        signalSeconds += (device.cycles.load() - start) * cycleSeconds;
    }
    state.counters["signal_s_per_cpu_s"] = cpuSeconds > 0.0 ? signalSeconds / cpuSeconds : 0.0;
}

void run_road(benchmark::State& state, uint8_t overlap, int32_t lines = 3200) {
    const bench::ScratchPaths paths;
    const std::wstring demo = demo_dir();
    fs::create_directories(fs::path(std::string(demo.begin(), demo.end())));
    std::ofstream(fs::path(std::string(demo.begin(), demo.end())) / "bench.txt") << "0 50 1";

    Instrument& inst = instrument();
    inst.InitCnt(1, 1);
    InstrumentModule* module = inst.GetModule(0);
    module->SetDemoSource(L"bench.txt");
    // Accelerometers on the four inputs: a road run before may have left other sensors there.
    for (uint32_t i = 0; i < 4; ++i) {
        r6600::AcSensorSettings sensor;
        sensor.unit = r6600::kUnitGAcceleration;
        inst.SetInputRecord(i, &sensor);
        module->setup.acSensors[i] = sensor;
    }

    std::vector<r6600::OwnedDataBuffer> buffers;
    std::vector<std::unique_ptr<DataProcessorSpec>> processors;
    RoadDevice device;
    for (int32_t ch = 0; ch < 4; ++ch) {
        r6600::DataCellTypeParam spec;
        spec.type = r6600::DataTypeSpec;
        spec.LoadDefaultSettings();
        auto* s = spec.GetSettings<r6600::SpectrumSettings>();
        s->lines = lines;
        s->range = 25600.0f;
        s->highpass = 0.0f;
        s->numAvg = 8;
        s->overlap = overlap;
        s->channel = static_cast<uint8_t>(ch);
        s->unit = r6600::kUnitGAcceleration;
        r6600::ProjectItem item;
        item.body.nodeType = r6600::NodeMeasurement;
        item.id = ch + 1;
        item.body.cell.typeParam = spec;
        buffers.push_back(r6600::DataBuffer::CreateForItem(&item, nullptr));
        auto p = std::make_unique<DataProcessorSpec>();
        int32_t code = 0;
        DataProcessor::Messages errors, warnings;
        if (buffers.back() == nullptr ||
            !p->Init(buffers.back().get(), nullptr, code, errors, warnings, nullptr)) {
            state.SkipWithError("a processor did not initialise");
            return;
        }
        device.processors.push_back(p.get());
        processors.push_back(std::move(p));
    }
    device.onCycle = [](test::TestDevice& d) { static_cast<RoadDevice&>(d).Cycle(); };
    if (!device.CreateSignalSource(module, false)) {
        state.SkipWithError("no demo source");
        return;
    }
    r6600::BoardChannelSelection selection;
    selection.sampleRate = 65536;
    selection.acEnabled = {1, 1, 1, 1};
    device.GetSource()->SetSettings(selection);

    measure_loop(state, device);
    device.hub.Clear();
}

void BM_FourSpectraNoOverlap(benchmark::State& state) {
    run_road(state, 0);
}
void BM_FourSpectraOverlap67(benchmark::State& state) {
    run_road(state, 67);
}
void BM_FourSpectra25600Lines(benchmark::State& state) {
    run_road(state, 0, 25600);
}

// The transforms alone that the four-spectrum road makes per second of signal, by bare FFTW
// (the plan kind of the transform layer) on one block in the cache: four inputs at 65536 Hz
// in blocks of N samples without overlap. The road's floor; same counter.
void BM_BareFftwOfFourSpectra(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double* in = fftw_alloc_real(static_cast<std::size_t>(n));
    fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
    for (int i = 0; i < n; ++i)
        in[i] = std::sin(0.1 * i) * (1.0 - std::cos(2.0 * 3.141592653589793 * i / (n - 1)));
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    const int32_t perSecond = 4 * 65536 / n;
    const int32_t seconds = road_cycles() / 8;
    double cpuSeconds = 0.0;
    double signalSeconds = 0.0;
    for (auto _ : state) {
        const double cpu0 = process_cpu_seconds();
        for (int32_t k = 0; k < seconds * perSecond; ++k) {
            fftw_execute_dft_r2c(plan, in, out);
            benchmark::DoNotOptimize(out);
        }
        cpuSeconds += process_cpu_seconds() - cpu0;
        signalSeconds += seconds;
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
    state.counters["signal_s_per_cpu_s"] = cpuSeconds > 0.0 ? signalSeconds / cpuSeconds : 0.0;
}

// The codes of count samples of a channel from sample first on, out of a table that holds
// a whole period of each input, one input after the other (the period repeats).
void lookup_codes(const std::vector<int32_t>& table, int32_t channels, int64_t first,
                  int32_t channel, int32_t* codes, int32_t count) {
    const int64_t period = static_cast<int64_t>(table.size()) / channels;
    const int32_t* input = table.data() + channel * period;
    int64_t n = first % period;
    while (count > 0) {
        const int32_t run = static_cast<int32_t>(std::min<int64_t>(count, period - n));
        std::copy_n(input + n, run, codes);
        codes += run;
        count -= run;
        n = 0;
    }
}

// The definition of a type on input 0 (and 1), in g, with the changes of `edit`.
template <typename Settings, typename Edit>
r6600::DataCellTypeParam road_item(r6600::DataType type, Edit edit) {
    r6600::DataCellTypeParam d;
    d.type = type;
    d.LoadDefaultSettings();
    auto* s = d.GetSettings<Settings>();
    if constexpr (requires { s->unit; })
        s->unit = r6600::kUnitGAcceleration;
    edit(*s);
    return d;
}

// The processors of a road, each with the buffer of its definition and its count of
// readings.
struct RoadProcessors {
    std::vector<r6600::OwnedDataBuffer> buffers;
    std::vector<std::unique_ptr<DataProcessor>> processors;
    std::vector<int32_t> readings;

    // Gives each processor a buffer for the definition at its place and initialises it (on
    // the device too when onDevice), counts its readings and adds it to the device's
    // processors; false when a buffer or processor fails.
    bool Init(const std::vector<r6600::DataCellTypeParam>& items, RoadDevice& device,
              bool onDevice) {
        readings.assign(processors.size(), 0);
        for (std::size_t i = 0; i < items.size(); ++i) {
            r6600::ProjectItem item;
            item.body.nodeType = r6600::NodeMeasurement;
            item.id = static_cast<int32_t>(i) + 1;
            item.body.cell.typeParam = items[i];
            buffers.push_back(r6600::DataBuffer::CreateForItem(&item, nullptr));
            int32_t code = 0;
            DataProcessor::Messages errors, warnings;
            if (buffers.back() == nullptr ||
                !processors[i]->Init(buffers.back().get(), nullptr, code, errors, warnings,
                                     nullptr) ||
                (onDevice && !processors[i]->InitOnDevice(&device, code, errors, nullptr, true)))
                return false;
            int32_t* count = &readings[i];
            processors[i]->AddReadingCallback([count](DataProcessor&) {
                ++*count;
                return true;
            });
            device.processors.push_back(processors[i].get());
        }
        return true;
    }

    // The fewest readings of a processor that stores readings (a recording stores none).
    int32_t Fewest() const {
        int32_t fewest = readings.empty() ? 0 : readings[0];
        for (std::size_t i = 0; i < readings.size(); ++i) {
            if (dynamic_cast<DataProcessorRecord*>(processors[i].get()) == nullptr)
                fewest = std::min(fewest, readings[i]);
        }
        return fewest;
    }
};

void BM_WaveformValueOrbitOctaveOrders(benchmark::State& state) {
    const bench::ScratchPaths paths;
    Instrument& inst = instrument();
    inst.InitCnt(1, 1);
    InstrumentModule* module = inst.GetModule(0);
    for (uint32_t i = 0; i < 2; ++i) {
        r6600::AcSensorSettings sensor;
        sensor.unit = r6600::kUnitGAcceleration;
        sensor.positionAngle = i == 0 ? 45.0f : 135.0f;
        inst.SetInputRecord(i, &sensor);
        module->setup.acSensors[i] = sensor;
    }

    const auto full = [](auto& s) {
        s.highpass = 0.0f;
        s.lowpass = 0.0f;
        s.fs = 65536.0f;
    };
    std::vector<r6600::DataCellTypeParam> items = {
        road_item<r6600::TimeSettings>(r6600::DataTypeTime,
                                       [&](auto& s) {
                                           full(s);
                                           s.numSamples = 8192;
                                       }),
        road_item<r6600::OverallSettings>(r6600::DataTypeWideband,
                                          [&](auto& s) {
                                              full(s);
                                              s.numSamples = 8192;
                                          }),
        road_item<r6600::OrbitSettings>(r6600::DataTypeOrbit,
                                        [&](auto& s) {
                                            full(s);
                                            s.numSamples = 2048;
                                        }),
        road_item<r6600::OctaveSettings>(
            r6600::DataTypeOctaveSpectrum,
            [](auto& s) { s.octResolution = r6600::OctResolution1_3; }),
        road_item<r6600::OrdersSettings>(r6600::DataTypeOrders,
                                         [](auto& s) {
                                             s.orders.highestOrder = 10;
                                             s.resolutionOrders = 8;
                                         }),
        road_item<r6600::OrderSpectrumSettings>(r6600::DataTypeOrderSpectrum,
                                                [](auto& s) {
                                                    s.lines = 1600;
                                                    s.numOrders = 50.0f;
                                                    s.lowpassOrdSpec = 3200.0f;
                                                }),
    };
    RoadProcessors road;
    road.processors.push_back(std::make_unique<DataProcessorTime>());
    road.processors.push_back(std::make_unique<DataProcessorWideband>());
    road.processors.push_back(std::make_unique<DataProcessorOrbit>());
    road.processors.push_back(std::make_unique<DataProcessorOctave>());
    road.processors.push_back(std::make_unique<DataProcessorOrda>());
    road.processors.push_back(std::make_unique<DataProcessorOrdSpec>());
    RoadDevice device;
    if (!road.Init(items, device, false)) {
        state.SkipWithError("a processor did not initialise");
        return;
    }

    // One revolution of two probes, one probe after the other, copied out per frame.
    std::vector<int32_t> revolution(2 * 4096);
    for (int32_t n = 0; n < 4096; ++n) {
        const double theta = 2.0 * 3.141592653589793 * n / 2048.0;
        revolution[n] =
            static_cast<int32_t>(60000.0 * (std::cos(theta) + 0.3 * std::cos(0.5 * theta) +
                                            0.2 * std::sin(3.0 * theta)));
        revolution[4096 + n] = static_cast<int32_t>(60000.0 * std::sin(theta));
    }
    test::ScriptedSource::Script script;
    script.acEnabled = {1, 1, 0, 0};
    script.blockLength8 = 1024;  // 8192 samples a frame
    script.codes = [&revolution](int64_t first, int32_t channel, int32_t* codes, int32_t count) {
        lookup_codes(revolution, 2, first, channel, codes, count);
    };
    script.tacho = [](int64_t group) { return static_cast<uint8_t>(group % 256 == 0 ? 1 : 0); };
    device.onCycle = [](test::TestDevice& d) { static_cast<RoadDevice&>(d).Cycle(); };
    if (!device.AttachSource(std::make_unique<test::ScriptedSource>(script), module, false)) {
        state.SkipWithError("no source");
        return;
    }

    measure_loop(state, device);
    state.counters["fewest_readings"] = road.Fewest();
    device.hub.Clear();
}

void BM_PairDcPhaseResponseLevelMotor(benchmark::State& state) {
    const bench::ScratchPaths paths;
    Instrument& inst = instrument();
    inst.InitCnt(1, 1);
    InstrumentModule* module = inst.GetModule(0);
    for (uint32_t i = 0; i < 4; ++i) {
        r6600::AcSensorSettings sensor;
        // Three current clamps and a microphone.
        sensor.unit = i < 3 ? r6600::kUnitAmpere : r6600::kUnitPascal;
        sensor.sensitivity = 10.0f;
        sensor.positionAngle = i == 0 ? 0.0f : 90.0f;
        inst.SetInputRecord(i, &sensor);
        module->setup.acSensors[i] = sensor;
    }
    r6600::DcSensorSettings dc;
    inst.SetDcRecord(0, &dc);

    std::vector<r6600::DataCellTypeParam> items = {
        road_item<r6600::SpectrumSettings>(r6600::DataTypeSpec,
                                           [](auto& s) {
                                               s.fullSpectrum = true;
                                               s.lines = 3200;
                                               s.range = 25600.0f;
                                               s.highpass = 0.0f;
                                               s.numAvg = 8;
                                               s.overlap = 50;
                                               s.unit = r6600::kUnitAmpere;
                                           }),
        road_item<r6600::FrespSettings>(r6600::DataTypeFresp,
                                        [](auto& s) {
                                            s.lines = 3200;
                                            s.range = 25600.0f;
                                            s.numAvg = 8;
                                        }),
        road_item<r6600::ApsSettings>(r6600::DataTypeAps,
                                      [](auto& s) { s.unit = r6600::kUnitAmpere; }),
        road_item<r6600::DcSettings>(r6600::DataTypeDc,
                                     [](auto& s) { s.unit = r6600::kUnitMillivolt; }),
        road_item<r6600::OctaveSettings>(r6600::DataTypeSoundLevel,
                                         [](auto& s) {
                                             s.octResolution = r6600::OctResolution1_3;
                                             s.octWeighting = r6600::OctWeightingA;
                                             s.channel = 3;
                                             s.unit = r6600::kUnitPascal;
                                         }),
        road_item<r6600::McsaSettings>(r6600::DataTypeMcsa,
                                       [](auto& s) {
                                           s.threePhase = true;
                                           s.word1 = 2;
                                           s.word2 = 28;
                                           s.value1 = 50.0f;
                                           s.value2 = 24.5f;
                                       }),
    };
    RoadProcessors road;
    road.processors.push_back(std::make_unique<DataProcessorFullSpec>());
    road.processors.push_back(std::make_unique<DataProcessorFresp>());
    road.processors.push_back(std::make_unique<DataProcessorAps>());
    road.processors.push_back(std::make_unique<DataProcessorDc>());
    road.processors.push_back(std::make_unique<DataProcessorLevel>());
    road.processors.push_back(std::make_unique<DataProcessorMca>());
    RoadDevice device;
    if (!road.Init(items, device, false)) {
        state.SkipWithError("a processor did not initialise");
        return;
    }

    // One second of three 50 Hz currents with a fifth harmonic and a fourth input of noise,
    // one input after the other, copied out per frame.
    std::vector<int32_t> second(4 * 65536);
    uint32_t noise = 12345;
    for (int32_t n = 0; n < 65536; ++n) {
        const double t = n / 65536.0;
        for (int32_t k = 0; k < 3; ++k) {
            const double phase = 2.0 * 3.141592653589793 * (50.0 * t - k / 3.0);
            second[static_cast<std::size_t>(k * 65536 + n)] =
                static_cast<int32_t>(80000.0 * (std::cos(phase) + 0.05 * std::cos(5.0 * phase)));
        }
        noise = noise * 1664525u + 1013904223u;
        second[static_cast<std::size_t>(3 * 65536 + n)] =
            static_cast<int32_t>(noise >> 12) - 524288;
    }
    test::ScriptedSource::Script script;
    script.acEnabled = {1, 1, 1, 1};
    script.blockLength8 = 1024;  // 8192 samples a frame
    script.codes = [&second](int64_t first, int32_t channel, int32_t* codes, int32_t count) {
        lookup_codes(second, 4, first, channel, codes, count);
    };
    script.tacho = [](int64_t group) { return static_cast<uint8_t>(group % 256 == 0 ? 1 : 0); };
    script.dc = [](int64_t frame, int32_t) { return static_cast<int16_t>(1000 + frame % 100); };
    device.onCycle = [](test::TestDevice& d) { static_cast<RoadDevice&>(d).Cycle(); };
    if (!device.AttachSource(std::make_unique<test::ScriptedSource>(script), module, false)) {
        state.SkipWithError("no source");
        return;
    }

    measure_loop(state, device);
    state.counters["fewest_readings"] = road.Fewest();
    device.hub.Clear();
}

void BM_CepstrumDensityCentreLineOrbitFaultSource(benchmark::State& state) {
    const bench::ScratchPaths paths;
    Instrument& inst = instrument();
    inst.InitCnt(1, 1);
    InstrumentModule* module = inst.GetModule(0);
    for (uint32_t i = 0; i < 2; ++i) {
        r6600::AcSensorSettings sensor;
        sensor.unit = r6600::kUnitGAcceleration;
        sensor.positionAngle = i == 0 ? 45.0f : 135.0f;
        inst.SetInputRecord(i, &sensor);
        module->setup.acSensors[i] = sensor;
        r6600::DcSensorSettings dc;
        dc.positionAngle = i == 0 ? 45.0f : -45.0f;
        inst.SetDcRecord(i, &dc);
    }
    r6600::DataCellTypeParam density;
    density.type = r6600::DataTypeDensity;
    density.innerType = r6600::DataTypeWideband;
    density.LoadDefaultSettings();
    density.LoadWrapperDefaults();
    density.wrapper.duration = 10;
    density.wrapper.densityInterval = r6600::DensityDecade;
    density.wrapper.bandsPerInterval = 10;
    if (auto* s = density.GetSettings<r6600::OverallSettings>()) {
        s->unit = r6600::kUnitGAcceleration;
        s->highpass = 0.0f;
        s->lowpass = 0.0f;
        s->fs = 65536.0f;
        s->numSamples = 8192;
    }
    std::vector<r6600::DataCellTypeParam> items = {
        road_item<r6600::CepstrumSettings>(r6600::DataTypeCepstrum,
                                           [](auto& s) {
                                               s.lines = 3200;
                                               s.range = 25600.0f;
                                               s.highpass = 0.0f;
                                               s.numAvg = 4;
                                           }),
        density,
        road_item<r6600::CenterLineSettings>(r6600::DataTypeCenterLine,
                                             [](auto& s) { s.unit = r6600::kUnitMillivolt; }),
        road_item<r6600::FilteredOrbitSettings>(r6600::DataTypeFilteredOrbit,
                                                [](auto& s) {
                                                    s.orders.halfOrders = true;
                                                    s.orders.highestOrder = 10;
                                                }),
        road_item<r6600::TevraSettings>(r6600::DataTypeTevra, [](auto&) {}),
    };
    RoadProcessors road;
    road.processors.push_back(std::make_unique<DataProcessorCeps>());
    road.processors.push_back(std::make_unique<DataProcessorDensity>());
    road.processors.push_back(std::make_unique<DataProcessorGaps>());
    road.processors.push_back(std::make_unique<DataProcessorFOrbit>());
    road.processors.push_back(std::make_unique<DataProcessorTevra>());
    RoadDevice device;
    if (!road.Init(items, device, false)) {
        state.SkipWithError("a processor did not initialise");
        return;
    }

    // One revolution of two probes with harmonics, looked up per sample.
    std::vector<int32_t> revolution(2 * 4096);
    for (int32_t n = 0; n < 4096; ++n) {
        const double theta = 2.0 * 3.141592653589793 * n / 2048.0;
        double x = 0.3 * std::cos(0.5 * theta);
        for (int32_t k = 1; k <= 8; ++k)
            x += std::cos(k * theta + k) / k;
        revolution[2 * n] = static_cast<int32_t>(60000.0 * x);
        revolution[2 * n + 1] = static_cast<int32_t>(60000.0 * std::sin(theta));
    }
    test::ScriptedSource::Script script;
    script.acEnabled = {1, 1, 0, 0};
    script.blockLength8 = 1024;  // 8192 samples a frame
    script.code = [&revolution](int64_t sample, int32_t channel) {
        return revolution[static_cast<std::size_t>(2 * (sample % 4096) + channel)];
    };
    script.tacho = [](int64_t group) { return static_cast<uint8_t>(group % 256 == 0 ? 1 : 0); };
    script.dc = [](int64_t frame, int32_t c) {
        return static_cast<int16_t>(1000 + 10 * c + frame % 100);
    };
    device.onCycle = [](test::TestDevice& d) { static_cast<RoadDevice&>(d).Cycle(); };
    if (!device.AttachSource(std::make_unique<test::ScriptedSource>(script), module, false)) {
        state.SkipWithError("no source");
        return;
    }

    measure_loop(state, device);
    state.counters["fewest_readings"] = road.Fewest();
    device.hub.Clear();
}

void BM_PhaseSpeedSmaxRecording(benchmark::State& state) {
    const bench::ScratchPaths paths;
    const fs::path meas = paths.root / "meas";
    fs::create_directories(meas);
    AnalyserMeasurementDirectory::Set(meas.wstring());
    Instrument& inst = instrument();
    inst.InitCnt(1, 1);
    inst.SetModulesTriggerMode(0);  // free running: the tacho input gives the speed
    InstrumentModule* module = inst.GetModule(0);
    for (uint32_t i = 0; i < 2; ++i) {
        r6600::AcSensorSettings sensor;
        sensor.unit = r6600::kUnitGAcceleration;
        sensor.positionAngle = i == 0 ? 0.0f : 90.0f;
        inst.SetInputRecord(i, &sensor);
        module->setup.acSensors[i] = sensor;
    }
    const auto smax = [](auto& s) {
        s.highpass = 0.0f;
        s.lowpass = 0.0f;
        s.fs = 65536.0f;
        s.numSamples = 2048;
        s.unit = r6600::kUnitGAcceleration;
    };
    std::vector<r6600::DataCellTypeParam> items = {
        road_item<r6600::PhaseShiftSettings>(r6600::DataTypePhaseShift,
                                             [](auto& s) {
                                                 s.frequency = 64.0;
                                                 s.numAvg = 4;
                                             }),
        road_item<r6600::SpeedSettings>(r6600::DataTypeSpeed,
                                        [](auto& s) { s.unit = r6600::kUnitHz; }),
        road_item<r6600::SmaxSettings>(r6600::DataTypeSmax, smax),
        road_item<r6600::SmaxSettings>(r6600::DataTypeComplexSmax, smax),
        road_item<r6600::RecordingSettings>(r6600::DataTypeRecord,
                                            [](auto& s) {
                                                s.source.sampleRate = 65536;
                                                s.source.acEnabled = {1, 1, 0, 0};
                                                s.trigger.length = 0.0f;
                                            }),
        road_item<r6600::UlmexPointSettings>(r6600::DataTypeUlmexPoint,
                                             [](auto& s) {
                                                 s.machineId = 1;
                                                 s.channel = 0;
                                             }),
    };
    RoadProcessors road;
    road.processors.push_back(std::make_unique<DataProcessorPhaseShift>());
    road.processors.push_back(std::make_unique<DataProcessorSpeed>());
    road.processors.push_back(std::make_unique<DataProcessorRealSmax>());
    road.processors.push_back(std::make_unique<DataProcessorComplexSmax>());
    road.processors.push_back(std::make_unique<DataProcessorRecord>());
    road.processors.push_back(std::make_unique<DataProcessorUlmex>());
    RoadDevice device;
    if (!road.Init(items, device, true)) {
        state.SkipWithError("a processor did not initialise");
        AnalyserMeasurementDirectory::Clear();
        return;
    }

    // One revolution of 2048 samples: an offset ellipse on the two inputs.
    std::vector<int32_t> turn(2 * 2048);
    for (int32_t n = 0; n < 2048; ++n) {
        const double theta = 2.0 * 3.141592653589793 * n / 2048.0;
        turn[static_cast<std::size_t>(2 * n)] =
            static_cast<int32_t>(200000.0 * std::cos(theta) + 20000.0);
        turn[static_cast<std::size_t>(2 * n + 1)] =
            static_cast<int32_t>(160000.0 * std::sin(theta));
    }
    test::ScriptedSource::Script script;
    script.acEnabled = {1, 1, 0, 0};
    script.blockLength8 = 1024;  // 8192 samples a frame
    script.code = [&turn](int64_t sample, int32_t channel) {
        return turn[static_cast<std::size_t>(2 * (sample % 2048) + channel)];
    };
    script.tacho = [](int64_t group) { return static_cast<uint8_t>(group % 256 == 0 ? 1 : 0); };
    device.onCycle = [](test::TestDevice& d) { static_cast<RoadDevice&>(d).Cycle(); };
    if (!device.AttachSource(std::make_unique<test::ScriptedSource>(script), module, false)) {
        state.SkipWithError("no source");
        return;
    }

    measure_loop(state, device);
    state.counters["fewest_readings"] = road.Fewest();
    state.counters["hidden_sources"] = static_cast<double>(device.hidden.size());
    for (const auto& p : road.processors) {
        if (dynamic_cast<DataProcessorRecord*>(p.get()) != nullptr)
            p->FreeRunData();
    }
    device.hub.Clear();
    AnalyserMeasurementDirectory::Clear();
}

void BM_Ultrasound196608(benchmark::State& state) {
    const bench::ScratchPaths paths;
    Instrument& inst = instrument();
    inst.InitCnt(1, 1);
    InstrumentModule* module = inst.GetModule(0);
    r6600::AcSensorSettings sensor;
    sensor.unit = r6600::kUnitGAcceleration;
    inst.SetInputRecord(0, &sensor);
    module->setup.acSensors[0] = sensor;

    r6600::DataCellTypeParam d;
    d.type = r6600::DataTypeUltrasound;
    d.LoadDefaultSettings();
    RoadProcessors road;
    road.processors.push_back(std::make_unique<DataProcessorUltrasound>());
    RoadDevice device;
    if (!road.Init({d}, device, false)) {
        state.SkipWithError("the processor did not initialise");
        return;
    }
    constexpr int32_t kRate = 196608;
    constexpr int32_t kSamples = 6144;  // a cycle: whole blocks of the 4096 Hz stages
    device.ticksPerCycle = int64_t{10000000} * kSamples / kRate;

    test::ScriptedSource::Script script;
    script.rate = kRate;
    script.acEnabled = {1, 0, 0, 0};
    script.blockLength8 = kSamples / 8;
    script.code = [](int64_t sample, int32_t) {
        // 29952 Hz: 156 whole periods in 1024 samples, looked up.
        static const std::vector<int32_t> period = [] {
            std::vector<int32_t> p(1024);
            for (std::size_t n = 0; n < p.size(); ++n)
                p[n] = static_cast<int32_t>(
                    200000.0 * std::sin(2.0 * 3.141592653589793 * 156.0 *
                                        static_cast<double>(n) / 1024.0));
            return p;
        }();
        return period[static_cast<std::size_t>(sample % 1024)];
    };
    device.onCycle = [](test::TestDevice& dev) { static_cast<RoadDevice&>(dev).Cycle(); };
    if (!device.AttachSource(std::make_unique<test::ScriptedSource>(script), module, false)) {
        state.SkipWithError("no source");
        return;
    }
    measure_loop(state, device, static_cast<double>(kSamples) / kRate);
    state.counters["readings"] = road.readings[0];
    device.hub.Clear();
}

BENCHMARK(BM_FourSpectraNoOverlap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FourSpectraOverlap67)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FourSpectra25600Lines)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareFftwOfFourSpectra)
    ->Arg(8192)
    ->Arg(65536)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WaveformValueOrbitOctaveOrders)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PairDcPhaseResponseLevelMotor)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CepstrumDensityCentreLineOrbitFaultSource)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PhaseSpeedSmaxRecording)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ultrasound196608)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
