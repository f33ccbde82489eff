// The ultrasound mixer's block step over 60 s of a 196608 Hz signal in 4096-sample blocks,
// in signal seconds per CPU second (the counter "signal_s_per_s"). The goal is at least 200,
// and no slower than the same two filters with scipy's lfilter plus the numpy mixing of
// bench/ultrasound_mixer_numpy.py on the same blocks.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench_paths.h"
#include "engine/ultrasound_mixer.h"

namespace {

constexpr int32_t kRate = 196608;
constexpr int32_t kBlock = 4096;
constexpr int32_t kSeconds = 60;

void BM_UltrasoundMixerProcessBlock(benchmark::State& state) {
    bench::ScratchPaths paths;
    const std::size_t total = static_cast<std::size_t>(kRate) * kSeconds;
    std::vector<double> signal(total);
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0.0, 0.1);
    for (std::size_t i = 0; i < total; ++i)
        signal[i] = std::sin(2 * std::numbers::pi * 40000.0 * double(i) / kRate) + noise(gen);
    std::vector<double> block(kBlock);
    for (auto _ : state) {
        UltrasoundMixer mixer(block.data(), kBlock, kRate);
        UltrasoundMixerOutput out;
        for (std::size_t at = 0; at + kBlock <= total; at += kBlock) {
            std::copy(signal.begin() + static_cast<std::ptrdiff_t>(at),
                      signal.begin() + static_cast<std::ptrdiff_t>(at + kBlock), block.begin());
            mixer.ProcessBlock(out);
        }
        benchmark::DoNotOptimize(out.peak);
    }
    state.counters["signal_s_per_s"] =
        benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_UltrasoundMixerProcessBlock)->Unit(benchmark::kMillisecond);
