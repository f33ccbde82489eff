#include "storage/data_buffer_old.h"

#include <cfloat>
#include <climits>
#include <new>

#include "core/stream.h"
#include "storage/le_bytes.h"

namespace r6600 {

namespace {

constexpr int32_t kMinMaxWrapper = 35;

std::unique_ptr<DataBufferOld> make_layout(int32_t type) {
    switch (type) {
        case 1:
        case 6:
        case 12:
        case 15:
        case 17:
        case 20:
        case 21:
        case 50:
        case 51:
            return std::make_unique<DataBufferOldStatic>();
        case 27:
            return std::make_unique<DataBufferOldStatic2>();
        case 10:
        case 33:
            return std::make_unique<DataBufferOldAps>();
        case 16:
            return std::make_unique<DataBufferOldGaps>();
        case 24:
            return std::make_unique<DataBufferOldPhaseShift>();
        case 18:
            return std::make_unique<DataBufferOldBinary>();
        case 32:
            return std::make_unique<DataBufferOldMca>();
        case 23:
            return std::make_unique<DataBufferOldTevra>();
        case 9:
            return std::make_unique<DataBufferOldOrda>();
        case 28:
            return std::make_unique<DataBufferOldFOrbit>();
        case 2:
        case 4:
        case 7:
        case 14:
        case 47:
        case 48:
            return std::make_unique<DataBufferOldTime>();
        case 3:
            return std::make_unique<DataBufferOldOrbit>();
        case 13:
        case 29:
        case 49:
            return std::make_unique<DataBufferOldSpec>();
        case 22:
            return std::make_unique<DataBufferOldCeps>();
        case 11:
            return std::make_unique<DataBufferOldFresp>();
        case 19:
            return std::make_unique<DataBufferOldOctave>();
        case 34:
        case 52:
            return std::make_unique<DataBufferOldBytes>();
        default:
            return nullptr;
    }
}

}  // namespace

DataBufferOld::~DataBufferOld() = default;

std::unique_ptr<DataBufferOld> DataBufferOld::Create(int32_t type, int32_t innerType) {
    if (type == kMinMaxWrapper)
        type = innerType;
    // The inner type comes from the file: a wrapper inside a wrapper has no layout.
    if (type == kMinMaxWrapper)
        return nullptr;
    try {
        return make_layout(type);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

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
    store_le<double>(Data() + 70, DBL_MAX);
}

int64_t DataBufferOldArray::ByteSizeFor(int32_t n) const {
    if (n < 0)
        return -1;
    const int64_t bytes = static_cast<int64_t>(elementBytes_) * n + headBytes_;
    return bytes > INT32_MAX ? -1 : bytes;
}

bool DataBufferOldArray::SetCount(int32_t n) {
    const int64_t bytes = ByteSizeFor(n);
    if (bytes < 0)
        return false;
    if (capacity_ < n || (storage_ == nullptr && bytes > 0)) {
        std::unique_ptr<uint8_t[]> fresh(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]());
        if (fresh == nullptr)
            return false;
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
    return static_cast<int32_t>(static_cast<int64_t>(elementBytes_) * count_ + headBytes_);
}

bool DataBufferOldBytes::SetCount(int32_t n) {
    // Other counts leave the fixed layout as it is.
    if (n == 1) {
        count_ = 1;
        capacity_ = 1;
    }
    return true;
}

}  // namespace r6600
