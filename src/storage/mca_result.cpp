/*
 * Converts between the result fields and their fixed 56-byte record, with Write and Read as mirror
 * images over the same offsets. An offset changed in one must change in the other, and in records
 * already stored. Fields are doubles but the record holds 4-byte floats, so a round trip keeps
 * only float precision.
 */
#include "storage/mca_result.h"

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
    // The last float fills bytes 52 to 55, so Write leaves no byte of the record unset.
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
