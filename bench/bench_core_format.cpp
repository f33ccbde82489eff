/*
 * Times number formatting, seconds formatting and number parsing on fixed inputs, one conversion
 * per iteration. The formatted strings are built and destroyed inside the loop, so that cost is
 * part of the result.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/number_format.h"
#include "core/text_utils.h"

namespace {

// Values of the kinds the screens show: whole numbers, small fractions, engineering ranges.
const std::vector<double> kValues = {0.0,     1.5,       1234.5,    999.6,   0.0123,
                                     1.23e-5, 123456789, -0.000123, 9.80665, 3.0e-12};

void BM_FormatSignificant(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        std::wstring text = r6600::format_significant(kValues[i], 3, true, true, false);
        benchmark::DoNotOptimize(text);
        // Wraps after the tenth value, so the time is a mean over zero, negative, tiny and large
        // numbers.
        if (++i == kValues.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatSignificant);

void BM_SecondsText(benchmark::State& state) {
    for (auto _ : state) {
        std::wstring text = r6600::to_wstring(r6600::SecondsText{0.0125, 3});
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SecondsText);

void BM_ToDouble(benchmark::State& state) {
    // Combines a leading blank, a sign, a fraction and a negative exponent.
    const std::wstring text = L" -1234.5678e-3";
    for (auto _ : state)
        benchmark::DoNotOptimize(r6600::to_double(text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToDouble);

}  // namespace
