// The calibration measurement at 196608 Hz with all five filter stages (DC canceller, the
// 87-tap FIR, the double integrating high-pass for a unit order of 2, the low-pass and the
// envelope) over 20 s of signal in 8192-sample blocks, in signal seconds per CPU second
// (the counter "signal_s_per_s"). The goal is at least 20.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench_paths.h"
#include "engine/remote/calib_processor.h"

namespace {

constexpr int32_t kRate = 196608;
constexpr int32_t kBlock = 8192;
constexpr int32_t kSeconds = 20;

void BM_CalibProcessorAllStages(benchmark::State& state) {
    bench::ScratchPaths paths;
    const std::size_t total = static_cast<std::size_t>(kRate) * kSeconds;
    std::vector<double> signal(total);
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0.0, 0.01);
    for (std::size_t i = 0; i < total; ++i)
        signal[i] = std::sin(2 * std::numbers::pi * 159.2 * double(i) / kRate) + noise(gen);
    KpProc proc;
    proc.settlingLen = 65536;
    proc.measLen = 65536;
    proc.measCnt = 1;
    proc.useSettlingHann = 1;
    KpFilters filters;
    filters.useDcCanceler = true;
    filters.useFir = true;
    filters.hp = 10.0;
    filters.lp = 20000.0;
    filters.useEnvelope = true;
    for (auto _ : state) {
        CalibProcessor processor;
        processor.Setup(proc, filters, kRate, 9810.0 * 1000.0, 2, 1.0, 1.0);
        if (!processor.Chain().HasDcCanceler() || !processor.Chain().HasFir() ||
            !processor.Chain().HasHighPass() || !processor.Chain().HasLowPass() ||
            !processor.Chain().HasEnvelope()) {
            state.SkipWithError("a filter stage is missing");
            break;
        }
        for (std::size_t at = 0; at + kBlock <= total; at += kBlock)
            processor.ProcessBlock(signal.data() + at, kBlock);
        benchmark::DoNotOptimize(processor.Results().series[0].data());
    }
    state.counters["signal_s_per_s"] = benchmark::Counter(
        double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_CalibProcessorAllStages)->Unit(benchmark::kMillisecond);
