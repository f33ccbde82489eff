/*
 * Keeps a waveform as parallel arrays of samples and flag bytes and moves it to and from streams
 * and the older packed layout. SetLength grows both arrays together and publishes their addresses,
 * through which the text import writes. The current data length may exceed the capacity, so
 * loading the range, writing and exporting compare the two first.
 */
#include "storage/data_buffer_time.h"

#include <cmath>

#include "core/stream.h"
#include "platform/dsp/dsp_vector.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/older_layout_copy.h"

namespace r6600 {

DataBufferTime::DataBufferTime() {
    abscissaKind_ = kAbscissaTime;
    valueKinds_ = {3};
}

void DataBufferTime::SetLength(int32_t n) {
    // Testing n <= 0 first keeps negative numbers out of the cast. With a capacity of 1000, a
    // request for 400 changes nothing.
    if (n <= 0 || static_cast<uint32_t>(n) <= capacity)
        return;
    samples.assign(static_cast<size_t>(n), 0.0);
    flags.assign(static_cast<size_t>(n), 0);
    capacity = static_cast<uint32_t>(n);
    // assign may have moved the storage, so the published pointers must be taken again after it.
    channelArrays_ = {samples.data()};
    flagArrays_ = {flags.data()};
}

void waveform_range(const double* values, int32_t n, double& minimum, double& maximum) {
    if (n <= 0)
        return;
    // A NaN first value stays both extremes (no comparison with it is true); otherwise the
    // vector kernel's NaN-skipping range is the range of the values in order.
    if (std::isnan(values[0])) {
        minimum = maximum = values[0];
        return;
    }
    platform::min_max(values, static_cast<std::size_t>(n), minimum, maximum);
}

void DataBufferTime::OnPayloadLoaded() {
    const int32_t n = GetLength();
    // A negative length would fail this test too, as -1 becomes 4294967295 when unsigned.
    if (static_cast<uint32_t>(n) <= capacity)
        waveform_range(samples.data(), n, minimum, maximum);
}

int32_t DataBufferTime::WritePayload(Stream& stream) {
    const int32_t n = GetLength();
    if (static_cast<uint32_t>(n) > capacity)
        return 0;
    if (!write_doubles_le(stream, samples.data(), n) || !stream.Write(flags.data(), n))
        return 0;
    // Eight bytes of sample and one of flag: 100 samples give 900.
    return 9 * n;
}

bool DataBufferTime::ReadTimeLayout(Stream& stream, int32_t n) {
    SetLength(n);
    return read_doubles_le(stream, samples.data(), n) && stream.Read(flags.data(), n);
}

bool DataBufferTime::ReadPayload(int32_t n) {
    int32_t length = 0;
    const PayloadStart start = seek_array_payload(index_.GetEntry(n), dataFile_, 9, length);
    // An unreached position counts as success with the arrays untouched; the other outcomes refuse
    // the record.
    if (start != PayloadStart::Ready)
        return start == PayloadStart::Unreached;
    ReadTimeLayout(dataFile_, length);
    return true;
}

bool DataBufferTime::ExportToOld(DataBufferOld& old) {
    const int32_t n = GetLength();
    // The size is formed in 64 bits because 9 * n no longer fits int32_t from n = 238609295 on.
    if (static_cast<uint32_t>(n) > capacity || !old.SetCount(n) ||
        !old_layout_holds(old, int64_t{9} * n))
        return false;
    store_flagged_samples(old.Data(), flags.data(), samples.data(), n);
    return true;
}

bool DataBufferTime::ImportFromOld(const DataBufferOld& old) {
    const int32_t n = AdoptOldLayoutCount(old, 9);
    if (n < 0)
        return false;
    load_flagged_samples(old.Data(), flags.data(), samples.data(), n);
    return true;
}

}  // namespace r6600
