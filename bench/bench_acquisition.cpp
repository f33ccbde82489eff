// Throughput of the simulated sources on their reader thread: frames made by FillBlock into
// the ring and taken as the device takes them, at 65536 Hz. The counter signal_s_per_s is
// seconds of signal per second of wall time on one core (the reader does the work, the
// taker only waits); the goals are at least 50 for the generator source with four sines
// and a tacho sine, 10 with four band-limited normal noises, and 4 for the mathematical
// source with all four inputs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "acquisition/device/signal_source_generator.h"
#include "acquisition/device/signal_source_math.h"
#include "instrument/instrument.h"
#include "system/app_paths.h"

namespace {

namespace fs = std::filesystem;

// The program's paths in a scratch folder, the coefficient files of the source tree.
struct Workplace {
    Workplace() {
        std::string pattern = (fs::temp_directory_path() / "r6600-bench-XXXXXX").string();
        root = fs::path(::mkdtemp(pattern.data()));
        const std::string work = (root / "work").string();
        const std::string program = R6600_SOURCE_DIR "/data/bench_acquisition";
        init_app_paths(std::wstring(work.begin(), work.end()),
                       std::wstring(program.begin(), program.end()));
        const std::wstring gen = generator_dir();
        fs::create_directories(fs::path(std::string(gen.begin(), gen.end())));
        instrument.InitCnt(1, 1);
        module = instrument.GetModule(0);
    }
    ~Workplace() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void WriteGenerator(const std::string& text) {
        const std::wstring gen = generator_dir();
        std::ofstream(fs::path(std::string(gen.begin(), gen.end())) / "bench.json") << text;
        module->SetGeneratorSource(L"bench.json");
    }

    fs::path root;
    Instrument instrument;
    InstrumentModule* module = nullptr;
};

// Starts the source at 65536 Hz with all four inputs and takes frames for the benchmark.
void run_source(benchmark::State& state, SignalSource& source, InstrumentModule* module) {
    r6600::BoardChannelSelection selection;
    selection.sampleRate = 65536;
    selection.acEnabled = {1, 1, 1, 1};
    if (!source.Init(module) || !source.SetSettings(selection) || !source.Setup() ||
        !source.StartTransfer(0)) {
        state.SkipWithError("the source did not start");
        return;
    }
    const uint8_t* block = nullptr;
    uint32_t length = 0;
    for (auto _ : state) {
        if (!source.GetNextBlock(block, length)) {
            state.SkipWithError("no frame");
            break;
        }
        benchmark::DoNotOptimize(block[0]);
    }
    source.StopTransfer();
    source.Disconnect();
    // 8192 sample instants per frame.
    state.counters["signal_s_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 8192.0 / 65536.0, benchmark::Counter::kIsRate);
}

void BM_GeneratorSines(benchmark::State& state) {
    Workplace place;
    place.WriteGenerator(R"({
        "AC1": {"type": "sine", "ampl": 2, "freq": 1000},
        "AC2": {"type": "sine", "ampl": 3, "freq": 50, "phase": 30},
        "AC3": {"type": "sine", "ampl": 4, "freq": 120, "integrations": 1},
        "AC4": {"type": "sine", "ampl": 5, "freq": 7.5, "offset": 1},
        "TACHO": {"type": "sine", "ampl": 1000, "freq": 25}})");
    SignalSourceGenerator source;
    run_source(state, source, place.module);
}
BENCHMARK(BM_GeneratorSines)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_GeneratorBandLimitedNoise(benchmark::State& state) {
    Workplace place;
    place.WriteGenerator(R"({
        "AC1": {"type": "normal", "ampl": 1, "fmin": 10, "fmax": 1000},
        "AC2": {"type": "normal", "ampl": 2, "fmin": 100, "fmax": 5000},
        "AC3": {"type": "normal", "ampl": 3, "fmin": 5, "fmax": 20000},
        "AC4": {"type": "normal", "ampl": 4, "fmin": 1, "fmax": 200}})");
    SignalSourceGenerator source;
    run_source(state, source, place.module);
}
BENCHMARK(BM_GeneratorBandLimitedNoise)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MathSource(benchmark::State& state) {
    Workplace place;
    place.module->SetMathSource();
    SignalSourceMath source;
    run_source(state, source, place.module);
}
BENCHMARK(BM_MathSource)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
