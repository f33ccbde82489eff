#pragma once
// The sample rings of the block processors: a processor that analyses whole blocks gets
// its channel's samples one at a time from the signal hub and collects them in a ring of
// one block's capacity. A ring can hold a pre-trigger history (it wraps and keeps the newest
// samples), hand that history on oldest first, and keep an overlap between blocks.
//
// The variants differ only in what one sample holds:
// - SampleRing: one double;
// - SampleRing2: two doubles (channel X and channel Y), written together;
// - SampleRingFlagged: a double and the sample's mark byte;
// - SampleRingStamped: two doubles and the mark byte, written together.
//
// State: capacity (samples per block), position (where the next sample goes, always below
// the capacity), full (a whole block is held; a ring of capacity 0 counts as full and has
// no arrays), overlap (samples kept at the front of the next block, below the capacity).
// The arrays are taken at Init from the DSP layer's aligned memory, so the window and the
// transforms read a block at full speed; Push, PushRun, CopyFrom, KeepOverlap and Clear
// neither allocate nor wait. Owned by one processor and used by its thread.
//
// PushRun writes a run of n samples, read at a stride from the signal's block, as n Pushes
// would leave the ring, with one copy per column instead of a call and a test per sample.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/dsp/aligned_buffer.h"

// What the variants share: the block geometry and up to three arrays ("columns") of
// capacity elements each.
class SampleRingBase {
  public:
    SampleRingBase(const SampleRingBase&) = delete;
    SampleRingBase& operator=(const SampleRingBase&) = delete;

    // Frees the arrays, then takes `capacity` elements per column. The overlap is
    // capacity x overlap_percent / 100 (truncated), at most capacity - 1 (a percentage of
    // 100 or more would keep a whole block and never let it fill). Position 0; full only
    // without capacity. False when the memory cannot be had: the ring then has capacity 0.
    bool Init(uint32_t capacity, uint8_t overlap_percent);
    // With an overlap the last `overlap` samples of the block move to the front and the
    // next block fills from there; without one the ring starts empty.
    void KeepOverlap();
    // Empty: position 0, full only without capacity.
    void Clear();

    bool HasCapacity() const { return has_capacity_; }
    bool IsFull() const { return full_; }
    uint32_t Capacity() const { return capacity_; }
    uint32_t Position() const { return position_; }
    uint32_t Overlap() const { return overlap_; }

  protected:
    static constexpr int kMaxColumns = 3;

    // The byte size of one element of each column, in column order.
    explicit SampleRingBase(std::initializer_list<uint8_t> element_bytes);
    ~SampleRingBase() = default;

    // After the sample at `position` was written: the next position (before the wrap); at
    // the capacity the ring is full and the position returns to 0.
    uint32_t Advance() {
        const uint32_t next = ++position_;
        if (position_ >= capacity_) {
            full_ = true;
            position_ = 0;
        }
        return next;
    }
    // Fills this ring with the other's content (of the same variant) oldest first, cut to
    // this ring's capacity.
    void CopyColumns(const SampleRingBase& other);
    // The run of n samples that n Pushes would write: write(first, cell, count) writes the
    // run's samples first .. first + count - 1 into the cells from `cell` on (at most two
    // such parts, in run order; samples a longer run overwrites are never written); then the
    // position and the full flag are those n Pushes leave. Nothing without capacity.
    template <typename Write>
    void WriteRun(uint32_t n, Write write) {
        if (!has_capacity_ || n == 0)
            return;
        uint32_t first = 0;
        if (n > capacity_) {
            // The run wraps over the whole ring: only its last capacity samples stay.
            first = n - capacity_;
            position_ = static_cast<uint32_t>((uint64_t{position_} + first) % capacity_);
            full_ = true;
        }
        while (first < n) {
            const uint32_t part = std::min(n - first, capacity_ - position_);
            write(first, position_, part);
            first += part;
            position_ += part;
            if (position_ >= capacity_) {
                full_ = true;
                position_ = 0;
            }
        }
    }

    template <typename T>
    T* Column(int column) {
        return static_cast<T*>(columns_[column].Data());
    }
    template <typename T>
    const T* Column(int column) const {
        return static_cast<const T*>(columns_[column].Data());
    }

  private:
    void ReleaseColumns();

    bool has_capacity_ = false;
    bool full_ = true;
    std::array<platform::AlignedBuffer, kMaxColumns> columns_;
    std::array<uint8_t, kMaxColumns> element_bytes_{};
    int column_count_ = 0;
    uint32_t capacity_ = 0;
    uint32_t position_ = 0;
    uint32_t overlap_ = 0;
};

class SampleRing final : public SampleRingBase {
  public:
    SampleRing() : SampleRingBase({sizeof(double)}) {}

    // Writes the sample at the position and returns the next position (before the wrap).
    // A ring without capacity takes nothing and returns 0.
    uint32_t Push(double sample) {
        if (!HasCapacity())
            return 0;
        Column<double>(0)[Position()] = sample;
        return Advance();
    }
    // This ring's content becomes the other's, oldest first (from the other's position to
    // its end, then from its start; only the samples written so far when it is not full),
    // cut to this ring's capacity. Position = the samples copied (0 when that fills the
    // ring); full when they fill it.
    void CopyFrom(const SampleRing& other) { CopyColumns(other); }
    // n Pushes of samples[0], samples[stride], ...
    void PushRun(const double* samples, std::ptrdiff_t stride, uint32_t n);

    const double* Samples() const { return Column<double>(0); }

};

class SampleRing2 final : public SampleRingBase {
  public:
    SampleRing2() : SampleRingBase({sizeof(double), sizeof(double)}) {}

    // As SampleRing::Push, both channels together.
    uint32_t Push(double x, double y) {
        if (!HasCapacity())
            return 0;
        Column<double>(0)[Position()] = x;
        Column<double>(1)[Position()] = y;
        return Advance();
    }
    // As SampleRing::CopyFrom.
    void CopyFrom(const SampleRing2& other) { CopyColumns(other); }
    // n Pushes of x[i x stride] and y[i x stride] (0 for a null y).
    void PushRun(const double* x, const double* y, std::ptrdiff_t stride, uint32_t n);

    const double* X() const { return Column<double>(0); }
    const double* Y() const { return Column<double>(1); }
};

class SampleRingFlagged final : public SampleRingBase {
  public:
    SampleRingFlagged() : SampleRingBase({sizeof(double), sizeof(uint8_t)}) {}

    // As SampleRing::Push, with the sample's mark byte.
    uint32_t Push(double sample, uint8_t flag) {
        if (!HasCapacity())
            return 0;
        Column<double>(0)[Position()] = sample;
        Column<uint8_t>(1)[Position()] = flag;
        return Advance();
    }
    // As SampleRing::CopyFrom.
    void CopyFrom(const SampleRingFlagged& other) { CopyColumns(other); }
    // n Pushes of samples[i x stride] and flags[i] (0 for null flags).
    void PushRun(const double* samples, std::ptrdiff_t stride, const uint8_t* flags, uint32_t n);

    const double* Samples() const { return Column<double>(0); }
    const uint8_t* Flags() const { return Column<uint8_t>(1); }
};

class SampleRingStamped final : public SampleRingBase {
  public:
    SampleRingStamped() : SampleRingBase({sizeof(double), sizeof(double), sizeof(uint8_t)}) {}

    // As SampleRing::Push, both channels and the mark byte together.
    uint32_t Push(double x, double y, uint8_t flag) {
        if (!HasCapacity())
            return 0;
        Column<double>(0)[Position()] = x;
        Column<double>(1)[Position()] = y;
        Column<uint8_t>(2)[Position()] = flag;
        return Advance();
    }
    // As SampleRing::CopyFrom.
    void CopyFrom(const SampleRingStamped& other) { CopyColumns(other); }
    // n Pushes of x[i x stride], y[i x stride] (0 for a null y) and flags[i] (0 for null
    // flags).
    void PushRun(const double* x, const double* y, std::ptrdiff_t stride, const uint8_t* flags,
                 uint32_t n);

    const double* X() const { return Column<double>(0); }
    const double* Y() const { return Column<double>(1); }
    const uint8_t* Flags() const { return Column<uint8_t>(2); }
};
