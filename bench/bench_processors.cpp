// Throughput of the measuring road: the demo source's reader thread makes frames at
// 65536 Hz on four inputs, a measuring device's loop thread decodes them, runs the signal
// hub and four spectrum processors (one per input, 3200 lines over 25600 Hz, N = 8192,
// 8 linear averages) that store their readings in spectrum buffers. The counter
// signal_s_per_cpu_s is seconds of signal per CPU second of the whole process (reader and
// device threads together); the goal is at least 100, with no overlap and with 67 %.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/hub/module_signal_hub.h"
#include "acquisition/instrument.h"
#include "core/ac_sensor_settings.h"
#include "core/data_type_codes.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "processors/data_processor_spec.h"
#include "processors/processor_device.h"
#include "storage/data_buffer.h"
#include "support/test_device.h"
#include "system/app_paths.h"

namespace {

namespace fs = std::filesystem;

double process_cpu_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The device's side for the processors; the hub and processors run in the loop's cycle
// hook in the device's order.
class RoadDevice : public test::TestDevice, public ProcessorDevice {
  public:
    r6600::FILETIME GetDataTime() const override { return time; }
    int32_t GetDataCounter() const override { return counter; }
    double GetDcValue(int32_t) const override { return 0.0; }
    int32_t GetBlockPosition() const override { return hub.SampleIndex(); }
    double GetModuleSpeed(int32_t) const override { return 0.0; }
    const ProcessorCycleFlags& GetCycleFlags() const override { return flags; }

    void Cycle() {
        if (!prepared) {
            hub.Setup(GetPipeline(), GetSource()->GetFormat(), 0, 0);
            for (DataProcessor* p : processors)
                p->Prepare(&hub, nullptr);
            prepared = true;
        }
        hub.Cycle();
        for (DataProcessor* p : processors) {
            if (p->IsFinished())
                p->StartGate(this);
        }
        for (DataProcessor* p : processors)
            p->OnCycle(flags);
        do {
            for (DataProcessor* p : processors)
                p->ProcessBlock();
        } while (hub.NextSample());
        for (DataProcessor* p : processors)
            p->EndOfCycle();
        time += 1250000;  // 8192 samples at 65536 Hz
        ++counter;
    }

    std::vector<DataProcessor*> processors;  // not owned
    ModuleSignalHub hub;
    ProcessorCycleFlags flags;
    bool prepared = false;
    r6600::FILETIME time = 133000000000000000ULL;
    int32_t counter = 0;
};

void run_road(benchmark::State& state, uint8_t overlap) {
    std::string pattern = (fs::temp_directory_path() / "r6600-bench-XXXXXX").string();
    const fs::path root(::mkdtemp(pattern.data()));
    const std::string work = (root / "work").string();
    const std::string program = R6600_SOURCE_DIR "/data/vantri";
    init_app_paths(std::wstring(work.begin(), work.end()),
                   std::wstring(program.begin(), program.end()));
    const std::wstring demo = demo_dir();
    fs::create_directories(fs::path(std::string(demo.begin(), demo.end())));
    std::ofstream(fs::path(std::string(demo.begin(), demo.end())) / "bench.txt") << "0 50 1";

    Instrument& inst = instrument();
    inst.InitCnt(1, 1);
    InstrumentModule* module = inst.GetModule(0);
    module->SetDemoSource(L"bench.txt");

    std::vector<r6600::OwnedDataBuffer> buffers;
    std::vector<std::unique_ptr<DataProcessorSpec>> processors;
    RoadDevice device;
    for (int32_t ch = 0; ch < 4; ++ch) {
        r6600::DataCellTypeParam spec;
        spec.type = r6600::DataTypeSpec;
        spec.LoadDefaultSettings();
        auto* s = spec.GetSettings<r6600::SpectrumSettings>();
        s->lines = 3200;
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

    constexpr int32_t kCycles = 400;  // 50 s of signal
    double signalSeconds = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const double cpu0 = process_cpu_seconds();
        const int32_t start = device.cycles.load();
        if (!device.StartMeasLoop()) {
            state.SkipWithError("the loop did not start");
            break;
        }
        device.WaitForCycles(start + kCycles, std::chrono::minutes(5));
        device.StopMeasLoop();
        cpuSeconds += process_cpu_seconds() - cpu0;
        signalSeconds += (device.cycles.load() - start) * 8192.0 / 65536.0;
    }
    state.counters["signal_s_per_cpu_s"] = cpuSeconds > 0.0 ? signalSeconds / cpuSeconds : 0.0;
    device.hub.Clear();
    std::error_code ec;
    fs::remove_all(root, ec);
}

void BM_FourSpectraNoOverlap(benchmark::State& state) {
    run_road(state, 0);
}
void BM_FourSpectraOverlap67(benchmark::State& state) {
    run_road(state, 67);
}

BENCHMARK(BM_FourSpectraNoOverlap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FourSpectraOverlap67)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
