#include "value_display/transform.h"

#include <cmath>

// Every step compares with INVALID_VALUE before it looks at its parameters, so a missing
// value leaves any chain unchanged (a factor of 0 or a square would otherwise turn it into a
// number).

template <int Role>
double TransformLinear<Role>::Forward(double x) const {
    return x == INVALID_VALUE ? x : x * a_ + b_;
}

template <int Role>
double TransformLinear<Role>::Inverse(double y) const {
    return y == INVALID_VALUE ? y : (y - b_) / a_;
}

template class TransformLinear<1>;
template class TransformLinear<3>;

double TransformLin2::Forward(double x) const {
    return x == INVALID_VALUE ? x : (x + b_) * a_;
}

double TransformLin2::Inverse(double y) const {
    return y == INVALID_VALUE ? y : y / a_ - b_;
}

double TransformLog1::Forward(double x) const {
    if (x == INVALID_VALUE || x <= 0.0)
        return INVALID_VALUE;
    return a_ * std::log10(x / b_);
}

double TransformLog1::Inverse(double y) const {
    return y == INVALID_VALUE ? y : b_ * std::pow(10.0, y / a_);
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
