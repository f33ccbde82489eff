#include "modules/self_test/self_test_screen_stat.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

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
    return fmt::sprintf(L"%.2f V", battery_volts(code));
}

std::wstring temperature_text(uint16_t code) {
    if (code == 0xE12C)
        return fmt::sprintf(L"error I2C (0x%x)", unsigned(code));
    if ((code & 0x8000) != 0)
        return fmt::sprintf(L"error (0x%x)", unsigned(code));
    return fmt::sprintf(L"%.1f \u00B0C", code * 0.02 - 273.15);
}
