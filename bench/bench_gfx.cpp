// Speed of the drawing layer's hot paths: dense curves through a transform chain, reduced
// per pixel column and drawn as 1-pixel segments, and spectrogram cells through the direct
// fill path. Goals (optimised build): 409,600 samples under 15 ms, 3,276,800 under 100 ms,
// 63 x 1,000 cells under 2 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/gfx/column_reduce.h"
#include "platform/gfx/draw_context.h"

namespace {

constexpr int kPlotWidth = 1000;
constexpr int kPlotHeight = 250;
constexpr double kInvalid = std::numeric_limits<double>::max();

// A small chain of value transforms, each step behind a virtual call the way a plot's
// axis chain is built (unit gain, reference offset, power, decibel-like log10).
struct Step {
    virtual ~Step() = default;
    virtual double Forward(double v) const = 0;
};
struct Gain : Step {
    double k;
    explicit Gain(double g) : k(g) {}
    double Forward(double v) const override { return v * k; }
};
struct Offset : Step {
    double c;
    explicit Offset(double o) : c(o) {}
    double Forward(double v) const override { return v + c; }
};
struct Square : Step {
    double Forward(double v) const override { return v * v; }
};
struct Log10 : Step {
    double Forward(double v) const override { return std::log10(v); }
};

struct Chain {
    std::vector<std::unique_ptr<Step>> steps;
    Chain() {
        steps.push_back(std::make_unique<Gain>(2.5));
        steps.push_back(std::make_unique<Offset>(1e-9));
        steps.push_back(std::make_unique<Square>());
        steps.push_back(std::make_unique<Log10>());
    }
    double Forward(double v) const {
        for (const auto& s : steps)
            v = s->Forward(v);
        return v;
    }
};

// The plot's rows: -12 .. +4 decades from bottom to top, rounded and clamped like drawing
// coordinates.
int y_pixel(const Chain& chain, double v) {
    const double t = (chain.Forward(v) + 12.0) / 16.0;
    const double y = (1.0 - t) * (kPlotHeight - 1);
    return int(std::lround(std::clamp(y, -10000.0, 10000.0)));
}

std::vector<double> spectrum(size_t n) {
    std::mt19937 rng(7);
    std::lognormal_distribution<double> noise(0.0, 1.5);
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = 1e-4 * noise(rng);
        if (i % 4096 == 100)
            v[i] = 50.0;  // lines
    }
    return v;
}

void BM_DenseCurveColumnReduced(benchmark::State& state) {
    const std::vector<double> values = spectrum(size_t(state.range(0)));
    const Chain chain;
    gfx::Image img(kPlotWidth, kPlotHeight);
    gfx::DrawContext dc(img);
    dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour(255, 255, 0)));
    const int n = int(values.size());
    const double scale = double(kPlotWidth) / n;
    std::vector<gfx::ColumnRecord<double>> raw;
    raw.reserve(kPlotWidth * 2);
    for (auto _ : state) {
        dc.FillSolidRect(img.Bounds(), gfx::Colour(0, 0, 0));
        gfx::reduce_columns(
            values, 0, n - 1, [scale](int i) { return int(i * scale); },
            [](double v) { return v > 0 && v < kInvalid; }, raw);
        // The chain is increasing and rows grow downwards: the pixel mapping decreases.
        const auto cols = gfx::map_columns(
            std::span<const gfx::ColumnRecord<double>>(raw),
            [&chain](double v) { return y_pixel(chain, v); }, true);
        gfx::draw_column_walk(dc, cols);
        benchmark::DoNotOptimize(img.Row(0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_DenseCurveColumnReduced)->Arg(409600)->Arg(3276800)->Unit(benchmark::kMillisecond);

// For comparison: every sample through the chain (what a phase chain has to do).
void BM_DenseCurvePerSample(benchmark::State& state) {
    const std::vector<double> values = spectrum(size_t(state.range(0)));
    const Chain chain;
    gfx::Image img(kPlotWidth, kPlotHeight);
    gfx::DrawContext dc(img);
    dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour(255, 255, 0)));
    const int n = int(values.size());
    const double scale = double(kPlotWidth) / n;
    for (auto _ : state) {
        dc.FillSolidRect(img.Bounds(), gfx::Colour(0, 0, 0));
        const auto cols = gfx::reduce_columns_reference(
            values, 0, n - 1, [scale](int i) { return int(i * scale); },
            [](double v) { return v > 0 && v < kInvalid; },
            [&chain](double v) { return y_pixel(chain, v); });
        gfx::draw_column_walk(dc, cols);
        benchmark::DoNotOptimize(img.Row(0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_DenseCurvePerSample)->Arg(409600)->Arg(3276800)->Unit(benchmark::kMillisecond);

// Spectrogram cells: 63 rows of 1,000 one-pixel-wide cells, each a solid fill.
void BM_SpectrogramCells(benchmark::State& state) {
    constexpr int kRows = 63, kColumns = 1000, kCellHeight = 4;
    gfx::Image img(kColumns, kRows * kCellHeight);
    gfx::DrawContext dc(img);
    std::vector<gfx::Colour> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = gfx::Colour(uint8_t(i), uint8_t(255 - i), 64);
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                dc.FillSolidRect(gfx::Rect(c, r * kCellHeight, c + 1, (r + 1) * kCellHeight),
                                 palette[size_t((r * 7 + c) & 255)]);
        benchmark::DoNotOptimize(img.Row(0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows * kColumns);
}
BENCHMARK(BM_SpectrogramCells)->Unit(benchmark::kMillisecond);

}  // namespace
