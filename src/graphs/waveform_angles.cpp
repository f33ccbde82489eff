/*
 * Fills in the angle of each sample by stepping a running angle down, with the step taken from the
 * marks where there are two and otherwise from the speed or the record length.
 */
#include "graphs/waveform_angles.h"

#include <cstddef>
#include <numbers>

namespace {

int32_t next_mark(const uint8_t* marks, int32_t from, int32_t n) {
    if (marks == nullptr)
        return n;
    for (int32_t i = from; i < n; ++i)
        if (marks[i] == 1)
            return i;
    return n;
}

}  // namespace

void compute_waveform_angles(const uint8_t* marks, int32_t n, double speedHz, double sampleStep,
                             std::vector<double>& angles) {
    if (n <= 0) {
        angles.clear();
        return;
    }
    angles.assign(size_t(n), 0.0);
    constexpr double kTurn = 2.0 * std::numbers::pi;
    double u = speedHz > 0.0 ? kTurn * speedHz * sampleStep : kTurn / n;
    const int32_t m1 = next_mark(marks, 0, n);
    int32_t m2 = n;
    // The samples before the first mark share the step of the first full revolution: with marks at
    // 2 and 6 it is pi / 2, so sample 0 lies at pi / 2 and sample 2 at -pi / 2.
    if (m1 < n) {
        m2 = next_mark(marks, m1 + 1, n);
        if (m2 < n)
            u = kTurn / (m2 - m1);
    }
    double a = std::numbers::pi / 2.0;
    for (int32_t i = 0; i < m2; ++i) {
        angles[size_t(i)] = a;
        a -= u;
    }
    for (int32_t b = m2; b < n;) {
        const int32_t following = next_mark(marks, b + 1, n);
        if (following < n)
            u = kTurn / (following - b);
        for (int32_t i = b; i < following; ++i) {
            angles[size_t(i)] = a;
            a -= u;
        }
        b = following;
    }
}
