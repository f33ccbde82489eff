/*
 * Keeps the newest rate + n samples in one or two columns that share a write position. Init sizes
 * the ring, Push fills it, Arm tells whether a trigger may use it, and CopyTo reads it out oldest
 * first. CopyTo starts at the write position, which is the oldest sample only once the ring is
 * full, so it belongs after an Arm that answered true.
 */
#include "processors/background_ring.h"

#include "processors/sample_ring.h"

template <int Columns>
bool BackgroundRingOf<Columns>::Init(uint32_t rate, uint32_t n) {
    capacity_ = 0;
    position_ = 0;
    full_ = false;
    rate_ = rate;
    skip_ = rate * static_cast<uint32_t>(Columns);
    const uint64_t capacity = static_cast<uint64_t>(rate) + n;
    if (capacity == 0 || capacity > (uint64_t{1} << 31))
        return false;
    for (platform::AlignedBuffer& column : columns_) {
        if (!column.ReserveDoubles(static_cast<std::size_t>(capacity)))
            return false;
    }
    // Set last: a refused size or a failed reservation leaves 0, and Push then drops every sample.
    capacity_ = static_cast<uint32_t>(capacity);
    return true;
}

template <int Columns>
void BackgroundRingOf<Columns>::Push(double x, double y) {
    if (capacity_ == 0)
        return;
    if (skip_ > 0) {
        --skip_;
        return;
    }
    columns_[0].Doubles()[position_] = x;
    if constexpr (Columns > 1)
        columns_[1].Doubles()[position_] = y;
    if (++position_ >= capacity_) {
        full_ = true;
        position_ = 0;
    }
}

template <int Columns>
bool BackgroundRingOf<Columns>::Arm(uint8_t& triggerFlag) {
    if (triggerFlag == 0)
        return false;
    if (full_)
        return true;
    // A trigger before a whole background was captured: start again after 5 quiet seconds.
    position_ = 0;
    full_ = false;
    skip_ = 5 * rate_;
    triggerFlag = 0;
    return false;
}

template class BackgroundRingOf<1>;
template class BackgroundRingOf<2>;

void BackgroundRing::CopyTo(SampleRing& ring) const {
    ring.Clear();
    const double* src = columns_[0].Doubles();
    uint32_t at = position_;
    // With rate 4 and n 2 the six slots give their two oldest samples, and the newest second stays
    // out.
    for (uint32_t i = 0; i < ring.Capacity() && i < capacity_; ++i) {
        ring.Push(src[at]);
        if (++at >= capacity_)
            at = 0;
    }
}

void BackgroundRing2::CopyTo(SampleRing2& ring) const {
    ring.Clear();
    const double* x = columns_[0].Doubles();
    const double* y = columns_[1].Doubles();
    uint32_t at = position_;
    for (uint32_t i = 0; i < ring.Capacity() && i < capacity_; ++i) {
        ring.Push(x[at], y[at]);
        if (++at >= capacity_)
            at = 0;
    }
}
