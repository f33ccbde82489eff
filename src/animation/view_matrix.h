#pragma once
// The 4 x 4 matrices of the wire-model views. Points are row vectors (x, y, z, 1)
// multiplied from the left, so a product A * B applies A first; direction vectors are
// transformed with a fourth component 0 (no translation). Plain values; any thread.

#include <array>

namespace zep {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct Matrix4 {
    std::array<std::array<double, 4>, 4> m{};

    static Matrix4 Identity();
    static Matrix4 Translation(double dx, double dy, double dz);
    static Matrix4 Scaling(double s);
    // x' = x cos a + y sin a, y' = -x sin a + y cos a.
    static Matrix4 RotationZ(double a);
    // y' = y cos e - z sin e, z' = y sin e + z cos e.
    static Matrix4 RotationX(double e);

    // This matrix applied first, then other.
    Matrix4 operator*(const Matrix4& other) const;
    // The point (x, y, z, 1) transformed, the first three results divided by the fourth.
    Vec3 Point(const Vec3& p) const;
    // The direction (x, y, z, 0) transformed.
    Vec3 Direction(const Vec3& d) const;
};

}  // namespace zep
