/*
 * Creates the compact layout for a type code and manages its bytes. Fixed layouts own their bytes
 * from construction, while array layouts have no storage until SetCount provides it. A reader
 * therefore calls Create, then SetCount, then ReadPayload, which takes as many bytes as ByteSize
 * reports. Failures come back as null, false or -1.
 */
#include "storage/data_buffer_old.h"

#include <cfloat>
#include <climits>
#include <new>

#include "core/data_type_codes.h"
#include "core/stream.h"
#include "storage/le_bytes.h"

namespace r6600 {

namespace {

std::unique_ptr<DataBufferOld> make_layout(int32_t type) {
    // The IR temperature came after the older layouts and has none.
    if (is_single_value_type(type) && !is_ir_temperature_type(type))
        return std::make_unique<DataBufferOldStatic>();
    switch (type) {
        case DataTypeUltrasound:
            return std::make_unique<DataBufferOldStatic2>();
        case DataTypeAps:
        case DataTypeComplexSmax:
            return std::make_unique<DataBufferOldAps>();
        case DataTypeCenterLine:
            return std::make_unique<DataBufferOldGaps>();
        case DataTypePhaseShift:
            return std::make_unique<DataBufferOldPhaseShift>();
        case DataTypeBinaryInput:
            return std::make_unique<DataBufferOldBinary>();
        case DataTypeMcsa:
            return std::make_unique<DataBufferOldMca>();
        case DataTypeTevra:
            return std::make_unique<DataBufferOldTevra>();
        case DataTypeOrders:
            return std::make_unique<DataBufferOldOrda>();
        case DataTypeFilteredOrbit:
            return std::make_unique<DataBufferOldFOrbit>();
        // The grouping follows the bytes per element, not the kind of signal: these codes store a
        // flag byte and a double (9 bytes), so two spectrum codes stand beside the time signals.
        // The spectra further down store the double alone (8 bytes).
        case DataTypeTime:
        case DataTypeSpec:
        case DataTypeQvmxTime:
        case DataTypeDemodTime:
        case DataTypeQvmxDemodTime:
        case DataTypeQvmxSpec:
            return std::make_unique<DataBufferOldTime>();
        case DataTypeOrbit:
            return std::make_unique<DataBufferOldOrbit>();
        case DataTypeDemodSpec:
        case DataTypeOrderSpectrum:
        case DataTypeQvmxDemodSpec:
            return std::make_unique<DataBufferOldSpec>();
        case DataTypeCepstrum:
            return std::make_unique<DataBufferOldCeps>();
        case DataTypeFresp:
            return std::make_unique<DataBufferOldFresp>();
        case DataTypeOctaveSpectrum:
            return std::make_unique<DataBufferOldOctave>();
        case DataTypeDensity:
        case DataTypeUlmexPoint:
            return std::make_unique<DataBufferOldBytes>();
        default:
            return nullptr;
    }
}

}  // namespace

DataBufferOld::~DataBufferOld() = default;

// The inner type counts only for the min-max wrapper. Running out of memory gives the same null as
// a code without a layout, so a caller cannot tell the two apart.
std::unique_ptr<DataBufferOld> DataBufferOld::Create(int32_t type, int32_t innerType) {
    if (type == DataTypeMinMax)
        type = innerType;
    // The inner type comes from the file: a wrapper inside a wrapper has no layout.
    if (type == DataTypeMinMax)
        return nullptr;
    try {
        return make_layout(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// An empty layout succeeds without touching the stream. A new octave layout does not count as
// empty: its head makes ByteSize 24 while Data is still null, so the read fails until SetCount has
// run.
bool DataBufferOld::ReadPayload(Stream& stream) {
    const int32_t size = ByteSize();
    if (size == 0)
        return true;
    uint8_t* data = Data();
    if (data == nullptr)
        return false;
    return stream.Read(data, size);
}

bool DataBufferOldFixed::SetCount(int32_t n) {
    // Other counts leave the fixed layout as it is.
    if (n == 1) {
        count_ = 1;
        capacity_ = 1;
    }
    return true;
}

DataBufferOldTevra::DataBufferOldTevra() : DataBufferOldFixed(79, 1) {
    // Zero would pass for a real value, so the double is preset to the sentinel. It fills bytes 70
    // to 77 and leaves byte 78, the last of the 79, at zero.
    store_le<double>(Data() + 70, DBL_MAX);
}

int64_t DataBufferOldArray::ByteSizeFor(int32_t n) const {
    if (n < 0)
        return -1;
    // Computed in 64 bits so that the limit test sees the true size. With 8-byte elements and a
    // 24-byte head, the largest accepted n is 268435452 (2147483640 bytes); one more would pass
    // the int32 limit.
    const int64_t bytes = static_cast<int64_t>(elementBytes_) * n + headBytes_;
    return bytes > INT32_MAX ? -1 : bytes;
}

bool DataBufferOldArray::SetCount(int32_t n) {
    const int64_t bytes = ByteSizeFor(n);
    if (bytes < 0)
        return false;
    // The second condition serves layouts with a head: SetCount(0) on a new octave layout must
    // still allocate 24 bytes, although the capacity of 0 suffices. A smaller n keeps the storage,
    // its capacity and its old bytes; only a fresh block is zeroed.
    if (capacity_ < n || (storage_ == nullptr && bytes > 0)) {
        std::unique_ptr<uint8_t[]> fresh(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]());
        if (fresh == nullptr)
            return false;
        // Members change only after the allocation has succeeded, which keeps the previous state
        // intact on failure.
        storage_ = std::move(fresh);
        capacity_ = n;
    }
    count_ = n;
    return true;
}

void DataBufferOldArray::Clear() {
    storage_.reset();
    count_ = 0;
    capacity_ = 0;
}

int32_t DataBufferOldArray::ByteSize() const {
    // The cast cannot lose bits, since SetCount admits only counts whose size fits int32.
    return static_cast<int32_t>(static_cast<int64_t>(elementBytes_) * count_ + headBytes_);
}

// The count never sizes the byte vector. Whoever fills this layout sizes it through Bytes(), and
// ReadPayload then reads exactly that many bytes.
bool DataBufferOldBytes::SetCount(int32_t n) {
    // Other counts leave the fixed layout as it is.
    if (n == 1) {
        count_ = 1;
        capacity_ = 1;
    }
    return true;
}

}  // namespace r6600
