#include "modules/self_test/self_test_screen_strobo.h"

#include <cmath>
#include <cwchar>

#include "core/app_constants.h"
#include "modules/self_test/screen_modul_tests.h"
#include "texts/number_texts.h"

float TestScreenStrobo::Clamp(double hz) {
    if (std::isnan(hz) || hz < kMinHz)
        return kMinHz;
    if (hz > kMaxHz)
        return kMaxHz;
    return static_cast<float>(hz);
}

void TestScreenStrobo::SetSoftKeys(PageKeys& keys) {
    keys.soft[0] = {r6600::kStroboUnitRpm, true, false};
    keys.soft[1] = {r6600::kStroboUnitHz, true, false};
    keys.soft[2] = {r6600::kStroboSourceTacho, true, request_.tacho != 0};
    keys.arrows = request_.tacho == 0;
    keys.hints = keys.arrows;
    keys.hint1 = r6600::kStroboUnitHz;
    keys.hint2 = r6600::kStroboUnitRpm;
}

void TestScreenStrobo::Enter(const std::wstring& title, double shownFactor) {
    std::wstring text = format_number_text(Frequency() * shownFactor, 3, true, false, false, false);
    if (!module_.EnterNumber(title, text))
        return;
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (end == text.c_str())
        return;
    StatRequest request = request_;
    request.tacho = 0;
    request.frequency = Clamp(value / shownFactor);
    SetRequest(request);
    Draw();
}

void TestScreenStrobo::SoftKey1() {
    Enter(L"RPM", 60.0);
}

void TestScreenStrobo::SoftKey2() {
    Enter(L"Hz", 1.0);
}

void TestScreenStrobo::SoftKey3() {
    StatRequest request = request_;
    request.tacho = 1;
    SetRequest(request);
    Draw();
}

void TestScreenStrobo::StepRpm(int rpm) {
    Hand((double(Frequency()) * 60.0 + rpm) / 60.0);
}

void TestScreenStrobo::StepHz(int hz) {
    Hand(double(Frequency()) + hz);
}

void TestScreenStrobo::Hand(double hz) {
    StatRequest request = request_;
    request.frequency = Clamp(hz);
    SetRequest(request);
    Draw();
}

double TestScreenStrobo::ShownFrequency() const {
    if (request_.tacho == 0)
        return Frequency();
    return record_.tachoPeriod == 0 ? 0.0 : kPeriodClockHz / record_.tachoPeriod;
}

std::vector<PageLine> TestScreenStrobo::Lines() const {
    const double hz = ShownFrequency();
    return {{request_.tacho != 0 ? r6600::kStroboSourceTacho : r6600::kStroboSourceUser},
            {format_number_text(hz, 3, false, false, false, false) + L" Hz"},
            {format_number_text(hz * 60.0, 3, false, false, false, false) + L" RPM"}};
}
