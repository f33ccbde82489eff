/*
 * Keeps one spectrum record in growing arrays and moves it between memory, the data file and the
 * older layout. Loading checks the index entry against the file, sizes the arrays through
 * SetLength, reads them and rebinds the channel pointers; writing first makes phases that are
 * still pending. Pending phases live as copied sums plus a line count and a flag, and whatever
 * replaces the record must drop them, or old sums would overwrite newer phases. The raw pointers
 * in the channel list stay valid only while BindArrays follows each change of the vectors behind
 * them.
 */
#include "storage/data_buffer_spec.h"

#include <algorithm>
#include <memory>

#include "core/data_record_header.h"
#include "core/sampling_tables.h"
#include "core/signal_vector.h"
#include "core/stream.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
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

// Both sum arrays are resized together, so their sizes stay equal and DeferPhase needs to test
// only the real one.
void DataBufferSpec::ReservePhaseSums(int32_t n) {
    const auto lines = static_cast<size_t>(std::max(n, 0));
    if (phaseSumsRe_.size() < lines) {
        phaseSumsRe_.resize(lines);
        phaseSumsIm_.resize(lines);
    }
}

void DataBufferSpec::DeferPhase(const double* re, const double* im, int32_t n) {
    const auto lines = static_cast<int32_t>(
        std::min({phaseSumsRe_.size(), phase.size(), static_cast<size_t>(std::max(n, 0))}));
    std::copy_n(re, lines, phaseSumsRe_.begin());
    std::copy_n(im, lines, phaseSumsIm_.begin());
    deferredLines_ = lines;
    deferred_ = lines > 0;
}

void DataBufferSpec::CompleteDeferred() {
    // The count is tested here, so a call with nothing pending leaves the phase array untouched.
    if (deferredLines_ > 0)
        phase_degrees(phaseSumsRe_.data(), phaseSumsIm_.data(), phase.data(), deferredLines_);
    DropDeferredPhase();
}

void DataBufferSpec::DropDeferredPhase() {
    deferredLines_ = 0;
    deferred_ = false;
}

void DataBufferSpec::SetLength(int32_t n) {
    DropDeferredPhase();
    if (n < 0)
        n = 0;
    const int32_t* lines = curParams_->GetLinesPtr();
    timeBlockLength = lines != nullptr ? fft_samples_for_lines(*lines) : 0;
    lineCount = n;
    // With a capacity of 400, a length of 800 replaces both arrays by zeros; going back to 400
    // reallocates nothing, and the old values stay until they are overwritten.
    if (capacity < n) {
        amplitude.assign(static_cast<size_t>(n), 0.0);
        phase.assign(static_cast<size_t>(n), 0.0);
        capacity = n;
        // The assignments above may have moved the storage, which would leave the channel list
        // pointing at freed memory.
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
    return arrays_payload_size(n, 2, {&minSpectrum, &maxSpectrum});
}

double DataBufferSpec::GetRecordAbscissaOffset() const {
    return curHeader_->Get<double>(DataRecordHeader::kOffsetAbscissaStart);
}

void DataBufferSpec::OnPayloadLoaded() {
    DropDeferredPhase();
    std::fill(timeBlock.begin(), timeBlock.end(), 0.0);
}

void DataBufferSpec::ResetPayload() {
    DropDeferredPhase();
    minSpectrum.clear();
    maxSpectrum.clear();
    workArea.fill(0);
    BindArrays();
}

int32_t DataBufferSpec::WritePayload(Stream& stream) {
    if (deferred_)
        CompleteDeferred();
    const int32_t n = GetLength();
    // The length comes from the current record's header, not from the arrays, so it is checked
    // before that many doubles are taken from them.
    if (n > capacity)
        return 0;
    // The first failed write skips the rest and gives 0, though earlier arrays may already be in
    // the stream.
    if (!write_doubles_le(stream, amplitude.data(), n) ||
        !write_doubles_le(stream, phase.data(), n) ||
        !write_optional_arrays(stream, n, {&minSpectrum, &maxSpectrum}))
        return 0;
    return GetPayloadSize(n);
}

bool DataBufferSpec::ReadPayload(int32_t i) {
    const DataRecordIndexEntry* entry = index_.GetEntry(i);
    if (entry == nullptr)
        return false;
    const int32_t n = entry->header.GetDataLength();
    const int64_t size = entry->header.GetPayloadLength();
    // For 400 lines this is 3200 bytes, so a payload of 9600 bytes holds three arrays: amplitudes,
    // phases and a minimum spectrum.
    const int64_t line = 8 * int64_t{n};
    // The arrays the payload size announces: amplitudes, phases, minimum, maximum.
    const int64_t arrays = arrays_in_payload(size, line);
    if (n < 0 || !payload_fits(*entry, dataFile_, arrays * line))
        return false;
    // The seek comes before SetLength, so on failure the previous values, and phases still pending
    // for them, are kept.
    if (!dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset))) {
        BindArrays();
        return true;
    }
    // Makes room for n values and drops pending sums, which would otherwise replace the phases
    // read below at the next completion.
    SetLength(n);
    bool read = read_doubles_le(dataFile_, amplitude.data(), n);
    if (arrays == 1)
        std::fill_n(phase.begin(), n, 0.0);  // an older record of amplitudes only
    else
        read = read && read_doubles_le(dataFile_, phase.data(), n);
    // The two mandatory arrays are subtracted, so three stored arrays leave one optional one; the
    // result so far is passed along to carry an earlier failure.
    read = read_optional_arrays(dataFile_, n, arrays - 2, {&minSpectrum, &maxSpectrum}, read);
    BindArrays();
    return read;
}

bool DataBufferSpec::ReadRecordValues(int32_t n, double* target, int32_t count) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    bool read = false;
    if (entry != nullptr && target != nullptr && count >= 0 &&
        payload_fits(*entry, dataFile_, 8 * int64_t{count}) &&
        dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset))) {
        // Reading into a temporary keeps the target unchanged when the read fails part way.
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
        // A failed read also discards the reference held before, so no outdated one remains.
        reference_.reset();
        return false;
    }
    reference_ = std::move(reference);
    return true;
}

bool DataBufferSpec::ExportToOld(DataBufferOld& old) {
    const int32_t n = GetLength();
    // The capacity test comes first, so the export never takes more lines than the array holds.
    return n <= capacity && export_double_arrays(old, n, {amplitude.data()}, n);
}

bool DataBufferSpec::ImportFromOld(const DataBufferOld& old) {
    // A negative count means the old record was not accepted, and nothing is copied.
    const int32_t n = AdoptOldLayoutCount(old, 8);
    return n >= 0 && import_double_arrays(old, {amplitude.data()}, n);
}

}  // namespace r6600
