#include "storage/data_buffer_ceps.h"

#include "core/stream.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/data_buffer_time.h"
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
    int32_t length = 0;
    const PayloadStart start = seek_array_payload(index_.GetEntry(n), dataFile_, 8, length);
    if (start != PayloadStart::Ready)
        return start == PayloadStart::Unreached;
    SetLength(length);
    read_doubles_le(dataFile_, values.data(), length);
    return true;
}

bool DataBufferCeps::ExportToOld(DataBufferOld& old) {
    const int32_t n = GetLength();
    return static_cast<uint32_t>(n) <= capacity && export_double_arrays(old, n, {values.data()}, n);
}

bool DataBufferCeps::ImportFromOld(const DataBufferOld& old) {
    const int32_t n = AdoptOldLayoutCount(old, 8);
    return n >= 0 && import_double_arrays(old, {values.data()}, n);
}

}  // namespace r6600
