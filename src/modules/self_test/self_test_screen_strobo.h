#pragma once
// TestScreenStrobo ("Strobo"): drives the board's tacho output as a stroboscope. The user
// frequency (1.0 Hz at creation) is always kept within [1, 111] Hz; RPM and Hz take it as
// a number (an RPM entry divided by 60 first), the arrows step it by 1 RPM (UP, DOWN) or
// 1 Hz (LEFT, RIGHT), TACHO hands the output to the external trigger. The arrows work while
// running: the engine sends the new setting on its next pass. Shown: the mode ("TACHO" or
// "USER"), the frequency and the speed, each with three significant digits; in TACHO mode
// the frequency measured from the last reply's period count (12,582,912 / count; 0 without
// a count).
//
// UI thread only.

#include "modules/self_test/self_test_screen_stat.h"

class TestScreenStrobo : public TestScreenStat {
  public:
    static constexpr float kMinHz = 1.0f;
    static constexpr float kMaxHz = 111.0f;
    static constexpr double kPeriodClockHz = 12582912.0;

    explicit TestScreenStrobo(ScreenModulTests& module) : TestScreenStat(module, 1.0f) {}

    std::wstring Title() const override { return L"Strobo"; }
    void SetSoftKeys(PageKeys& keys) override;
    void SoftKey1() override;  // RPM entry
    void SoftKey2() override;  // Hz entry
    void SoftKey3() override;  // TACHO
    void ArrowUp() override { StepRpm(1); }
    void ArrowDown() override { StepRpm(-1); }
    void ArrowLeft() override { StepHz(1); }
    void ArrowRight() override { StepHz(-1); }
    std::vector<PageLine> Lines() const override;

    // The frequency shown: measured in TACHO mode, else the requested one.
    double ShownFrequency() const;
    // The frequency within [1, 111] Hz (NaN gives 1 Hz).
    static float Clamp(double hz);

  private:
    // The user frequency moved by whole RPM ((f x 60 + rpm) / 60) or whole Hz, clamped.
    void StepRpm(int rpm);
    void StepHz(int hz);
    void Hand(double hz);
    // The user frequency from an entry shown as frequency x shownFactor, TACHO off.
    void Enter(const std::wstring& title, double shownFactor);

    float Frequency() const { return request_.frequency; }
};
