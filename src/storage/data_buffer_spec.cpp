#include "storage/data_buffer_spec.h"

#include <algorithm>
#include <memory>

#include "core/data_record_header.h"
#include "core/sampling_tables.h"
#include "core/stream.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/le_bytes.h"
#include "storage/older_layout_copy.h"
#include "storage/reference.h"

namespace r6600 {

DataBufferSpec::DataBufferSpec() {
    abscissaKind_ = kAbscissaFrequency;
    valueKinds_ = {6, 9, 20, 21};
    view2.cursor = -1;
}

void DataBufferSpec::BindArrays() {
    channelArrays_ = {amplitude.data(), phase.data()};
    if (!minSpectrum.empty())
        channelArrays_.push_back(minSpectrum.data());
    if (!maxSpectrum.empty())
        channelArrays_.push_back(maxSpectrum.data());
}

void DataBufferSpec::SetLength(int32_t n) {
    if (n < 0)
        n = 0;
    const int32_t* lines = curParams_->GetLinesPtr();
    timeBlockLength = lines != nullptr ? fft_samples_for_lines(*lines) : 0;
    lineCount = n;
    if (capacity < n) {
        amplitude.assign(static_cast<size_t>(n), 0.0);
        phase.assign(static_cast<size_t>(n), 0.0);
        capacity = n;
        BindArrays();
    }
    // The online interface shows the amplitudes; an order spectrum has none to show there.
    if (curParams_->GetEffectiveType() == DataTypeOrderSpectrum)
        displayCurves_[0] = {};
    else
        displayCurves_[0] = {amplitude.data(), n};
    if (timeBlockCapacity < timeBlockLength) {
        timeBlock.assign(static_cast<size_t>(timeBlockLength), 0.0);
        timeBlockCapacity = timeBlockLength;
    }
}

int32_t DataBufferSpec::GetPayloadSize(int32_t n) const {
    if (n < 0)
        return 0;
    int32_t arrays = 2;
    if (minSpectrum.size() == static_cast<size_t>(n))
        ++arrays;
    if (maxSpectrum.size() == static_cast<size_t>(n))
        ++arrays;
    return 8 * arrays * n;
}

int32_t DataBufferSpec::GetLength() const {
    const int32_t n = curHeader_->GetDataLength();
    return n < 0 ? 0 : n;
}

double DataBufferSpec::GetRecordAbscissaOffset() const {
    return curHeader_->Get<double>(DataRecordHeader::kOffsetAbscissaStart);
}

void DataBufferSpec::OnPayloadLoaded() {
    std::fill(timeBlock.begin(), timeBlock.end(), 0.0);
}

void DataBufferSpec::ResetPayload() {
    minSpectrum.clear();
    maxSpectrum.clear();
    workArea.fill(0);
    BindArrays();
}

int32_t DataBufferSpec::WritePayload(Stream& stream) {
    const int32_t n = GetLength();
    if (n > capacity)
        return 0;
    if (!write_doubles_le(stream, amplitude.data(), n) ||
        !write_doubles_le(stream, phase.data(), n))
        return 0;
    for (const std::vector<double>* optional : {&minSpectrum, &maxSpectrum}) {
        if (optional->size() == static_cast<size_t>(n) &&
            !write_doubles_le(stream, optional->data(), n))
            return 0;
    }
    return GetPayloadSize(n);
}

bool DataBufferSpec::ReadPayload(int32_t i) {
    const DataRecordIndexEntry* entry = index_.GetEntry(i);
    if (entry == nullptr)
        return false;
    const int32_t n = entry->header.GetDataLength();
    const int64_t size = entry->header.GetPayloadLength();
    const int64_t line = 8 * int64_t{n};
    // The arrays the payload size announces: amplitudes, phases, minimum, maximum.
    int64_t arrays = 1;
    if (size >= 2 * line)
        arrays = size >= 4 * line ? 4 : size >= 3 * line ? 3 : 2;
    if (n < 0 || !payload_fits(*entry, dataFile_, arrays * line))
        return false;
    if (!dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset))) {
        BindArrays();
        return true;
    }
    SetLength(n);
    bool read = read_doubles_le(dataFile_, amplitude.data(), n);
    if (arrays == 1) {
        // An older record of amplitudes only.
        std::fill_n(phase.begin(), n, 0.0);
        minSpectrum.clear();
        maxSpectrum.clear();
    } else {
        read = read && read_doubles_le(dataFile_, phase.data(), n);
        if (arrays >= 3) {
            minSpectrum.assign(static_cast<size_t>(n), 0.0);
            read = read && read_doubles_le(dataFile_, minSpectrum.data(), n);
        } else {
            minSpectrum.clear();
        }
        if (arrays == 4) {
            maxSpectrum.assign(static_cast<size_t>(n), 0.0);
            read = read && read_doubles_le(dataFile_, maxSpectrum.data(), n);
        } else {
            maxSpectrum.clear();
        }
    }
    BindArrays();
    return read;
}

bool DataBufferSpec::ReadRecordInto(int32_t n, double* target, int32_t count) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    bool read = false;
    if (entry != nullptr && target != nullptr && count >= 0 &&
        payload_fits(*entry, dataFile_, 8 * int64_t{count}) &&
        dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset))) {
        std::vector<double> values(static_cast<size_t>(count));
        read = read_doubles_le(dataFile_, values.data(), count);
        if (read)
            std::copy(values.begin(), values.end(), target);
    }
    BindArrays();
    return read;
}

void DataBufferSpec::CopyViewState(const DataBuffer* other) {
    if (other == nullptr || other->GetTypeParam().type != curParams_->type)
        return;
    DataBuffer::CopyViewState(other);
    if (const auto* spec = dynamic_cast<const DataBufferSpec*>(other))
        view2 = spec->view2;
}

bool DataBufferSpec::ReadReference(Stream& stream, bool fromReferencesFile) {
    auto reference = std::make_unique<ReferenceSpectrum>();
    const DataCellTypeParam* params = &item_.body.cell.typeParam;
    const bool read = fromReferencesFile ? reference->ReadFloats(stream, params)
                                         : reference->Read(stream, params);
    if (!read) {
        reference_.reset();
        return false;
    }
    reference_ = std::move(reference);
    return true;
}

bool DataBufferSpec::ExportToOld(DataBufferOld& old) {
    const int32_t n = GetLength();
    if (n > capacity || !old.SetCount(n) || !old_layout_holds(old, int64_t{8} * n))
        return false;
    uint8_t* out = old.Data();
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        store_le<double>(out + 8 * i, amplitude[i]);
    return true;
}

bool DataBufferSpec::ImportFromOld(const DataBufferOld& old) {
    const int32_t n = old.GetCount();
    if (n < 0 || !old_layout_holds(old, int64_t{8} * n))
        return false;
    // The imported values are the own record's, whatever record was selected.
    UseOwnRecord();
    ownHeader_.SetDataLength(n);
    SetLength(n);
    const uint8_t* in = old.Data();
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        amplitude[i] = load_le<double>(in + 8 * i);
    return true;
}

}  // namespace r6600
