#pragma once
// The readings of the instrument's battery and temperature boards, as the self-test pages
// receive them. Plain records.

#include <cstdint>

// The battery: the board's code and the voltage in volts.
struct BatteryReading {
    uint16_t code = 0;
    double voltage = 0.0;
};

// The temperature board: its error code, the temperature in degrees Celsius, and whether
// the reading failed and whether it failed on the I2C bus (bytes, non-zero when set).
struct TemperatureReading {
    uint16_t errorCode = 0;
    double temperature = 0.0;
    uint8_t errorFlag = 0;
    uint8_t i2cErrorFlag = 0;
};
