/*
 * Fits the DSP layer's real and complex transform kernels to the block lengths the processors hand
 * in. The two length-keyed holders compare the length of a call with the one they hold, plan again
 * only when it needs another transform, and then pass the block on to a thin wrapper around the
 * kernel. The scaled forward calls read the phase sign from InstrumentGlobals each time, so a
 * change of sign needs no new plan.
 */
#include "dsp/transforms.h"

#include "instrument/instrument_globals.h"
#include "core/signal_vector.h"

IppDftR::IppDftR(int32_t n) {
    // A negative n would become a huge size_t, so the kernel stays unprepared instead.
    if (n > 0)
        transform_.Prepare(static_cast<size_t>(n));
}

bool IppDftR::Forward(const double* src, double* dst, bool conjugate) {
    return transform_.Forward(src, dst, conjugate);
}

bool IppDftR::ForwardUnscaled(const double* src, double* dst) {
    return transform_.ForwardUnscaled(src, dst);
}

IppFftR::IppFftR(int32_t order) {
    if (order >= 0 && order <= 30)
        transform_.Prepare(size_t{1} << order);
}

bool IppFftR::Forward(const double* src, double* dst, bool conjugate) {
    return transform_.Forward(src, dst, conjugate);
}

bool IppFftR::ForwardUnscaled(const double* src, double* dst) {
    return transform_.ForwardUnscaled(src, dst);
}

bool ComplexFft::Init(int32_t order) {
    // Dropped before the range check, so that a refused order leaves no earlier plan in use.
    Free();
    if (order < 0 || order > 30)
        return false;
    return transform_.Prepare(size_t{1} << order);
}

bool ComplexFft::Forward(const double* re, const double* im, double* dst_re, double* dst_im,
                         bool conjugate) {
    return transform_.Forward(re, im, dst_re, dst_im, conjugate);
}

bool ComplexFft::Inverse(const double* re, const double* im, double* dst_re, double* dst_im) {
    return transform_.Inverse(re, im, dst_re, dst_im);
}

void ComplexFft::Free() {
    transform_.Reset();
}

void RealTransform::SetLength(int32_t n) {
    if (n == length_)
        return;
    Free();
    if (n <= 0)
        return;
    // Recorded whether or not the planning succeeds: a length that cannot be planned is not tried
    // again block after block.
    length_ = n;
    // For example, 1024 takes the fast transform of order 10, while 1000 takes the general one.
    if (r6600::is_power_of_two(static_cast<uint32_t>(n)))
        spec_ = std::make_unique<IppFftR>(order_of_length(n));
    else
        spec_ = std::make_unique<IppDftR>(n);
}

bool RealTransform::Forward(const double* src, double* dst, int32_t n) {
    SetLength(n);
    if (!spec_)
        return false;
    return spec_->Forward(src, dst, InstrumentGlobals::GetPhaseSignFlag());
}

bool RealTransform::ForwardUnscaled(const double* src, double* dst, int32_t n) {
    SetLength(n);
    if (!spec_)
        return false;
    return spec_->ForwardUnscaled(src, dst);
}

void RealTransform::Free() {
    spec_.reset();
    length_ = 0;
}

void ComplexTransform::SetLength(int32_t n) {
    if (n == length_)
        return;
    if (n <= 0) {
        Free();
        return;
    }
    // For n = 1000 the order is 9, so 512 points are transformed; a later n = 600 keeps that plan.
    const int32_t order = order_of_length(n);
    // Lengths of one order share the transform (it only ever sees 2^order points).
    if (!built_ || order != order_) {
        Free();
        built_ = fft_.Init(order);
        order_ = order;
    }
    length_ = n;
}

bool ComplexTransform::Forward(const double* re, const double* im, double* dst_re, double* dst_im,
                               int32_t n) {
    SetLength(n);
    if (!built_)
        return false;
    return fft_.Forward(re, im, dst_re, dst_im, InstrumentGlobals::GetPhaseSignFlag());
}

void ComplexTransform::Free() {
    fft_.Free();
    length_ = 0;
    order_ = 0;
    built_ = false;
}

int64_t pow2_of(int32_t k) {
    int64_t p = 1;
    // The limit keeps the result within int64_t, where 2^63 would overflow.
    for (int32_t i = 0; i < k && i < 62; ++i)
        p *= 2;
    return p;
}

int32_t order_at_least(int64_t n) {
    int32_t k = 0;
    while (k < 32 && (int64_t{1} << k) < n)
        ++k;
    return k;
}

int32_t order_of_length(int64_t n) {
    int32_t k = 0;
    // For n = 5 this stops at k = 2 (4 <= 5 < 8), where order_at_least gives 3.
    while (k < 62 && (int64_t{1} << (k + 1)) <= n)
        ++k;
    return k;
}
