// Speed of the wire-model view: one animation frame (the step and the whole paint) of a
// 2,000-vertex, 4,000-edge, 600-direction model in a 1024 x 600 view, every direction
// moving with two components; /0 as the module animates (arrows hidden), /1 with the 600
// arrows and their labels drawn too. Goal (optimised build): the mean frame time of /0 is
// at most 20 % of the 50 ms animation period, that is 10 ms (counter
// period_share_percent).

#include <benchmark/benchmark.h>
#include <json/value.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "animation/zep_window.h"
#include "core/json_file.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 600;

// A 40 x 50 grid bent into a half cylinder: 2,000 vertices, each joined to its right and
// lower neighbours (3,910 edges) plus 90 diagonals, 600 directions on every third vertex.
zep::Model big_model() {
    zep::Model m;
    constexpr int kCols = 40, kRows = 50;
    auto id = [](int r, int c) { return std::string("p").append(std::to_string(r * kCols + c)); };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const double a = M_PI * c / (kCols - 1);
            m.vertices.push_back({id(r, c), std::cos(a), std::sin(a), r * 0.05});
        }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            if (c + 1 < kCols)
                m.edges.push_back({id(r, c), id(r, c + 1)});
            if (r + 1 < kRows)
                m.edges.push_back({id(r, c), id(r + 1, c)});
        }
    for (int k = 0; m.edges.size() < 4000; ++k)
        m.edges.push_back({id(k % kRows, 0), id((k + 1) % kRows, kCols - 1)});
    for (int k = 0; k < 600; ++k)
        m.dirs.push_back({k + 1, m.vertices[size_t(k) * 3].id, 0.3 * k, 0.1 * (k % 7)});
    return m;
}

void BM_ZepWindowFrame(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("bench_zep_" + std::to_string(getpid()));
    Json::Value doc;
    zep::WriteModel(doc, big_model());
    r6600::write_json_file(path.wstring(), doc);

    zep::ZepWindow view;
    view.SetStoredSize({kWidth, kHeight});
    view.LoadModel(path.wstring());
    std::filesystem::remove(path);
    // The module hides the arrows and their labels while it animates; range 1 keeps them.
    const bool arrows = state.range(0) != 0;
    view.SetShowDirLabels(arrows);
    view.SetShowDirs(arrows);
    view.SetDeflectionScale(0.5);
    view.FitToWindow();
    zep::ComponentTable components;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 1; k <= 600; ++k)
        components[uint32_t(k)] = {{unit(random), 6.28 * unit(random), 10.0 + 20 * unit(random)},
                                   {0.3 * unit(random), 6.28 * unit(random), 50.0}};
    view.SetComponents(components);
    view.StartAnimation();

    gfx::Image picture(kWidth, kHeight);
    gfx::DrawContext dc(picture);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        view.OnTimer(zep::ZepWindow::kAnimationTimer);
        view.DrawTo(dc, {kWidth, kHeight});
        benchmark::DoNotOptimize(picture.Row(kHeight / 2));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The mean frame time as a share of the 50 ms period (goal: at most 20).
    state.counters["period_share_percent"] = seconds / double(state.iterations()) / 0.050 * 100.0;
}

}  // namespace

BENCHMARK(BM_ZepWindowFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
