#include "modules/self_test/calibration_block.h"

#include <bit>
#include <cmath>
#include <limits>

#include "core/byte_order.h"
#include "params/block_header.h"

namespace {

float get_float(const CalibrationBlock& block, std::size_t offset) {
    return std::bit_cast<float>(r6600::get_be32(block.data() + offset));
}

void put_float(CalibrationBlock& block, std::size_t offset, float value) {
    r6600::put_be32(block.data() + offset, std::bit_cast<uint32_t>(value));
}

}  // namespace

float ac_factor(const CalibrationBlock& block, int channel) {
    return get_float(block, kAcFactorOffset + 4 * std::size_t(channel));
}

void set_ac_factor(CalibrationBlock& block, int channel, float factor) {
    put_float(block, kAcFactorOffset + 4 * std::size_t(channel), factor);
}

float dc_factor(const CalibrationBlock& block, int channel) {
    return get_float(block, kDcFactorOffset + 4 * std::size_t(channel));
}

void set_dc_factor(CalibrationBlock& block, int channel, float factor) {
    put_float(block, kDcFactorOffset + 4 * std::size_t(channel), factor);
}

int16_t dc_offset_code(const CalibrationBlock& block, int channel) {
    const uint8_t* p = block.data() + kDcOffsetCodeOffset + 2 * std::size_t(channel);
    return static_cast<int16_t>(uint16_t(p[0] << 8 | p[1]));
}

void set_dc_offset_code(CalibrationBlock& block, int channel, int16_t code) {
    uint8_t* p = block.data() + kDcOffsetCodeOffset + 2 * std::size_t(channel);
    const uint16_t bits = static_cast<uint16_t>(code);
    p[0] = static_cast<uint8_t>(bits >> 8);
    p[1] = static_cast<uint8_t>(bits);
}

float battery_factor(const CalibrationBlock& block) {
    return get_float(block, kBatteryFactorOffset);
}

void set_battery_factor(CalibrationBlock& block, float factor) {
    put_float(block, kBatteryFactorOffset, factor);
}

CalibrationBlock sealed_copy(const CalibrationBlock& block) {
    CalibrationBlock copy = block;
    copy[kChecksumOffset] = r6600::xor_checksum(copy.data(), kChecksumOffset);
    return copy;
}

float calibration_factor(double reference, double value) {
    // A quotient beyond the float range is infinite rather than an undefined conversion.
    const double q = reference / value;
    if (std::isfinite(q) && std::fabs(q) > std::numeric_limits<float>::max())
        return q > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(q);
}

int16_t dc_offset_code_of_volts(double volts) {
    if (std::isnan(volts))
        return 0;
    const double code = std::trunc(volts * 1000.0 / kDcOffsetMvPerCode);
    if (code <= -32768.0)
        return -32768;
    if (code >= 32767.0)
        return 32767;
    return static_cast<int16_t>(code);
}

double dc_offset_mv_of_code(int16_t code) {
    return code * kDcOffsetMvPerCode;
}
