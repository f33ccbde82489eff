#pragma once
// Memory of the DSP layer: a grow-only, 64-byte-aligned block for work arrays, and the
// byte operations (zero, copy, overlapping move) that the signal code uses on raw memory.
//
// AlignedBuffer takes its memory from FFTW's allocator, so arrays placed in it suit the
// transforms' SIMD plans (their start is 64-byte aligned, and so is every array that
// starts a multiple of 8 doubles into it). It grows only: asking for less keeps the block,
// asking for more replaces it by a zero-filled one (the old contents are dropped). One
// owner, one thread; growing happens at set-up, never per block.

#include <cstddef>

namespace platform {

// Start alignment of every AlignedBuffer block, bytes.
constexpr std::size_t kBufferAlignment = 64;

class AlignedBuffer {
  public:
    AlignedBuffer() = default;
    ~AlignedBuffer() { Release(); }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    AlignedBuffer(AlignedBuffer&& other) noexcept;
    AlignedBuffer& operator=(AlignedBuffer&& other) noexcept;

    // Makes room for at least `bytes` bytes. When the block is already large enough it is
    // kept as it is; otherwise the old block is freed and a new zero-filled one of exactly
    // `bytes` bytes takes its place. False when the memory cannot be had: the buffer is
    // then empty (no block, size 0). Asking for 0 bytes keeps whatever is there.
    bool Reserve(std::size_t bytes);
    // The same, counted in doubles (false also when the byte count would overflow).
    bool ReserveDoubles(std::size_t count);
    // Frees the block; size 0.
    void Release();

    void* Data() { return data_; }
    const void* Data() const { return data_; }
    double* Doubles() { return static_cast<double*>(data_); }
    const double* Doubles() const { return static_cast<const double*>(data_); }
    // Usable bytes of the block (0 without one).
    std::size_t Size() const { return size_; }
    std::size_t DoubleCapacity() const { return size_ / sizeof(double); }

  private:
    void* raw_ = nullptr;   // what the allocator gave (owned); freed with it
    void* data_ = nullptr;  // raw_ rounded up to kBufferAlignment
    std::size_t size_ = 0;
};

// dst[0 .. bytes) = 0.
void zero_bytes(void* dst, std::size_t bytes);
// dst[i] = src[i] for non-overlapping blocks.
void copy_bytes(const void* src, void* dst, std::size_t bytes);
// dst[i] = src[i] where the blocks may overlap (the result is as if src were copied out
// first).
void move_bytes(const void* src, void* dst, std::size_t bytes);

}  // namespace platform
