// Speed of the plot areas: a dense spectrum curve of 3,276,800 lines on a dB axis drawn
// through SignalWindowProporcional::DrawCurve (goal: under 100 ms per curve), and the cascade
// and spectrograph of a history set's list of stored spectra (goals below), optimised build.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "graphs/plot_style.h"
#include "graphs/signal_window.h"
#include "graphs/signal_window_3d.h"
#include "graphs/signal_window_flat.h"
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

namespace {

// A cascade list: traces stored spectra of lines values each (noise with a few peaks).
std::vector<CascadeEntry> cascade_list(int traces, int lines) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> noise(0.0, 1.0);
    std::vector<CascadeEntry> list(static_cast<size_t>(traces));
    for (int k = 0; k < traces; ++k) {
        CascadeEntry& e = list[size_t(k)];
        e.count = lines;
        e.time = k;
        e.record = k;
        e.values.resize(size_t(lines));
        for (int i = 0; i < lines; ++i)
            e.values[size_t(i)] = 1e-3 * noise(rng) + (i % 1000 == 0 ? 1.0 : 0.0);
    }
    return list;
}

// The cascade view's drawing of a full list: 63 gradient traces of 25,600 lines on a
// 1000 x 500 plot, then the cursor slice through all of them. Goal (optimised build): at
// most a quarter of the 125 ms poll tick, 30 ms.
void BM_CascadeTraces(benchmark::State& state) {
    const int traces = 63;
    const int lines = 25600;
    plot_style().Fonts[style::FontSmallBold] = gfx::Font::Create(L"DejaVu Sans", -16, 700);
    SignalWindow3DProporcional area;
    area.SetArea(gfx::Rect(0, 0, 1000, 500), 0, false);
    area.xAxis.SetFixedRange(0.0, double(lines - 1));
    area.yAxis.SetRangeMode(Axe::kFixedRange);
    area.yAxis.SetFixedRange(0.0, 1.0);
    area.zAxis.SetFixedRange(0.0, double(traces - 1));
    const std::vector<CascadeEntry> list = cascade_list(traces, lines);
    std::vector<double> depths(static_cast<size_t>(traces));
    std::vector<double> slice(static_cast<size_t>(traces));
    for (int k = 0; k < traces; ++k) {
        depths[size_t(k)] = k;
        slice[size_t(k)] = list[size_t(k)].values[12800];
    }
    gfx::Image image(1000, 500);
    gfx::DrawContext dc(image);
    for (auto _ : state) {
        area.ClipToPlot(dc);
        for (int k = traces - 1; k >= 0; --k)
            area.DrawTraceGradient(dc, gfx::Colour(), list[size_t(k)].values.data(), 0,
                                   lines - 1, depths[size_t(k)]);
        area.DrawCursorSliceStored(dc, 12800, slice.data(), depths.data(), traces);
        area.ClipOffAndResetDepth(dc);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * traces * lines);
}
BENCHMARK(BM_CascadeTraces)->Unit(benchmark::kMillisecond);

// The spectrograph of the same list on a 1000 x 500 area. Goal: at most a twelfth of the
// poll tick, 10 ms.
void BM_Spectrograph(benchmark::State& state) {
    const int traces = 63;
    const int lines = 25600;
    plot_style().Fonts[style::FontSmallBold] = gfx::Font::Create(L"DejaVu Sans", -16, 700);
    SignalWindowFlat area;
    area.SetArea(gfx::Rect(0, 0, 1000, 500), 0, false);
    area.xAxis.SetFixedRange(0.0, double(lines - 1));
    area.yAxis.SetFixedRange(0.0, double(traces - 1));
    const std::vector<CascadeEntry> list = cascade_list(traces, lines);
    std::vector<double> depths(static_cast<size_t>(traces));
    for (int k = 0; k < traces; ++k)
        depths[size_t(k)] = k;
    gfx::Image image(1000, 500);
    gfx::DrawContext dc(image);
    for (auto _ : state) {
        area.ClipToPlot(dc);
        area.DrawSpectrogram(dc, list, depths.data(), 1.0, 60.0, 0, lines - 1);
        area.ClipOff(dc);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * traces * lines);
}
BENCHMARK(BM_Spectrograph)->Unit(benchmark::kMillisecond);

}  // namespace
