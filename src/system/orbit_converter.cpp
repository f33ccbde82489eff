#include "system/orbit_converter.h"

#include <algorithm>
#include <cmath>

// This file is built without floating-point contraction, so that a fused multiply-add
// never makes the block form and the single-point form differ in the last bit.

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kSingular = 1e-9;

}  // namespace

void OrbitConverter::Reset() {
    count_ = 0;
    inputA_ = nullptr;
    inputB_ = nullptr;
    valid_ = false;
}

bool OrbitConverter::SetAngles(double angleA, double angleB) {
    angleA_ = angleA * kDegreesToRadians;
    angleB_ = angleB * kDegreesToRadians;
    sinA_ = std::sin(angleA_);
    cosA_ = std::cos(angleA_);
    sinB_ = std::sin(angleB_);
    cosB_ = std::cos(angleB_);
    s_ = std::sin(angleA_ - angleB_);
    valid_ = std::fabs(s_) >= kSingular;
    return valid_;
}

bool OrbitConverter::Setup(double angleA, double angleB) {
    Reset();
    return SetAngles(angleA, angleB);
}

bool OrbitConverter::Setup(const double* inputA, const double* inputB, uint32_t count,
                           double angleA, double angleB) {
    Reset();
    if (inputA == nullptr || inputB == nullptr)
        return false;
    if (!SetAngles(angleA, angleB))
        return false;
    inputA_ = inputA;
    inputB_ = inputB;
    count_ = count;
    return true;
}

void OrbitConverter::Convert(double* first, double* second, uint32_t length) {
    if (!valid_ || inputA_ == nullptr) {
        std::fill(first, first + length, 0.0);
        std::fill(second, second + length, 0.0);
        return;
    }
    const uint32_t n = std::min(length, count_);
    // One pass with the single-point form's operations in its order: the same bits. The
    // factors in locals, so that the stores cannot make the loop reload them.
    const double* a = inputA_;
    const double* b = inputB_;
    const double cosA = cosA_, cosB = cosB_, sinA = sinA_, sinB = sinB_, s = s_;
    for (uint32_t i = 0; i < n; ++i) {
        first[i] = (b[i] * cosA - a[i] * cosB) / s;
        second[i] = (a[i] * sinB - b[i] * sinA) / s;
    }
    std::fill(first + n, first + length, 0.0);
    std::fill(second + n, second + length, 0.0);
}

void OrbitConverter::ConvertPoint(double a, double b, double& first, double& second) const {
    if (!valid_) {
        first = 0.0;
        second = 0.0;
        return;
    }
    first = (b * cosA_ - a * cosB_) / s_;
    second = (a * sinB_ - b * sinA_) / s_;
}
