#pragma once
// TestScreenCalibBat ("Calibration Battery"): the battery-voltage factor of the block from
// one status reading against a reference voltage ("battery ref", 7.4 V). Modes Cals (at
// creation) and Meas; in Cals the page stops its run as soon as one status record has
// arrived and evaluates it; a successful write moves Cals to Meas. The page keeps its own
// copy of the block.
//
// UI thread only.

#include "modules/self_test/calibration_block.h"
#include "modules/self_test/self_test_screen_stat.h"

class TestScreenCalibBat : public TestScreenStat {
  public:
    enum class Mode { Cals, Meas };

    explicit TestScreenCalibBat(ScreenModulTests& module);

    std::wstring Title() const override { return L"Calibration Battery"; }
    void SetSoftKeys(PageKeys& keys) override;
    void SoftKey1() override { Select(Mode::Cals); }
    void SoftKey2() override { Select(Mode::Meas); }
    bool Prepare() override;
    void Draw() override;
    void Evaluate() override;
    std::vector<PageLine> Lines() const override;

    Mode GetMode() const { return mode_; }
    const CalibrationBlock& Block() const { return block_; }

  private:
    void Select(Mode mode);

    Mode mode_ = Mode::Cals;
    CalibrationBlock block_{};
    double reference_ = 7.4;
};
