#pragma once
// TestScreenTmprAndBat ("Temperature / Battery"): the board's inside and outside
// temperatures and its battery voltage from the status replies. No soft keys, no questions.
//
// UI thread only.

#include "modules/self_test/self_test_screen_stat.h"

class TestScreenTmprAndBat : public TestScreenStat {
  public:
    explicit TestScreenTmprAndBat(ScreenModulTests& module) : TestScreenStat(module) {}

    std::wstring Title() const override { return L"Temperature / Battery"; }
    void SetSoftKeys(PageKeys& keys) override { (void)keys; }
    std::vector<PageLine> Lines() const override;
};
