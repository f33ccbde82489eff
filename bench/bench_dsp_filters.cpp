// Throughput of the filter stages of a channel chain on one core: decimators by 2 and 3 in
// both forms and a five-section band stage, in input samples per second (items/s).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "dsp/band_stage.h"
#include "dsp/filter_decimator.h"
#include "system/app_paths.h"

namespace {

struct Root {
    explicit Root(int32_t n) : block(static_cast<std::size_t>(n)) {
        std::mt19937 gen(1);
        std::normal_distribution<double> dist(0.0, 1.0);
        for (double& v : block)
            v = dist(gen);
        info.samples = block.data();
        info.length = n;
    }
    std::vector<double> block;
    FilterStageInfo info;
};

void BM_FilterDecimator(benchmark::State& state) {
    const auto factor = static_cast<int32_t>(state.range(0));
    const auto form = state.range(1) == 0 ? FilterForm::Fast : FilterForm::Plain;
    Root root(factor == 3 ? 3 * 2730 : 8192);
    FilterDecimator decimator(form);
    if (!decimator.Setup(root.info, factor)) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        decimator.Process();
        benchmark::DoNotOptimize(decimator.Output().samples[0]);
    }
    state.SetItemsProcessed(state.iterations() * root.info.length);
    state.SetLabel(form == FilterForm::Fast ? "fast" : "plain");
}
BENCHMARK(BM_FilterDecimator)->Args({2, 0})->Args({2, 1})->Args({3, 0})->Args({3, 1});

// A low-pass section set of the coefficient files (key 994.85 Hz of "LP.txt"), written into a
// scratch "KT7coef" that the program paths point at.
const char kLowPass[] =
    "994.8486938476562\n"
    "0.002077219571359451 0.004154439142718902 0.002077219571359451 1 -1.819739637084659 "
    "0.8280485153700968\n"
    "0.0020948496261445904 0.004189699252289181 0.0020948496261445904 1 -1.835184373856285 "
    "0.8435637723608633\n"
    "0.0021292235280896965 0.004258447056179393 0.0021292235280896965 1 -1.8652974888650464 "
    "0.8738143829774052\n"
    "0.002178422618898279 0.004356845237796558 0.002178422618898279 1 -1.9083981494246336 "
    "0.9171118399002267\n"
    "0.002239248267475319 0.004478496534950638 0.002239248267475319 1 -1.9616842079584382 "
    "0.9706412010283395\n"
    "0\n1\n1\n";

void BM_BandStage(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "r6600-bench-XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(dir / "bin" / "KT7coef");
    std::ofstream(dir / "bin" / "KT7coef" / "LP.txt") << kLowPass;
    const std::string work = (dir / "work").string(), program = (dir / "bin" / "vantri").string();
    init_app_paths(std::wstring(work.begin(), work.end()),
                   std::wstring(program.begin(), program.end()));

    Root root(8192);
    root.info.rate = 65536;
    BandStage stage;
    if (!stage.SetupLowPass(root.info, 1000.0f)) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        stage.Process();
        benchmark::DoNotOptimize(stage.samples[0]);
    }
    state.SetItemsProcessed(state.iterations() * root.info.length);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BandStage);

}  // namespace
