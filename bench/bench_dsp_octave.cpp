// Throughput of the octave bank and the spectral speed check on one core, in input samples
// per second (items/s): real time at 65536 Hz needs 65536 items/s per channel.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/channel_spectrum_monitor.h"
#include "dsp/octave_filter_bank.h"

namespace {

std::vector<double> noise(std::size_t n) {
    std::mt19937 gen(1);
    std::normal_distribution<double> dist(0.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = dist(gen);
    return x;
}

// A bank of b bands per octave over eleven octaves (ten halvings), fed 8192 samples a cycle.
void BM_OctaveFilterBank(benchmark::State& state) {
    const auto bands = static_cast<int32_t>(state.range(0));
    std::vector<double> input = noise(8192);
    OctaveFilterBank bank;
    if (!bank.Setup(input.data(), 8192, {10, bands, 65536})) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        bank.Process();
        benchmark::DoNotOptimize(bank.Levels()[0]);
    }
    state.SetItemsProcessed(state.iterations() * 8192);
}
BENCHMARK(BM_OctaveFilterBank)->Arg(1)->Arg(3)->Arg(12)->Arg(24);

// The speed check at 65536 Hz and 0.5 Hz: a 131072-point spectrum every 131072 samples.
void BM_ChannelSpectrumMonitor(benchmark::State& state) {
    const std::vector<double> input = noise(8192);
    ChannelSpectrumMonitor monitor(SpeedSearch{50.0, 5, 0.5}, 65536, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(monitor.Push(input.data(), 8192));
    state.SetItemsProcessed(state.iterations() * 8192);
}
BENCHMARK(BM_ChannelSpectrumMonitor);

}  // namespace
