/*
 * Owns one aligned block per buffer and offers byte helpers that accept a zero length. Growth goes
 * through Reserve, which drops the old block before allocating, so pointers taken earlier die even
 * when it fails. Release restores the empty state.
 */
#include "platform/dsp/aligned_buffer.h"

#include <fftw3.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace platform {

AlignedBuffer::AlignedBuffer(AlignedBuffer&& other) noexcept
    : raw_(std::exchange(other.raw_, nullptr)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

AlignedBuffer& AlignedBuffer::operator=(AlignedBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        raw_ = std::exchange(other.raw_, nullptr);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool AlignedBuffer::Reserve(std::size_t bytes) {
    if (bytes <= size_)
        return true;
    Release();
    // FFTW's allocator aligns for its own SIMD width, which may be less than 64 bytes:
    // over-allocate and round the start up.
    if (bytes > std::numeric_limits<std::size_t>::max() - kBufferAlignment)
        return false;
    void* raw = fftw_malloc(bytes + kBufferAlignment - 1);
    if (raw == nullptr)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds up to a multiple of 64: 0x1010 + 63 = 0x104F, masked to 0x1040. That skips 48 of the
    // 63 spare bytes, so the block still fits.
    const std::uintptr_t aligned = (address + kBufferAlignment - 1) & ~(kBufferAlignment - 1);
    raw_ = raw;
    data_ = reinterpret_cast<void*>(aligned);
    size_ = bytes;
    std::memset(data_, 0, bytes);
    return true;
}

bool AlignedBuffer::ReserveDoubles(std::size_t count) {
    // An unchecked product could wrap to a small number, and Reserve would then report success for
    // too little memory.
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(double)) {
        Release();
        return false;
    }
    return Reserve(count * sizeof(double));
}

void AlignedBuffer::Release() {
    if (raw_ != nullptr)
        fftw_free(raw_);
    raw_ = nullptr;
    data_ = nullptr;
    size_ = 0;
}

void zero_bytes(void* dst, std::size_t bytes) {
    // memset on a null pointer is undefined even for no bytes, and an empty buffer's Data() is
    // null.
    if (bytes > 0)
        std::memset(dst, 0, bytes);
}

void copy_bytes(const void* src, void* dst, std::size_t bytes) {
    if (bytes > 0 && src != dst)
        std::memcpy(dst, src, bytes);
}

void move_bytes(const void* src, void* dst, std::size_t bytes) {
    if (bytes > 0)
        std::memmove(dst, src, bytes);
}

}  // namespace platform
