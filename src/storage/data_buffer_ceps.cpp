#include "storage/data_buffer_ceps.h"

#include "core/stream.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_time.h"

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

}  // namespace r6600
