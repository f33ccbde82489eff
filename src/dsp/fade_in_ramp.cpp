#include "dsp/fade_in_ramp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void FadeInRamp::Setup(int32_t n) {
    length_ = std::clamp(n, 0, 1 << 30);  // 2n stays an int
    counter_ = 0;
    window_ = 2 * length_;
}

void FadeInRamp::Apply(double* values, int32_t count) {
    for (int32_t i = 0; i < count && counter_ < length_; ++i, ++counter_)
        values[i] *= 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * counter_ / (window_ - 1)));
}
