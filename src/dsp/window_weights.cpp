#include "dsp/window_weights.h"

#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/window_shapes.h"

bool WindowWeights::Size(int32_t n) {
    count_ = 0;
    if (n <= 0)
        return false;
    if (!weights_.ReserveDoubles(static_cast<size_t>(n))) {
        capacity_ = 0;
        return false;
    }
    capacity_ = static_cast<int32_t>(
        weights_.DoubleCapacity() > INT32_MAX ? INT32_MAX : weights_.DoubleCapacity());
    count_ = n;
    return true;
}

bool WindowWeights::FillTransient(int32_t n, int32_t start, int32_t length) {
    if (!Size(n))
        return n <= 0;
    platform::fill_transient(weights_.Doubles(), static_cast<size_t>(n), start, length);
    return true;
}

bool WindowWeights::FillExponential(int32_t n, int32_t start, double factor) {
    if (!Size(n))
        return n <= 0;
    platform::fill_exponential(weights_.Doubles(), static_cast<size_t>(n), start, factor);
    return true;
}

bool WindowWeights::FillFlatTop(int32_t n) {
    if (!Size(n))
        return n <= 0;
    platform::fill_flat_top(weights_.Doubles(), static_cast<size_t>(n));
    return true;
}

bool WindowWeights::FillHanning(int32_t n) {
    if (!Size(n))
        return n <= 0;
    platform::fill_hanning(weights_.Doubles(), static_cast<size_t>(n));
    return true;
}

bool WindowWeights::Apply(const double* src, double* dst, int32_t n) const {
    if (count_ == 0) {
        if (n > 0)
            platform::copy_values(src, dst, static_cast<size_t>(n));
        return true;
    }
    if (n != count_)
        return false;
    platform::multiply(src, weights_.Doubles(), dst, static_cast<size_t>(n));
    return true;
}

bool WindowWeights::ApplyScaled(const double* src, double* dst, int32_t n, double k) const {
    if (count_ == 0) {
        if (n > 0)
            platform::multiply_constant(src, k, dst, static_cast<size_t>(n));
        return true;
    }
    if (n != count_)
        return false;
    platform::multiply_scaled(src, weights_.Doubles(), k, dst, static_cast<size_t>(n));
    return true;
}

bool WindowWeights::ApplyScaled(const double* src, double* dst, int32_t n, double k, double* copy,
                                double f) const {
    if (n <= 0 || (count_ != 0 && n != count_))
        return ApplyScaled(src, dst, n, k);
    platform::multiply_scaled_and_scale(src, count_ == 0 ? nullptr : weights_.Doubles(), k, dst, f,
                                        copy, static_cast<size_t>(n));
    return true;
}

bool WindowWeights::ApplyInPlace(double* x, int32_t n) const {
    if (count_ == 0)
        return true;
    if (n != count_)
        return false;
    platform::multiply(x, weights_.Doubles(), x, static_cast<size_t>(n));
    return true;
}
