#include "processors/sample_ring.h"

#include <algorithm>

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
        const uint64_t overlap = uint64_t{capacity_} * overlap_percent / 100;
        overlap_ = static_cast<uint32_t>(std::min<uint64_t>(overlap, capacity_ - 1));
    }
    Clear();
    return allocated;
}

void SampleRingBase::Clear() {
    position_ = 0;
    full_ = !has_capacity_;
}

void SampleRingBase::KeepOverlap() {
    if (overlap_ == 0) {
        Clear();
        return;
    }
    for (int c = 0; c < column_count_; ++c) {
        auto* bytes = static_cast<unsigned char*>(columns_[c].Data());
        const std::size_t element = element_bytes_[c];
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
