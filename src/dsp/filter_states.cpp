#include "dsp/filter_states.h"

bool FirState::Init(const double* taps, int32_t tap_count) {
    if (tap_count <= 0) {
        filter_.Free();
        return false;
    }
    return filter_.Init(taps, static_cast<size_t>(tap_count));
}

bool FirState::Filter(const double* src, double* dst, int32_t n) {
    if (!filter_.IsReady() || n < 0)
        return false;
    filter_.Filter(src, dst, static_cast<size_t>(n));
    return true;
}

bool FirState::FilterInPlace(double* values, int32_t n) {
    return Filter(values, values, n);
}

bool IirState::Init(const double* taps, int32_t biquad_count) {
    if (biquad_count <= 0) {
        filter_.Free();
        return false;
    }
    return filter_.Init(taps, static_cast<size_t>(biquad_count));
}

bool IirState::Filter(const double* src, double* dst, int32_t n) {
    if (!filter_.IsReady() || n < 0)
        return false;
    filter_.Filter(src, dst, static_cast<size_t>(n));
    return true;
}

bool IirState::FilterInPlace(double* values, int32_t n) {
    return Filter(values, values, n);
}

bool IirState::FilterOne(double src, double& dst) {
    if (!filter_.IsReady())
        return false;
    dst = filter_.FilterOne(src);
    return true;
}
