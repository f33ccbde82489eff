#include "modules/self_test/self_test_screen_stat.h"

#include "texts/unit_factors.h"

TestScreenStat::TestScreenStat(ScreenModulTests& module, float frequency) : TestScreen(module) {
    request_.frequency = frequency;
}

TestScreenStat::~TestScreenStat() {
    engine_.Stop();
    engine_.Join();
}

void TestScreenStat::Start() {
    ClearRecord();
    engine_.SetRequest(request_);
    engine_.Start();
}

void TestScreenStat::Update() {
    record_ = engine_.Latest();
    Draw();
}

void TestScreenStat::SetRequest(const StatRequest& request) {
    request_ = request;
    engine_.SetRequest(request_);
}

double battery_volts(uint16_t code) {
    return code / 65536.0 * 8.55;
}

std::wstring battery_text(uint16_t code) {
    return battery_voltage_text(BatteryReading{code, battery_volts(code)});
}

std::wstring temperature_text(uint16_t code) {
    // The board's 0xE12C is its I2C failure; another code with bit 15 set is an error; else
    // the code counts 0.02 K.
    TemperatureReading reading;
    reading.errorCode = code;
    reading.temperature = code * 0.02 - 273.15;
    reading.i2cErrorFlag = code == 0xE12C ? 1 : 0;
    reading.errorFlag = (code & 0x8000) != 0 ? 1 : 0;
    return temperature_text(reading);
}
