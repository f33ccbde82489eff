#include "storage/data_buffer_forbit.h"

#include <algorithm>

#include "core/definitions.h"
#include "core/stream.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/older_layout_copy.h"

namespace r6600 {

DataBufferFOrbit::DataBufferFOrbit() {
    valueKinds_ = {7, 9, 7, 9};
    view2.cursor = -1;
    for (double* array : Arrays())
        std::fill_n(array, kOrders, invalid_double());
    channelArrays_ = {amplitude1.data(), phase1.data(), amplitude2.data(), phase2.data()};
    trendArrays_ = {amplitude1.data(), phase1.data(), amplitude2.data(), phase2.data()};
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

bool DataBufferFOrbit::ReadTrendArrays(const DataRecordIndexEntry& entry,
                                       std::span<OrderArray> arrays) {
    // Four arrays of the record's data length, one after the other; the arrays hold 11
    // values, so a longer length is cut to 11.
    const int32_t m = std::clamp(entry.header.GetDataLength(), 0, kOrders);
    for (OrderArray& array : arrays)
        array.fill(invalid_double());
    if (!payload_fits(entry, dataFile_, 32 * int64_t{m}) ||
        !dataFile_.Seek(static_cast<uint64_t>(entry.payloadOffset)))
        return true;
    for (OrderArray& array : arrays) {
        if (!read_doubles_le(dataFile_, array.data(), m))
            return false;
    }
    return true;
}

bool DataBufferFOrbit::ExportToOld(DataBufferOld& old) {
    return export_double_arrays(
        old, kOrders, {amplitude1.data(), phase1.data(), amplitude2.data(), phase2.data()},
        kOrders);
}

bool DataBufferFOrbit::ImportFromOld(const DataBufferOld& old) {
    return import_double_arrays(
        old, {amplitude1.data(), phase1.data(), amplitude2.data(), phase2.data()}, kOrders);
}

}  // namespace r6600
