#include "dsp/fade_in_ramp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void FadeInRamp::Setup(int64_t n) {
    length_ = std::max<int64_t>(n, 0);
    counter_ = 0;
    // 2n - 1 in a double: no length overflows it, and it is exact up to 2^52 samples.
    divisor_ = 2.0 * static_cast<double>(length_) - 1.0;
}

void FadeInRamp::Apply(double* values, int32_t count) {
    for (int32_t i = 0; i < count && counter_ < length_; ++i, ++counter_)
        values[i] *= 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi *
                                           static_cast<double>(counter_) / divisor_));
}
