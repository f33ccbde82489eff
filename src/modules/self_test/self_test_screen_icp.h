#pragma once
// TestScreenIcp ("ICP Separation"): checks that the sensor supply (ICP) reaches only the
// inputs it is switched on for. Every input measures as a raw millivolt input with the
// page's supply flag; a value is in the pass colour when it is invalid or lies within the
// band of its supply state ("icp on low/high limit" with the supply on, "icp off low/high
// limit" with it off; both bounds inclusive), else in the fail colour. After each run the
// next supply is switched on: runs test the inputs 1, 2, 3, 4, then all four together. The
// supply keys work only while idle.
//
// UI thread only.

#include <array>

#include "modules/self_test/self_test_screen_meas.h"

class TestScreenIcp : public TestScreenMeas {
  public:
    explicit TestScreenIcp(ScreenModulTests& module);

    std::wstring Title() const override { return L"ICP Separation"; }
    // The four inputs' records with the page's supply flags, sent to the boards.
    void Apply() override;
    void SetSoftKeys(PageKeys& keys) override;
    void SoftKey1() override { Toggle(0); }
    void SoftKey2() override { Toggle(1); }
    void SoftKey3() override { Toggle(2); }
    void SoftKey4() override { Toggle(3); }
    void SoftKey5() override;
    bool StatusFlag() const override { return true; }
    int ModulesModeA() const override { return 1; }
    bool Prepare() override;
    void Evaluate() override;
    std::vector<PageLine> Lines() const override;

    const std::array<bool, 4>& Supplies() const { return supply_; }
    // Whether the value passes for the supply state.
    bool Passes(bool valid, double value, bool supplied) const;

  private:
    void Toggle(int channel);

    std::array<bool, 4> supply_{};
    double onLow_ = 1.0;
    double onHigh_ = 12000.0;
    double offLow_ = 0.0;
    double offHigh_ = 0.2;
};
