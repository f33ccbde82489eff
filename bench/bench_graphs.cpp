// Speed of a plot area's dense curve: a spectrum of 3,276,800 lines on a dB axis drawn
// through SignalWindowProporcional::DrawCurve (per-column reduction of the raw values, then
// the column walk). Goal (optimised build): under 100 ms per curve.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "graphs/plot_style.h"
#include "graphs/signal_window.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"
#include "widgets/drawing_style_names.h"

namespace {

void BM_DrawCurveDb(benchmark::State& state) {
    const int n = int(state.range(0));
    plot_style().Fonts[style::FontSmallBold] = gfx::Font::Create(L"DejaVu Sans", -16, 700);
    SignalWindowProporcional area;
    area.SetArea(gfx::Rect(0, 0, 1000, 250), 0, false);
    area.xAxis.SetRoundRange(false);
    area.xAxis.SetFixedRange(0.0, double(n - 1));
    area.yAxis.SetRangeMode(Axe::kFixedRange);
    area.yAxis.SetScale(Axe::kDb, false);
    area.yAxis.SetFixedRange(-100.0, 20.0);

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(0.0, 1.0);
    std::vector<double> values(static_cast<size_t>(n));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 1e-4 * noise(rng) + (i % 4096 == 0 ? 1.0 : 0.0);
    for (size_t i = 0; i < values.size(); i += 100000)
        values[i] = 0.0;  // no logarithm: ends a run

    gfx::Image image(1000, 250);
    gfx::DrawContext dc(image);
    const gfx::PenPtr pen = gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour(0, 255, 0));
    for (auto _ : state) {
        area.DrawCurve(dc, pen, values.data(), 0, n - 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawCurveDb)->Arg(409600)->Arg(3276800)->Unit(benchmark::kMillisecond);

}  // namespace
