/*
 * Stores the amplitude and phase of each order, plus minimum and maximum arrays that may be empty.
 * The two fixed arrays live inside the object, while the optional ones are vectors that a read or
 * a reset can resize, so BindArrays has to follow such a change. ReadOrders does the file work
 * both for the loaded record and for trend rows, and differs only in the arrays it is given.
 */
#include "storage/data_buffer_orda.h"

#include <algorithm>

#include "core/definitions.h"
#include "core/stream.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/older_layout_copy.h"

namespace r6600 {

DataBufferOrda::DataBufferOrda() {
    valueKinds_ = {7, 9, 22, 23};
    amplitude.fill(invalid_double());
    phase.fill(invalid_double());
    // Display curves and trend arrays are bound once, as the fixed arrays never move within the
    // object. The channel list also covers the optional vectors and is therefore rebuilt by
    // BindArrays.
    displayCurves_[0] = {amplitude.data(), kOrders};
    displayCurves_[1] = {phase.data(), kOrders};
    trendArrays_ = {amplitude.data(), phase.data()};
    BindArrays();
}

void DataBufferOrda::BindArrays() {
    channelArrays_ = {amplitude.data(), phase.data()};
    // The nesting keeps positions fixed: entry 2 is the minimum and entry 3 the maximum. A maximum
    // without a minimum is left out, as it would otherwise land in the minimum's place.
    if (!minimum.empty()) {
        channelArrays_.push_back(minimum.data());
        if (!maximum.empty())
            channelArrays_.push_back(maximum.data());
    }
}

int32_t DataBufferOrda::GetPayloadSize(int32_t n) const {
    return arrays_payload_size(n, 2, {&minimum, &maximum});
}

void DataBufferOrda::OnPayloadLoaded() {
    // A complete set of maxima decides the scale; if it is absent or of another length, the
    // amplitudes do.
    scaleMaximum = order_scale_maximum(
        {maximum.size() == kOrderCount ? maximum.data() : amplitude.data()}, kOrderCount);
}

void DataBufferOrda::ResetPayload() {
    amplitude.fill(invalid_double());
    phase.fill(invalid_double());
    minimum.clear();
    maximum.clear();
    // Without this the channel list would still offer the optional arrays that were just emptied.
    BindArrays();
}

int32_t DataBufferOrda::WritePayload(Stream& stream) {
    // The order of the arrays must match ReadOrders, which tells them apart by position alone. The
    // first failed write ends the chain.
    if (!write_doubles_le(stream, amplitude.data(), kOrders) ||
        !write_doubles_le(stream, phase.data(), kOrders) ||
        !write_optional_arrays(stream, kOrders, {&minimum, &maximum}))
        return 0;
    return GetPayloadSize(kOrders);
}

DataBufferOrda::ReadResult DataBufferOrda::ReadOrders(const DataRecordIndexEntry& entry,
                                                      DataFileStream& file, double* ampl,
                                                      double* phaseDegrees,
                                                      std::vector<double>& min,
                                                      std::vector<double>& max) {
    constexpr int64_t kArray = 8 * kOrders;
    const int64_t size = entry.header.GetPayloadLength();
    // One array takes 88 bytes, so 264 bytes give three arrays and 352 give four. The floor of 2
    // makes a shorter payload fail the next test: 100 bytes are measured against the 176 that
    // amplitudes and phases need.
    const int64_t arrays = std::max<int64_t>(arrays_in_payload(size, kArray), 2);
    if (!payload_fits(entry, file, arrays * kArray))
        return ReadResult::kRefused;
    if (!file.Seek(static_cast<uint64_t>(entry.payloadOffset))) {
        min.clear();
        max.clear();
        return ReadResult::kSeekFailed;
    }
    bool read =
        read_doubles_le(file, ampl, kOrders) && read_doubles_le(file, phaseDegrees, kOrders);
    // The first two arrays are mandatory, hence arrays - 2: 0, 1 or 2 optional ones for 176, 264
    // or 352 bytes. The call is made even after a failed read and learns of it through its last
    // argument.
    read = read_optional_arrays(file, kOrders, arrays - 2, {&min, &max}, read);
    return read ? ReadResult::kRead : ReadResult::kReadFailed;
}

bool DataBufferOrda::ReadPayload(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr)
        return false;
    const ReadResult result =
        ReadOrders(*entry, dataFile_, amplitude.data(), phase.data(), minimum, maximum);
    if (result == ReadResult::kRefused)
        return false;
    // A refused record has changed nothing and returns earlier. After any other outcome the
    // vectors may have been emptied or resized, so the list is rebuilt even when the read failed.
    BindArrays();
    return result == ReadResult::kRead;
}

bool DataBufferOrda::ReadTrendArrays(const DataRecordIndexEntry& entry,
                                     std::span<OrderArray> arrays) {
    // Local vectors take the optional arrays, so building a trend leaves the minimum and maximum
    // of the loaded record alone. The caller must supply at least two arrays.
    std::vector<double> min;
    std::vector<double> max;
    return ReadOrders(entry, dataFile_, arrays[0].data(), arrays[1].data(), min, max) ==
           ReadResult::kRead;
}

bool DataBufferOrda::ExportToOld(DataBufferOld& old) {
    // Only amplitudes and phases go into the older layout; it has no place for the minimum and
    // maximum arrays.
    return export_double_arrays(old, kOrders, {amplitude.data(), phase.data()}, kOrders);
}

bool DataBufferOrda::ImportFromOld(const DataBufferOld& old) {
    return import_double_arrays(old, {amplitude.data(), phase.data()}, kOrders);
}

}  // namespace r6600
