#pragma once
// The measuring board's 528-byte flash block of calibration constants as the calibration
// pages of the self tests change it. Multi-byte fields are big-endian:
//
//   offset 10   four float32: AC calibration factor of channels 1-4 (factory value 1.0)
//   offset 50   four float32: DC calibration factor of channels 1-4 (1.0)
//   offset 66   four int16:   DC offset code of channels 1-4, 1 code = 0.7354736328125 mV (0)
//   offset 75   float32 (unaligned): battery-voltage calibration factor (1.0)
//   offset 527  XOR of bytes 0-526, set on the copy that is written
//
// Every other byte is the board's and goes back as it was read. Channels are 0 to 3.
// Pure functions; any thread.

#include <array>
#include <cstdint>

using CalibrationBlock = std::array<uint8_t, 528>;

inline constexpr int kCalibrationChannels = 4;
inline constexpr double kDcOffsetMvPerCode = 0.7354736328125;
inline constexpr std::size_t kAcFactorOffset = 10;
inline constexpr std::size_t kDcFactorOffset = 50;
inline constexpr std::size_t kDcOffsetCodeOffset = 66;
inline constexpr std::size_t kBatteryFactorOffset = 75;
inline constexpr std::size_t kChecksumOffset = 527;

float ac_factor(const CalibrationBlock& block, int channel);
void set_ac_factor(CalibrationBlock& block, int channel, float factor);
float dc_factor(const CalibrationBlock& block, int channel);
void set_dc_factor(CalibrationBlock& block, int channel, float factor);
int16_t dc_offset_code(const CalibrationBlock& block, int channel);
void set_dc_offset_code(CalibrationBlock& block, int channel, int16_t code);
float battery_factor(const CalibrationBlock& block);
void set_battery_factor(CalibrationBlock& block, float factor);

// The copy that goes to the board: byte 527 the XOR of bytes 0-526.
CalibrationBlock sealed_copy(const CalibrationBlock& block);

// reference / value computed in double and stored as float32 (infinite beyond its range).
float calibration_factor(double reference, double value);
// The offset code of a measured offset in volts: volts x 1000 / 0.7354736328125, truncated
// towards zero, clamped to -32768 .. 32767 (so an offset beyond about 24.1 V cannot wrap);
// 0 for NaN.
int16_t dc_offset_code_of_volts(double volts);
// The code in millivolts.
double dc_offset_mv_of_code(int16_t code);
