#include "storage/data_buffer_ceps.h"

#include "core/stream.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/data_buffer_time.h"
#include "storage/le_bytes.h"
#include "storage/older_layout_copy.h"

namespace r6600 {

DataBufferCeps::DataBufferCeps() {
    abscissaKind_ = kAbscissaCepstrum;
    valueKinds_ = {17};
}

void DataBufferCeps::SetLength(int32_t n) {
    if (n <= 0 || static_cast<uint32_t>(n) <= capacity)
        return;
    values.assign(static_cast<size_t>(n), 0.0);
    capacity = static_cast<uint32_t>(n);
    channelArrays_ = {values.data()};
}

int32_t DataBufferCeps::GetLength() const {
    const int32_t n = curHeader_->GetDataLength();
    return n < 0 ? 0 : n;
}

void DataBufferCeps::OnPayloadLoaded() {
    const int32_t n = GetLength();
    if (static_cast<uint32_t>(n) <= capacity)
        waveform_range(values.data(), n, minimum, maximum);
}

int32_t DataBufferCeps::WritePayload(Stream& stream) {
    const int32_t n = GetLength();
    if (static_cast<uint32_t>(n) > capacity || !write_doubles_le(stream, values.data(), n))
        return 0;
    return 8 * n;
}

bool DataBufferCeps::ReadPayload(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr)
        return false;
    const int32_t length = checked_data_length(*entry, dataFile_, 8);
    if (length < 0)
        return false;
    if (!dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset)))
        return true;
    SetLength(length);
    read_doubles_le(dataFile_, values.data(), length);
    return true;
}

bool DataBufferCeps::ExportToOld(DataBufferOld& old) {
    const int32_t n = GetLength();
    if (static_cast<uint32_t>(n) > capacity || !old.SetCount(n) ||
        !old_layout_holds(old, int64_t{8} * n))
        return false;
    uint8_t* out = old.Data();
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        store_le<double>(out + 8 * i, values[i]);
    return true;
}

bool DataBufferCeps::ImportFromOld(const DataBufferOld& old) {
    const int32_t n = old.GetCount();
    if (n < 0 || !old_layout_holds(old, int64_t{8} * n))
        return false;
    // The imported values are the own record's, whatever record was selected.
    UseOwnRecord();
    ownHeader_.SetDataLength(n);
    SetLength(n);
    const uint8_t* in = old.Data();
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        values[i] = load_le<double>(in + 8 * i);
    return true;
}

}  // namespace r6600
