/*
 * Moves bytes between a caller's memory and the stream interface, bounded by one size and one
 * position. Attaching detaches first, so a failed attach leaves no memory behind and a good one
 * starts at position 0. Failures return false with the reason in lastError, yet a transfer cut
 * short has still copied what fitted and moved the position.
 */
#include "core/stream_mem.h"

#include <cstring>
#include <limits>
#include <new>

namespace r6600 {

namespace {
constexpr uint64_t kMaxSize = std::numeric_limits<uint32_t>::max();
}

bool StreamMem::Attach(void* buffer, uint32_t size) {
    Detach();
    if (buffer == nullptr || size == 0) {
        lastError = FileDescriptor;
        return false;
    }
    data_ = static_cast<uint8_t*>(buffer);
    size_ = size;
    return true;
}

bool StreamMem::AttachVector(std::vector<uint8_t>* vector) {
    Detach();
    if (vector == nullptr || vector->size() > kMaxSize) {
        lastError = FileDescriptor;
        return false;
    }
    // Pointer and size are copied from the vector here. Resizing it elsewhere while it is attached
    // leaves them stale until the next attach or growing write.
    vector_ = vector;
    data_ = vector->data();
    size_ = static_cast<uint32_t>(vector->size());
    return true;
}

bool StreamMem::Detach() {
    data_ = nullptr;
    size_ = 0;
    vector_ = nullptr;
    position_ = 0;
    return true;
}

bool StreamMem::Write(const void* data, int32_t count) {
    if (!HasMemory() || count < 0) {
        lastError = Ret::Write;
        return false;
    }
    // Position never exceeds size, so equality means the end. A fixed buffer refuses even a count
    // of 0 here, while inside the memory a count of 0 succeeds.
    if (position_ == size_) {
        if (vector_ == nullptr) {
            lastError = Eof;
            return false;
        }
        // Summed in 64 bits, so that a total beyond the limit is seen instead of wrapping round.
        uint64_t grown = uint64_t{size_} + static_cast<uint32_t>(count);
        if (grown > kMaxSize) {
            lastError = Ret::Write;
            return false;
        }
        try {
            vector_->resize(grown);
        } catch (const std::bad_alloc&) {
            lastError = Ret::Write;
            return false;
        }
        // The vector may have moved.
        data_ = vector_->data();
        size_ = static_cast<uint32_t>(grown);
    }
    uint32_t room = size_ - position_;
    uint32_t n = static_cast<uint32_t>(count) <= room ? static_cast<uint32_t>(count) : room;
    // The data pointer of an empty vector may be null, so memcpy is left out when there is nothing
    // to copy.
    if (n > 0)
        std::memcpy(data_ + position_, data, n);
    position_ += n;
    if (n == static_cast<uint32_t>(count))
        return true;
    lastError = Eof;
    return false;
}

bool StreamMem::Read(void* data, int32_t count) {
    if (!HasMemory()) {
        lastError = Ret::Write;
        return false;
    }
    if (count < 0) {
        lastError = Ret::Read;
        return false;
    }
    if (position_ == size_) {
        lastError = Eof;
        return false;
    }
    uint32_t left = size_ - position_;
    uint32_t n = static_cast<uint32_t>(count) <= left ? static_cast<uint32_t>(count) : left;
    if (n > 0)
        std::memcpy(data, data_ + position_, n);
    position_ += n;
    if (n == static_cast<uint32_t>(count))
        return true;
    lastError = Eof;
    return false;
}

// With size 10 and base 10, offset -4 gives position 6; offset 1 fails and leaves the position at
// 10.
bool StreamMem::MoveTo(int64_t base, int64_t offset) {
    // base lies within 0 to the size, so neither bound can overflow.
    if (offset >= -base && offset <= int64_t{size_} - base) {
        position_ = static_cast<uint32_t>(base + offset);
        return true;
    }
    position_ = size_;
    lastError = Eof;
    return false;
}

bool StreamMem::Seek(uint64_t position) {
    if (position <= size_) {
        position_ = static_cast<uint32_t>(position);
        return true;
    }
    position_ = size_;
    lastError = Eof;
    return false;
}

bool StreamMem::SeekCur(int64_t offset) {
    return MoveTo(position_, offset);
}

bool StreamMem::SeekEnd(int64_t offset) {
    return MoveTo(size_, offset);
}

bool StreamMem::Rewind() {
    position_ = 0;
    return true;
}

bool StreamMem::SetSize(int64_t) {
    return true;
}

}  // namespace r6600
