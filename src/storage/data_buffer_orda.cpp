#include "storage/data_buffer_orda.h"

#include <cfloat>

#include "core/definitions.h"
#include "core/stream.h"
#include "core/unit.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/le_bytes.h"
#include "storage/older_layout_copy.h"
#include "storage/trend_row_store.h"
#include "storage/value_buffer_helpers.h"

namespace r6600 {

double order_scale_maximum(std::initializer_list<const double*> arrays, size_t count) {
    double largest = -DBL_MAX;
    for (const double* values : arrays) {
        for (size_t k = 0; k < count; ++k) {
            if (!is_invalid(values[k]) && values[k] > largest)
                largest = values[k];
        }
    }
    return largest > 0.0 ? largest : 1.0;
}

namespace {

constexpr size_t kOrderCount = DataBufferOrda::kOrders;

// The four columns of one order from k * 4 on: amplitude, phase, the Cartesian pair.
void set_order_columns(TrendRowStore& store, uint32_t first, double ampl, double phaseDegrees) {
    double re = 0.0;
    double im = 0.0;
    polar_to_cartesian(ampl, phaseDegrees, re, im);
    store.SetValue(first, ampl);
    store.SetValue(first + 1, phaseDegrees);
    store.SetValue(first + 2, re);
    store.SetValue(first + 3, im);
}

}  // namespace

DataBufferOrda::DataBufferOrda() {
    abscissaKind_ = kAbscissaOrders;
    valueKinds_ = {7, 9, 22, 23};
    amplitude.fill(invalid_double());
    phase.fill(invalid_double());
    displayCurves_[0] = {amplitude.data(), kOrders};
    displayCurves_[1] = {phase.data(), kOrders};
    BindArrays();
}

void DataBufferOrda::BindArrays() {
    channelArrays_ = {amplitude.data(), phase.data()};
    if (!minimum.empty()) {
        channelArrays_.push_back(minimum.data());
        if (!maximum.empty())
            channelArrays_.push_back(maximum.data());
    }
}

int32_t DataBufferOrda::GetPayloadSize(int32_t n) const {
    if (n < 0)
        return 0;
    int32_t arrays = 2;
    if (minimum.size() == static_cast<size_t>(n))
        ++arrays;
    if (maximum.size() == static_cast<size_t>(n))
        ++arrays;
    return 8 * arrays * n;
}

void DataBufferOrda::OnPayloadLoaded() {
    scaleMaximum = order_scale_maximum(
        {maximum.size() == kOrderCount ? maximum.data() : amplitude.data()}, kOrderCount);
}

void DataBufferOrda::ResetPayload() {
    amplitude.fill(invalid_double());
    phase.fill(invalid_double());
    minimum.clear();
    maximum.clear();
    BindArrays();
}

int32_t DataBufferOrda::WritePayload(Stream& stream) {
    if (!write_doubles_le(stream, amplitude.data(), kOrders) ||
        !write_doubles_le(stream, phase.data(), kOrders))
        return 0;
    for (const std::vector<double>* optional : {&minimum, &maximum}) {
        if (optional->size() == kOrderCount && !write_doubles_le(stream, optional->data(), kOrders))
            return 0;
    }
    return GetPayloadSize(kOrders);
}

DataBufferOrda::ReadResult DataBufferOrda::ReadOrders(const DataRecordIndexEntry& entry,
                                                      DataFileStream& file, double* ampl,
                                                      double* phaseDegrees,
                                                      std::vector<double>& min,
                                                      std::vector<double>& max) {
    constexpr int64_t kArray = 8 * kOrders;
    const int64_t size = entry.header.GetPayloadLength();
    const int64_t arrays = size >= 4 * kArray ? 4 : size >= 3 * kArray ? 3 : 2;
    if (!payload_fits(entry, file, arrays * kArray))
        return ReadResult::kRefused;
    if (!file.Seek(static_cast<uint64_t>(entry.payloadOffset))) {
        min.clear();
        max.clear();
        return ReadResult::kSeekFailed;
    }
    bool read =
        read_doubles_le(file, ampl, kOrders) && read_doubles_le(file, phaseDegrees, kOrders);
    if (arrays >= 3) {
        min.assign(kOrderCount, 0.0);
        read = read && read_doubles_le(file, min.data(), kOrders);
    } else {
        min.clear();
    }
    if (arrays == 4) {
        max.assign(kOrderCount, 0.0);
        read = read && read_doubles_le(file, max.data(), kOrders);
    } else {
        max.clear();
    }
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
    BindArrays();
    return result == ReadResult::kRead;
}

void DataBufferOrda::AppendTrendRow() {
    if (trend_ == nullptr)
        return;
    trend_->Append(*curHeader_);
    for (uint32_t k = 0; k < kOrderCount; ++k)
        set_order_columns(*trend_, 4 * k, amplitude[k], phase[k]);
}

void DataBufferOrda::RebuildTrend() {
    if (history_ == nullptr)
        return;
    const Unit* display = item_.body.cell.typeParam.GetUnitPtr();
    history_->unit = display != nullptr ? *display : kUnitEmpty;
    for (const DataRecordIndexEntry& entry : index_.GetEntries()) {
        std::array<double, kOrders> ampl;
        std::array<double, kOrders> phaseDegrees;
        std::vector<double> min;
        std::vector<double> max;
        // A record that cannot be read keeps its row, without values.
        if (ReadOrders(entry, dataFile_, ampl.data(), phaseDegrees.data(), min, max) !=
            ReadResult::kRead) {
            ampl.fill(invalid_double());
            phaseDegrees.fill(invalid_double());
        }
        history_->Append(entry.header);
        for (uint32_t k = 0; k < kOrderCount; ++k)
            set_order_columns(*history_, 4 * k, ampl[k], phaseDegrees[k]);
    }
}

bool DataBufferOrda::ExportToOld(DataBufferOld& old) {
    if (!old.SetCount(kOrders) || !old_layout_holds(old, 16 * kOrders))
        return false;
    uint8_t* out = old.Data();
    for (size_t k = 0; k < kOrderCount; ++k, out += 16) {
        store_le<double>(out, amplitude[k]);
        store_le<double>(out + 8, phase[k]);
    }
    return true;
}

bool DataBufferOrda::ImportFromOld(const DataBufferOld& old) {
    if (!old_layout_holds(old, 16 * kOrders))
        return false;
    const uint8_t* in = old.Data();
    for (size_t k = 0; k < kOrderCount; ++k, in += 16) {
        amplitude[k] = load_le<double>(in);
        phase[k] = load_le<double>(in + 8);
    }
    return true;
}

}  // namespace r6600
