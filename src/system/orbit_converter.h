#pragma once
// Turns the signals of two shaft probes, mounted at known angles (not necessarily at right
// angles), into the two coordinates of the shaft's orbit.
//
// For probe values a (first probe, angle A) and b (second probe, angle B), with
// s = sin(A - B):
//   first  = (b cos A - a cos B) / s
//   second = (a sin B - b sin A) / s
// so that the point's projection on each probe direction (sin, cos of its angle) is minus
// that probe's value. Equal angles, or angles 180 degrees apart, have no solution: Setup
// fails (|s| below 1e-9 counts as 0, since sin of a 180 degree difference is not exactly
// 0 in floating point), and Convert and ConvertPoint then write zeros into the caller's
// outputs.
//
// The block form and ConvertPoint compute in the same order, so both give identical
// results; neither allocates. The input arrays are borrowed: they must outlive the binding and hold count values. One
// thread at a time.

#include <cstdint>

class OrbitConverter {
  public:
    OrbitConverter() = default;
    virtual ~OrbitConverter() = default;

    // Drops the binding.
    void Reset();
    // Angles in degrees; true when they give a solution. Binds no inputs.
    bool Setup(double angleA, double angleB);
    // Binds the inputs of count samples each; false (nothing bound) for a null input or
    // angles without a solution.
    bool Setup(const double* inputA, const double* inputB, uint32_t count, double angleA,
               double angleB);

    // Converts length samples of the bound inputs (at most the bound count; zeros beyond the
    // inputs' reach after a failed setup). The outputs hold length values.
    void Convert(double* first, double* second, uint32_t length);
    void ConvertPoint(double a, double b, double& first, double& second) const;

  private:
    bool SetAngles(double angleA, double angleB);

    double angleA_ = 0.0;
    double angleB_ = 0.0;
    double sinA_ = 0.0, cosA_ = 1.0;
    double sinB_ = 0.0, cosB_ = 1.0;
    double s_ = 0.0;
    bool valid_ = false;
    uint32_t count_ = 0;
    const double* inputA_ = nullptr;
    const double* inputB_ = nullptr;
};
