// The save regulator's spectral comparison of one reading: the band view of a 25,601-line
// spectrum and the band change test against the reference view. Counter readings_per_cpu_s;
// the goal is at least what numpy reaches doing the same band sums on the same machine:
//   python3 -c "import numpy as np, time; x = np.random.rand(25601); ..."
// (the band sums np.sqrt(np.add.reduceat(x * x, edges)) over the same edges).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "online/regulator_band_view.h"

namespace {

void BM_RegulatorBandViewAndChange(benchmark::State& state) {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> reference(25601);
    std::vector<double> spectrum(25601);
    for (size_t i = 0; i < spectrum.size(); ++i) {
        reference[i] = uniform(random);
        spectrum[i] = reference[i] * (0.9 + 0.2 * uniform(random));
    }
    online::RegulatorBandView referenceView;
    referenceView.Build(reference, 0.5, 0.5, false, false, 1.5);
    online::RegulatorBandView view;
    online::RegulatorBandCounters counters;
    counters.Fit(referenceView);
    online::RegulatorBandChange change;
    for (auto _ : state) {
        view.Build(spectrum, 0.5, 0.5, false, false, 1.5);
        benchmark::DoNotOptimize(
            online::band_change(referenceView, view, 0.01, 0.05, counters, change));
    }
    state.counters["readings_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RegulatorBandViewAndChange);

}  // namespace
