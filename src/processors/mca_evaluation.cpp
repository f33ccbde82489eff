#include "processors/mca_evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void put_float(std::array<uint8_t, 56>& record, std::size_t offset, double value) {
    const float f = static_cast<float>(value);
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    for (std::size_t b = 0; b < 4; ++b)
        record[offset + b] = static_cast<uint8_t>(bits >> (8 * b));
}

double get_float(const std::array<uint8_t, 56>& record, std::size_t offset) {
    uint32_t bits = 0;
    for (std::size_t b = 0; b < 4; ++b)
        bits |= static_cast<uint32_t>(record[offset + b]) << (8 * b);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

void McaResult::Write(std::array<uint8_t, 56>& record) const {
    record[0] = sideband;
    record[1] = unbalance;
    record[2] = slot;
    record[3] = distortion;
    for (std::size_t i = 0; i < 3; ++i) {
        put_float(record, 4 + 4 * i, current[i]);
        put_float(record, 16 + 4 * i, phaseShift[i]);
        put_float(record, 28 + 4 * i, harmonicDistortion[i]);
    }
    put_float(record, 40, lineFrequency);
    put_float(record, 44, synchronous);
    put_float(record, 48, speed);
    put_float(record, 52, slip);
}

McaResult McaResult::Read(const std::array<uint8_t, 56>& record) {
    McaResult r;
    r.sideband = record[0];
    r.unbalance = record[1];
    r.slot = record[2];
    r.distortion = record[3];
    for (std::size_t i = 0; i < 3; ++i) {
        r.current[i] = get_float(record, 4 + 4 * i);
        r.phaseShift[i] = get_float(record, 16 + 4 * i);
        r.harmonicDistortion[i] = get_float(record, 28 + 4 * i);
    }
    r.lineFrequency = get_float(record, 40);
    r.synchronous = get_float(record, 44);
    r.speed = get_float(record, 48);
    r.slip = get_float(record, 52);
    return r;
}

uint8_t mca_score(double y) {
    // A value that is no number (currents of 0 give 0 / 0) has no rounding: the best score.
    if (std::isnan(y) || y < 0.0)
        return 1;
    if (y > 255.5)
        return 255;
    // 255.5 itself rounds to 256, which a byte cannot hold.
    const double rounded = std::floor(y + 0.5);
    return static_cast<uint8_t>(std::clamp(rounded, 1.0, 255.0));
}

double sideband_value(double x, double la, double lb) {
    const double slope = la == lb ? 0.0 : -85.0 / (la - lb);
    return 170.0 + (x - lb) * slope;
}

double unbalance_value(const std::array<double, 3>& currents) {
    const double mean = (currents[0] + currents[1] + currents[2]) / 3.0;
    double u = 0.0;
    for (double i : currents) {
        const double d = std::fabs(i - mean) / i;
        if (std::isnan(d))
            return d;
        u = std::max(u, d);
    }
    return 2125.0 * u;
}

double slot_value(double ratio) {
    return 85.0 / 15.0 * 20.0 * std::log10(ratio);
}
