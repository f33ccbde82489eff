#include "storage/data_buffer_forbit.h"

#include <algorithm>

#include "core/definitions.h"
#include "core/stream.h"
#include "core/unit.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/data_buffer_orda.h"
#include "storage/le_bytes.h"
#include "storage/older_layout_copy.h"
#include "storage/trend_row_store.h"
#include "storage/value_buffer_helpers.h"

namespace r6600 {

namespace {

constexpr size_t kOrderCount = DataBufferFOrbit::kOrders;

// The eight columns of one order from 8k on.
void set_order_columns(TrendRowStore& store, uint32_t first, const double (&values)[4]) {
    for (uint32_t channel = 0; channel < 2; ++channel) {
        const double ampl = values[2 * channel];
        const double phaseDegrees = values[2 * channel + 1];
        double re = 0.0;
        double im = 0.0;
        polar_to_cartesian(ampl, phaseDegrees, re, im);
        const uint32_t column = first + 4 * channel;
        store.SetValue(column, ampl);
        store.SetValue(column + 1, phaseDegrees);
        store.SetValue(column + 2, re);
        store.SetValue(column + 3, im);
    }
}

}  // namespace

DataBufferFOrbit::DataBufferFOrbit() {
    abscissaKind_ = kAbscissaOrders;
    valueKinds_ = {7, 9, 7, 9};
    view2.cursor = -1;
    for (double* array : Arrays())
        std::fill_n(array, kOrders, invalid_double());
    channelArrays_ = {amplitude1.data(), phase1.data(), amplitude2.data(), phase2.data()};
}

void DataBufferFOrbit::OnPayloadLoaded() {
    scaleMaximum = order_scale_maximum({amplitude1.data(), amplitude2.data()}, kOrderCount);
}

void DataBufferFOrbit::ResetPayload() {
    for (double* array : Arrays())
        std::fill_n(array, kOrders, invalid_double());
}

int32_t DataBufferFOrbit::WritePayload(Stream& stream) {
    for (const double* array : Arrays()) {
        if (!write_doubles_le(stream, array, kOrders))
            return 0;
    }
    return GetPayloadSize(kOrders);
}

bool DataBufferFOrbit::ReadPayload(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr || !payload_fits(*entry, dataFile_, GetPayloadSize(kOrders)))
        return false;
    if (!dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset)))
        return true;
    for (double* array : Arrays()) {
        if (!read_doubles_le(dataFile_, array, kOrders))
            return false;
    }
    return true;
}

void DataBufferFOrbit::AppendTrendRow() {
    if (trend_ == nullptr)
        return;
    trend_->Append(*curHeader_);
    for (uint32_t k = 0; k < kOrderCount; ++k) {
        const double values[4] = {amplitude1[k], phase1[k], amplitude2[k], phase2[k]};
        set_order_columns(*trend_, 8 * k, values);
    }
}

void DataBufferFOrbit::RebuildTrend() {
    if (history_ == nullptr)
        return;
    const Unit* display = item_.body.cell.typeParam.GetUnitPtr();
    history_->unit = display != nullptr ? *display : kUnitEmpty;
    for (const DataRecordIndexEntry& entry : index_.GetEntries()) {
        // Four arrays of the record's data length, one after the other; the local arrays
        // hold 11 values, so a longer length is cut to 11. Values not read hold no value.
        const int32_t m = std::clamp(entry.header.GetDataLength(), 0, kOrders);
        double arrays[4][kOrderCount];
        for (auto& array : arrays)
            std::fill_n(array, kOrders, invalid_double());
        if (payload_fits(entry, dataFile_, 32 * int64_t{m}) &&
            dataFile_.Seek(static_cast<uint64_t>(entry.payloadOffset))) {
            for (auto& array : arrays) {
                if (!read_doubles_le(dataFile_, array, m)) {
                    for (auto& a : arrays)
                        std::fill_n(a, kOrders, invalid_double());
                    break;
                }
            }
        }
        history_->Append(entry.header);
        for (uint32_t k = 0; k < kOrderCount; ++k) {
            const double values[4] = {arrays[0][k], arrays[1][k], arrays[2][k], arrays[3][k]};
            set_order_columns(*history_, 8 * k, values);
        }
    }
}

bool DataBufferFOrbit::ExportToOld(DataBufferOld& old) {
    if (!old.SetCount(kOrders) || !old_layout_holds(old, 32 * kOrders))
        return false;
    uint8_t* out = old.Data();
    for (size_t k = 0; k < kOrderCount; ++k) {
        for (const double v : {amplitude1[k], phase1[k], amplitude2[k], phase2[k]}) {
            store_le<double>(out, v);
            out += 8;
        }
    }
    return true;
}

bool DataBufferFOrbit::ImportFromOld(const DataBufferOld& old) {
    if (!old_layout_holds(old, 32 * kOrders))
        return false;
    const uint8_t* in = old.Data();
    for (size_t k = 0; k < kOrderCount; ++k) {
        for (double* v : {&amplitude1[k], &phase1[k], &amplitude2[k], &phase2[k]}) {
            *v = load_le<double>(in);
            in += 8;
        }
    }
    return true;
}

}  // namespace r6600
