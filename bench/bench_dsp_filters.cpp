// Throughput of the filter stages of a channel chain on one core: decimators by 2 and 3 in
// both forms (input samples per second), interpolators by 2 and 3 (output samples per
// second), a five-section band stage, and a whole channel chain serving a typical set of
// requests, in input samples per second (items/s); and of the IIR kernel's side-by-side form
// with the octave bank's band sets.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "dsp/band_stage.h"
#include "dsp/channel_chain.h"
#include "dsp/filter_decimator.h"
#include "dsp/filter_interpolator.h"
#include "dsp/octave_band_pass_sets.h"
#include "dsp/trigger_mark_registry.h"
#include "platform/dsp/biquad_filter.h"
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

void BM_FilterInterpolator(benchmark::State& state) {
    const auto factor = static_cast<int32_t>(state.range(0));
    const auto form = state.range(1) == 0 ? FilterForm::Fast : FilterForm::Plain;
    Root root(4096);
    FilterInterpolator interpolator(form);
    if (!interpolator.Setup(root.info, factor)) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        interpolator.Process();
        benchmark::DoNotOptimize(interpolator.Output().samples[0]);
    }
    state.SetItemsProcessed(state.iterations() * root.info.length * factor);
    state.SetLabel(form == FilterForm::Fast ? "fast" : "plain");
}
BENCHMARK(BM_FilterInterpolator)->Args({2, 0})->Args({2, 1})->Args({3, 0});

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

// A scratch program directory whose four coefficient files hold that one section (only the
// speed counts here), with the program paths pointed at it; removed at the end.
struct ScratchCoefficients {
    ScratchCoefficients() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "r6600-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(dir / "bin" / "KT7coef");
        for (const char* name : {"LP.txt", "HP.txt", "IHP.txt", "IIHP.txt"})
            std::ofstream(dir / "bin" / "KT7coef" / name) << kLowPass;
        const std::string work = (dir / "work").string();
        const std::string program = (dir / "bin" / "vantri").string();
        init_app_paths(std::wstring(work.begin(), work.end()),
                       std::wstring(program.begin(), program.end()));
    }
    ~ScratchCoefficients() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

void BM_BandStage(benchmark::State& state) {
    ScratchCoefficients coefficients;
    Root root(8192);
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
}
BENCHMARK(BM_BandStage);

// `count` band-pass sets of a 1/3-octave bank (five sections each) side by side over blocks of
// 8192 samples, with the sums of squares the bank takes.
void BM_BandsSideBySide(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Root root(8192);
    std::vector<platform::BiquadCascade> cascades(count);
    std::vector<platform::BiquadCascade*> pointers;
    std::vector<std::vector<double>> outs(count, std::vector<double>(root.block.size()));
    std::vector<double*> out_pointers;
    for (std::size_t b = 0; b < count; ++b) {
        const auto taps = octave_band_pass_taps(3, static_cast<int32_t>(b % 3));
        if (!cascades[b].Init(taps.data(), kBandPassSections)) {
            state.SkipWithError("set-up failed");
            return;
        }
        pointers.push_back(&cascades[b]);
        out_pointers.push_back(outs[b].data());
    }
    std::vector<double> squares(count);
    for (auto _ : state) {
        platform::BiquadCascade::FilterSideBySide(pointers.data(), count, root.block.data(),
                                                  out_pointers.data(), root.block.size(),
                                                  squares.data());
        benchmark::DoNotOptimize(squares[0]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(root.block.size()));
}
BENCHMARK(BM_BandsSideBySide)->Arg(1)->Arg(2)->Arg(3);

// One channel of a module at 65536 Hz in blocks of 8192 samples, serving what a measurement
// set typically asks: an integrated signal at 8192 Hz (three decimators and a high-pass), the
// same with a low-pass, an envelope of a high-passed signal decimated to 2048 Hz with its
// low-pass, and a zoom band at 4096 Hz; with the marks of every stage.
void BM_ChannelChain(benchmark::State& state) {
    ScratchCoefficients coefficients;
    constexpr int32_t kBlock = 8192;
    Root root(kBlock);
    std::vector<uint8_t> marks_a(kBlock, 0);
    std::vector<uint8_t> marks_b(kBlock, 0);
    ChannelChain chain;
    chain.Setup(nullptr, 65536, 0, root.block.data(), kBlock);
    TriggerMarkRegistry registry;
    registry.Setup(marks_a.data(), marks_b.data(), kBlock);
    SignalRequest integrated;
    integrated.rate = 8192;
    integrated.f1 = 10.0f;
    integrated.integration = 1;
    SignalRequest low_passed = integrated;
    low_passed.f2 = 2000.0f;
    SignalRequest envelope;
    envelope.rate = 65536;
    envelope.f1 = 500.0f;
    envelope.envelope = true;
    envelope.env_rate = 2048;
    envelope.env_f2 = 500.0f;
    SignalRequest zoom;
    zoom.rate = 65536;
    zoom.zoom = true;
    zoom.zoom_centre = 6400.0;
    zoom.zoom_rate = 4096;
    const FilterStageInfo* i_stage = nullptr;
    const FilterStageInfo* q_stage = nullptr;
    for (const SignalRequest& request : {integrated, low_passed, envelope}) {
        const FilterStageInfo* stage = nullptr;
        if (!chain.GetStage(request, stage) || !registry.GetConnector(*stage)) {
            state.SkipWithError("request failed");
            return;
        }
    }
    if (!chain.GetZoomStages(zoom, i_stage, q_stage) || !registry.GetConnector(*i_stage)) {
        state.SkipWithError("zoom request failed");
        return;
    }
    for (auto _ : state) {
        chain.Process();
        registry.Update();
        benchmark::DoNotOptimize(i_stage->samples[0]);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ChannelChain);

}  // namespace
