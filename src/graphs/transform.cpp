#include "graphs/transform.h"

#include <cmath>

// Every step compares with INVALID_VALUE before it looks at its parameters, so a missing
// value leaves any chain unchanged (a factor of 0 or a square would otherwise turn it into a
// number).

double TransformLin1::Forward(double x) const {
    return x == INVALID_VALUE ? x : x * a_ + b_;
}

double TransformLin1::Inverse(double y) const {
    return y == INVALID_VALUE ? y : (y - b_) / a_;
}

double TransformLin2::Forward(double x) const {
    return x == INVALID_VALUE ? x : (x + b_) * a_;
}

double TransformLin2::Inverse(double y) const {
    return y == INVALID_VALUE ? y : y / a_ - b_;
}

double TransformLin3::Forward(double x) const {
    return x == INVALID_VALUE ? x : x * a_ + b_;
}

double TransformLin3::Inverse(double y) const {
    return y == INVALID_VALUE ? y : (y - b_) / a_;
}

double TransformLog1::Forward(double x) const {
    if (x == INVALID_VALUE || x <= 0.0)
        return INVALID_VALUE;
    return a_ * std::log10(x / r_);
}

double TransformLog1::Inverse(double y) const {
    return y == INVALID_VALUE ? y : r_ * std::pow(10.0, y / a_);
}

double TransformPhase::Forward(double x) const {
    if (x == INVALID_VALUE)
        return x;
    return x < 0.0 ? x + 360.0 : x;
}

double TransformSqr::Forward(double x) const {
    return x == INVALID_VALUE ? x : x * x;
}

double TransformSqr::Inverse(double y) const {
    return y == INVALID_VALUE ? y : std::sqrt(y);
}
