#pragma once
// TestScreenCalibAc ("Calibration AC"): measures a reference voltage on the four AC inputs
// and writes reference / value as each input's calibration factor into the board's block.
// Modes: Cals (at creation; measures without the board's calibration) and Meas (checks the
// result); a successful write moves Cals to Meas, the soft keys choose either while idle.
//
// Cals start: the block is read; factors other than 1.0 are offered to be written back as
// defaults (No cancels the start); then the reference question ("ac ref", mV). A run whose
// four inputs are not all complete writes and asks nothing and leaves the block as it was;
// a value of 0 or one that is not a number marks its line "WARNING" and nothing is asked.
//
// UI thread only.

#include "modules/self_test/calibration_block.h"
#include "modules/self_test/self_test_screen_meas.h"

class TestScreenCalibAc : public TestScreenMeas {
  public:
    enum class Mode { Cals, Meas };

    explicit TestScreenCalibAc(ScreenModulTests& module);

    std::wstring Title() const override { return L"Calibration AC"; }
    void SetSoftKeys(PageKeys& keys) override;
    void SoftKey1() override { Select(Mode::Cals); }
    void SoftKey2() override { Select(Mode::Meas); }
    int ModulesModeA() const override { return mode_ == Mode::Meas ? 1 : 0; }
    bool Prepare() override;
    void Evaluate() override;
    std::vector<PageLine> Lines() const override;

    Mode GetMode() const { return mode_; }
    const CalibrationBlock& Block() const { return block_; }
    double Reference() const { return reference_; }

  private:
    void Select(Mode mode);

    Mode mode_ = Mode::Cals;
    CalibrationBlock block_{};
    double reference_ = 100.0;
};
