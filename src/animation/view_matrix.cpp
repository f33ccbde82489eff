/*
 * Builds the basic 4 x 4 matrices, multiplies them and applies the result to points or directions.
 * Each builder starts from Identity and overwrites only the cells it needs. With row vectors the
 * offsets stand in row 3, which Point adds in and Direction leaves out.
 */
#include "animation/view_matrix.h"

#include <cmath>

namespace zep {

Matrix4 Matrix4::Identity() {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0;
    return r;
}

Matrix4 Matrix4::Translation(double dx, double dy, double dz) {
    Matrix4 r = Identity();
    r.m[3][0] = dx;
    r.m[3][1] = dy;
    r.m[3][2] = dz;
    return r;
}

Matrix4 Matrix4::Scaling(double s) {
    Matrix4 r = Identity();
    r.m[0][0] = s;
    r.m[1][1] = s;
    r.m[2][2] = s;
    return r;
}

// A quarter turn takes (1, 0, 0) to (0, -1, 0).
Matrix4 Matrix4::RotationZ(double a) {
    Matrix4 r = Identity();
    const double c = std::cos(a), s = std::sin(a);
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}

// A quarter turn takes (0, 1, 0) to (0, 0, 1).
Matrix4 Matrix4::RotationX(double e) {
    Matrix4 r = Identity();
    const double c = std::cos(e), s = std::sin(e);
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& other) const {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += m[i][k] * other.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

Vec3 Matrix4::Point(const Vec3& p) const {
    const double v[4] = {p.x, p.y, p.z, 1.0};
    double out[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            out[j] += v[k] * m[k][j];
    // The divisor is 1 for products of the builders above, whose last column stays 0, 0, 0, 1.
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

Vec3 Matrix4::Direction(const Vec3& d) const {
    const double v[3] = {d.x, d.y, d.z};
    double out[3] = {};
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            out[j] += v[k] * m[k][j];
    return {out[0], out[1], out[2]};
}

}  // namespace zep
