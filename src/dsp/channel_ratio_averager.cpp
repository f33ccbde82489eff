/*
 * Keeps running sums of the powers and the cross product of two channels and answers from them at
 * every block, so the outputs are usable before the average is full.
 */
#include "dsp/channel_ratio_averager.h"

#include <cfloat>
#include <cmath>

#include "core/definitions.h"
#include "storage/complex_degrees.h"

using r6600::kDegreesPerRadian;
using r6600::kRadiansPerDegree;

void ChannelRatioAverager::Init(uint32_t averages) {
    target_ = averages == 0 ? 1 : averages;
    Reset();
}

void ChannelRatioAverager::Reset() {
    count_ = 0;
    sumXX_ = sumYY_ = sumRe_ = sumIm_ = 0.0;
}

void ChannelRatioAverager::Add(double a, double p, double b, double q, double& ratio,
                               double& phaseDifference, double& coherence) {
    // A block that cannot give a ratio leaves the average as it was.
    if (a == 0.0 || r6600::is_invalid(a) || r6600::is_invalid(p) || r6600::is_invalid(b) ||
        r6600::is_invalid(q)) {
        ratio = phaseDifference = coherence = DBL_MAX;
        return;
    }
    // The restart waits for the next block: with N = 3, Count() stays 3 after the third block and
    // is 1 after the fourth.
    if (count_ >= target_) {
        count_ = 0;
        sumXX_ = sumYY_ = sumRe_ = sumIm_ = 0.0;
    }
    if (target_ > 1) {
        sumXX_ += a * a;
        sumYY_ += b * b;
        const double d = (q - p) * kRadiansPerDegree;
        sumRe_ += a * b * std::cos(d);
        sumIm_ += a * b * std::sin(d);
    }
    if (target_ > 1 && count_ != 0) {
        const double cross = std::hypot(sumRe_, sumIm_);
        // Happens, for instance, when b was 0 in every block; such a block still counts.
        if (sumXX_ == 0.0 || sumYY_ == 0.0 || cross == 0.0) {
            ratio = phaseDifference = coherence = DBL_MAX;
        } else {
            ratio = cross / sumXX_;
            phaseDifference = std::atan2(sumIm_, sumRe_) * kDegreesPerRadian;
            // Equals cross^2 / (sumXX_ * sumYY_). Two blocks with a = b = 1 and differences of 0
            // and 90 degrees give cross = 1.414, ratio 0.707, phase 45 and coherence 0.5.
            coherence = (cross / sumXX_) / (sumYY_ / cross);
        }
    } else {
        ratio = b / a;
        phaseDifference = q - p;
        coherence = 1.0;
    }
    ++count_;
}
