/*
 * Turns order values into trend rows and finds the upper end of their scale. AppendTrendRow adds
 * the values now in the buffer to one store, while RebuildTrend rereads the indexed records into
 * another. Both append the header first and then let SetOrderColumns fill the row, since SetValue
 * names a column but no row. The arrays always alternate between amplitude and phase.
 */
#include "storage/data_buffer_orders.h"

#include <cfloat>

#include "core/definitions.h"
#include "core/unit.h"
#include "storage/trend_row_store.h"
#include "storage/value_buffer_helpers.h"

namespace r6600 {

double order_scale_maximum(std::initializer_list<const double*> arrays, size_t count) {
    double largest = -DBL_MAX;
    for (const double* values : arrays) {
        for (size_t k = 0; k < count; ++k) {
            // Invalid values are skipped because their sentinel, the largest double, would win
            // every comparison.
            if (!is_invalid(values[k]) && values[k] > largest)
                largest = values[k];
        }
    }
    // Falls back to 1 when nothing positive was found, so the scale never ends at zero or below.
    // Values of 0.5, invalid and 2 give 2; all zeros give 1.
    return largest > 0.0 ? largest : 1.0;
}

DataBufferOrders::DataBufferOrders() {
    abscissaKind_ = kAbscissaOrders;
}

void DataBufferOrders::SetOrderColumns(TrendRowStore& store,
                                       std::span<const double* const> arrays) const {
    const size_t pairs = arrays.size() / 2;
    for (size_t k = 0; k < static_cast<size_t>(kOrders); ++k) {
        for (size_t p = 0; p < pairs; ++p) {
            const double ampl = arrays[2 * p][k];
            const double phaseDegrees = arrays[2 * p + 1][k];
            double re = 0.0;
            double im = 0.0;
            polar_to_cartesian(ampl, phaseDegrees, re, im);
            // Each pair takes four columns, and all pairs of one order stand together. With one
            // pair, order 10 gets columns 40 to 43; with two pairs, the second pair of order 3
            // starts at 4 * (3 * 2 + 1) = 28.
            const auto first = static_cast<uint32_t>(4 * (k * pairs + p));
            store.SetValue(first, ampl);
            store.SetValue(first + 1, phaseDegrees);
            store.SetValue(first + 2, re);
            store.SetValue(first + 3, im);
        }
    }
}

void DataBufferOrders::AppendTrendRow() {
    if (trend_ == nullptr)
        return;
    trend_->Append(*curHeader_);
    SetOrderColumns(*trend_, trendArrays_);
}

void DataBufferOrders::RebuildTrend() {
    if (history_ == nullptr)
        return;
    const Unit* display = item_.body.cell.typeParam.GetUnitPtr();
    history_->unit = display != nullptr ? *display : kUnitEmpty;
    // Sized once before the pointers are taken; resizing it later would leave them dangling.
    std::vector<OrderArray> arrays(trendArrays_.size());
    std::vector<const double*> pointers;
    for (const OrderArray& array : arrays)
        pointers.push_back(array.data());
    for (const DataRecordIndexEntry& entry : index_.GetEntries()) {
        if (!ReadTrendArrays(entry, arrays)) {
            // The arrays are reused for each record, so without this fill a failed read could
            // repeat the previous record's values. The row is still appended, which keeps one row
            // per index entry.
            for (OrderArray& array : arrays)
                array.fill(invalid_double());
        }
        history_->Append(entry.header);
        SetOrderColumns(*history_, pointers);
    }
}

}  // namespace r6600
