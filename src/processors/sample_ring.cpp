/*
 * Keeps samples in parallel columns that share one position and one full flag, so a cell index
 * means the same sample in every column. Init sets the geometry and takes the memory; single
 * pushes, runs, copies and the kept overlap then only move data and update that shared state. The
 * PushRun variants differ only in the columns they fill, while the base class's WriteRun splits
 * the run at the wrap.
 */
#include "processors/sample_ring.h"

#include <algorithm>
#include <cstring>

namespace {

// count values from[i x stride] into to[i]; zeros for a null source.
void copy_strided(const double* from, std::ptrdiff_t stride, double* to, uint32_t count) {
    // A missing channel still writes its cells, as zeros, so no values of an earlier block remain
    // beside the new samples.
    if (from == nullptr)
        std::fill_n(to, count, 0.0);
    else if (stride == 1)
        std::memcpy(to, from, std::size_t{count} * sizeof(double));
    else
        for (uint32_t i = 0; i < count; ++i)
            to[i] = from[static_cast<std::ptrdiff_t>(i) * stride];
}

void copy_flags(const uint8_t* from, uint8_t* to, uint32_t count) {
    if (from == nullptr)
        std::memset(to, 0, count);
    else
        std::memcpy(to, from, count);
}

// The run's sample `first` of a strided source (null stays null).
const double* strided_at(const double* values, std::ptrdiff_t stride, uint32_t first) {
    // Adding an offset to null would give a pointer that passes the null test in copy_strided and
    // is then read.
    return values != nullptr ? values + static_cast<std::ptrdiff_t>(first) * stride : nullptr;
}
const uint8_t* flags_at(const uint8_t* flags, uint32_t first) {
    return flags != nullptr ? flags + first : nullptr;
}

}  // namespace

// The order of the sizes fixes the index by which Column finds each array; sizes beyond
// kMaxColumns are ignored.
SampleRingBase::SampleRingBase(std::initializer_list<uint8_t> element_bytes) {
    for (uint8_t bytes : element_bytes) {
        if (column_count_ == kMaxColumns)
            break;
        element_bytes_[column_count_++] = bytes;
    }
}

void SampleRingBase::ReleaseColumns() {
    for (platform::AlignedBuffer& column : columns_)
        column.Release();
}

bool SampleRingBase::Init(uint32_t capacity, uint8_t overlap_percent) {
    // The old arrays go before the new ones are requested, so the former content is lost even when
    // Init fails.
    ReleaseColumns();
    capacity_ = capacity;
    overlap_ = 0;
    has_capacity_ = capacity > 0;
    bool allocated = true;
    if (has_capacity_) {
        for (int c = 0; c < column_count_; ++c)
            allocated = allocated && columns_[c].Reserve(std::size_t{capacity} * element_bytes_[c]);
        if (!allocated) {
            ReleaseColumns();
            capacity_ = 0;
            has_capacity_ = false;
        }
    }
    if (has_capacity_ && overlap_percent != 0) {
        // The product is formed in 64 bits because a large capacity times the percentage can
        // exceed 32. A capacity of 1000 at 75 percent keeps 750; a capacity of 4 at 100 percent is
        // held to 3.
        const uint64_t overlap = uint64_t{capacity_} * overlap_percent / 100;
        overlap_ = static_cast<uint32_t>(std::min<uint64_t>(overlap, capacity_ - 1));
    }
    // Clear derives the full flag from has_capacity_, so it runs after the outcome of the
    // allocation is known.
    Clear();
    return allocated;
}

void SampleRingBase::Clear() {
    position_ = 0;
    full_ = !has_capacity_;
}

// Takes the last cells of the arrays as the newest samples, which holds when the block has just
// filled and the position has returned to 0. With capacity 1000 and overlap 750, another 250
// pushes fill the next block.
void SampleRingBase::KeepOverlap() {
    if (overlap_ == 0) {
        Clear();
        return;
    }
    for (int c = 0; c < column_count_; ++c) {
        auto* bytes = static_cast<unsigned char*>(columns_[c].Data());
        const std::size_t element = element_bytes_[c];
        // Source and destination share cells when the overlap exceeds half the capacity: for 6 of
        // 8, cells 2 to 7 move to 0 to 5.
        platform::move_bytes(bytes + std::size_t{capacity_ - overlap_} * element, bytes,
                             std::size_t{overlap_} * element);
    }
    position_ = overlap_;
    full_ = position_ >= capacity_;
}

void SampleRingBase::CopyColumns(const SampleRingBase& other) {
    // The samples the other ring holds, oldest first: a full ring from its position round
    // to it again; one that has not filled yet only those written so far.
    const uint32_t held = other.full_ ? other.capacity_ : other.position_;
    const uint32_t oldest = other.full_ && other.has_capacity_ ? other.position_ : 0;
    const uint32_t copied = std::min(held, capacity_);
    // A full ring of 8 at position 5 gives cells 5 to 7 first, then 0 to 4. A target of 4 takes
    // cells 5 to 7 and 0, thus the oldest four.
    const uint32_t older_part = std::min(copied, other.capacity_ - oldest);
    const uint32_t newer_part = copied - older_part;
    for (int c = 0; c < column_count_ && copied > 0; ++c) {
        const std::size_t element = element_bytes_[c];
        const auto* from = static_cast<const unsigned char*>(other.columns_[c].Data());
        auto* to = static_cast<unsigned char*>(columns_[c].Data());
        platform::copy_bytes(from + std::size_t{oldest} * element, to,
                             std::size_t{older_part} * element);
        platform::copy_bytes(from, to + std::size_t{older_part} * element,
                             std::size_t{newer_part} * element);
    }
    position_ = copied;
    full_ = position_ >= capacity_;
    // A copy that fills the ring leaves it as the push that fills it does, so the next
    // push overwrites the oldest sample instead of running past the end.
    if (full_)
        position_ = 0;
}

void SampleRing::PushRun(const double* samples, std::ptrdiff_t stride, uint32_t n) {
    // Here first counts samples within the run and cell is the place in the ring. At position 6 of
    // 8, a run of 5 writes two samples to cells 6 and 7, then three from cell 0.
    WriteRun(n, [&](uint32_t first, uint32_t cell, uint32_t count) {
        copy_strided(strided_at(samples, stride, first), stride, Column<double>(0) + cell, count);
    });
}

void SampleRing2::PushRun(const double* x, const double* y, std::ptrdiff_t stride, uint32_t n) {
    WriteRun(n, [&](uint32_t first, uint32_t cell, uint32_t count) {
        copy_strided(strided_at(x, stride, first), stride, Column<double>(0) + cell, count);
        copy_strided(strided_at(y, stride, first), stride, Column<double>(1) + cell, count);
    });
}

void SampleRingFlagged::PushRun(const double* samples, std::ptrdiff_t stride,
                                const uint8_t* flags, uint32_t n) {
    // The stride applies to the samples only; flags are read one after another. At stride 4,
    // sample 3 comes from samples[12] and its mark from flags[3].
    WriteRun(n, [&](uint32_t first, uint32_t cell, uint32_t count) {
        copy_strided(strided_at(samples, stride, first), stride, Column<double>(0) + cell, count);
        copy_flags(flags_at(flags, first), Column<uint8_t>(1) + cell, count);
    });
}

void SampleRingStamped::PushRun(const double* x, const double* y, std::ptrdiff_t stride,
                                const uint8_t* flags, uint32_t n) {
    WriteRun(n, [&](uint32_t first, uint32_t cell, uint32_t count) {
        copy_strided(strided_at(x, stride, first), stride, Column<double>(0) + cell, count);
        copy_strided(strided_at(y, stride, first), stride, Column<double>(1) + cell, count);
        copy_flags(flags_at(flags, first), Column<uint8_t>(2) + cell, count);
    });
}
