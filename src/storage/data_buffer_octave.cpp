/*
 * Holds one octave spectrum and moves it between the data file, the older layout and the arrays
 * the base class reads. SetLength comes before any filling: it provides the room and hands the
 * block's address to the base. ReadPayload does this itself, once the record's length has been
 * checked, and then turns decibels into linear values where the header asks for it. Writing and
 * exporting refuse a band count above the capacity, so they never run past the block.
 */
#include "storage/data_buffer_octave.h"

#include <cmath>

#include "core/data_record_header.h"
#include "core/definitions.h"
#include "core/stream.h"
#include "core/unit.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/older_layout_copy.h"

namespace r6600 {

// The block has its three overall values from the start, so a record with no bands (n = 0,
// capacity 0) can still be written as 24 bytes.
DataBufferOctave::DataBufferOctave() : block(kLeadingValues, 0.0) {
    abscissaKind_ = kAbscissaOctaves;
    valueKinds_ = {6};
}

void DataBufferOctave::SetLength(int32_t n) {
    firstElementOffset_ = kLeadingValues;
    if (n > capacity) {
        block.assign(static_cast<size_t>(n) + kLeadingValues, 0.0);
        capacity = n;
    }
    // Set on each call, because a growing assign can move the block and leave the old pointer
    // dangling.
    channelArrays_ = {block.data()};
}

int32_t DataBufferOctave::WritePayload(Stream& stream) {
    const int32_t n = GetValueCount();
    if (n > capacity)
        return 0;
    if (!write_doubles_le(stream, block.data(), n + kLeadingValues))
        return 0;
    return GetPayloadSize(n);
}

bool DataBufferOctave::ReadPayload(int32_t i) {
    const DataRecordIndexEntry* entry = index_.GetEntry(i);
    if (entry == nullptr)
        return false;
    // The sum is formed in 64 bits, so a huge length from the file cannot wrap, and it is checked
    // before SetLength allocates for it.
    const int32_t n = entry->header.GetDataLength();
    if (n < 0 || !payload_fits(*entry, dataFile_, 8 * (int64_t{n} + kLeadingValues)))
        return false;
    if (!dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset)))
        return true;
    SetLength(n);
    const int32_t count = n + kLeadingValues;
    if (!read_doubles_le(dataFile_, block.data(), count))
        return false;
    if (entry->header.Get<int32_t>(DataRecordHeader::kOffsetNative) == 0) {
        // Older versions stored decibels. A value that holds none stays so.
        const double reference = db_reference(entry->typeParam.GetUnitOrNone());
        // Starts at 0 to include the overall values. With a reference of 1, 20 dB becomes 10 and 0
        // dB becomes 1.
        for (int32_t k = 0; k < count; ++k) {
            double& v = block[static_cast<size_t>(k)];
            if (!is_invalid(v))
                v = std::pow(10.0, v / 20.0) * reference;
        }
    }
    return true;
}

void DataBufferOctave::CopyViewState(const DataBuffer* other) {
    if (other == nullptr || other->GetTypeParam().type != curParams_->type)
        return;
    DataBuffer::CopyViewState(other);
    // Another class with the same type code still gets the base's view state; just the two fields
    // here need an octave buffer.
    if (const auto* octave = dynamic_cast<const DataBufferOctave*>(other)) {
        viewField1 = octave->viewField1;
        viewField2 = octave->viewField2;
    }
}

bool DataBufferOctave::ExportToOld(DataBufferOld& old) {
    const int32_t n = GetValueCount();
    return n <= capacity && export_double_arrays(old, n, {block.data()}, n + kLeadingValues);
}

bool DataBufferOctave::ImportFromOld(const DataBufferOld& old) {
    const int32_t n = AdoptOldLayoutCount(old, 8, kLeadingValues);
    return n >= 0 && import_double_arrays(old, {block.data()}, n + kLeadingValues);
}

}  // namespace r6600
