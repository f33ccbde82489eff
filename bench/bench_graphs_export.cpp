// The value column of a CSV export: ValueAxisDesc::ValueAt over 3,276,800 spectrum lines
// (m/s^2 shown in g, on the dB scale), against a plain loop of 20 log10(x * f / r) over the
// same array. Goal (optimised build): ValueAt at most twice the plain loop's time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "core/unit.h"
#include "core/unit_conversion.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_spec.h"
#include "value_display/value_axis_desc.h"

namespace {

constexpr int32_t kValues = 3276800;

// Builds the one spectrum that both benchmarks read, together with the factor and reference the
// plain loop needs, so both sum over the same array in the same units.
struct ExportFixture {
    ExportFixture() {
        r6600::ProjectItem item;
        item.body.nodeType = r6600::NodeMeasurement;
        item.id = 1;
        r6600::DataCellTypeParam& spec = item.body.cell.typeParam;
        // The type is set before the defaults are loaded, because the spectrum settings are then
        // fetched and written without a null check.
        spec.type = r6600::DataTypeSpec;
        spec.LoadDefaultSettings();
        spec.GetSettings<r6600::SpectrumSettings>()->unit = r6600::kUnitMPerS2;
        item.body.cell.graphSettings.graphUnit = r6600::kUnitGAcceleration;
        item.body.cell.graphSettings.axeY = 2;
        buffer = r6600::DataBuffer::CreateForItem(&item, nullptr);
        auto* s = dynamic_cast<r6600::DataBufferSpec*>(buffer.get());
        // The array's length and the header's data length are set separately. Both must be
        // kValues, as the loops run that far.
        s->SetLength(kValues);
        s->GetOwnHeader().SetDataLength(kValues);
        // The ramp repeats every 1000 lines from 0.0001 to 0.9991. It never reaches zero, so log10
        // stays finite.
        for (int32_t i = 0; i < kValues; ++i)
            s->amplitude[size_t(i)] = 1e-4 + 1e-3 * double(i % 1000);
        // The call needs somewhere to put an offset, but the plain loop only multiplies, so just
        // the factor is kept.
        double offset = 0.0;
        r6600::unit_conversion(&r6600::kUnitMPerS2, &r6600::kUnitGAcceleration, factor, offset);
        // The reference belongs to g, the unit of x after the factor is applied. A ratio x * f / r
        // of 10 gives 20 dB.
        reference = r6600::db_reference(r6600::kUnitGAcceleration);
    }
    r6600::OwnedDataBuffer buffer;
    double factor = 1.0;
    double reference = 1.0;
};

// The static is built on the first call. Both benchmarks call this before their timed loops, so
// filling the array is never timed.
ExportFixture& fixture() {
    static ExportFixture f;
    return f;
}

void BM_ValueAxisDescValueAt(benchmark::State& state) {
    // The description is built once outside the loop, so the timing covers the ValueAt calls and
    // not the setup.
    const ValueAxisDesc desc(*fixture().buffer, 0, true, true);
    if (desc.GetValues() == nullptr) {
        state.SkipWithError("no values");
        return;
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (int32_t i = 0; i < kValues; ++i)
            sum += desc.ValueAt(i);
        // Keeps the sum alive; without a use of it the optimiser could drop the whole loop.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ValueAxisDescValueAt)->Unit(benchmark::kMillisecond);

void BM_PlainDecibelLoop(benchmark::State& state) {
    const auto* s = dynamic_cast<const r6600::DataBufferSpec*>(fixture().buffer.get());
    // Pointer, factor and reference are copied to locals first, so the loop holds nothing but the
    // arithmetic to compare against.
    const double* x = s->amplitude.data();
    const double f = fixture().factor;
    const double r = fixture().reference;
    for (auto _ : state) {
        double sum = 0.0;
        for (int32_t i = 0; i < kValues; ++i)
            sum += 20.0 * std::log10(x[i] * f / r);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PlainDecibelLoop)->Unit(benchmark::kMillisecond);

}  // namespace
