#pragma once
// TestScreenCalibDc ("Calibration DC"): the DC inputs in three steps. Offs (at creation):
// with all inputs shorted, the measured offsets become the offset codes of the block
// (1 code = 0.7354736328125 mV, clamped to 16 bits); Cals: with a reference voltage, the
// factors reference / value; Meas: a check. A successful write moves Offs to Cals and Cals
// to Meas; the soft keys choose any step while idle.
//
// The block is read at the start of each Offs step (with the offer to write defaults when
// the block holds any) and before a Cals step when the page holds no block the board has
// taken (none read yet, or the last offer declined or not written); it stays in the page
// between runs and takes new constants only once the board has them. A run whose four
// inputs are not all complete writes and asks nothing and leaves the block as it was; a value that is not a number (and in Cals a value
// of 0) marks its line "WARNING" and nothing is asked.
//
// UI thread only.

#include "modules/self_test/calibration_block.h"
#include "modules/self_test/self_test_screen_meas.h"

class TestScreenCalibDc : public TestScreenMeas {
  public:
    enum class Mode { Offs, Cals, Meas };

    explicit TestScreenCalibDc(ScreenModulTests& module);

    std::wstring Title() const override { return L"Calibration DC"; }
    void SetSoftKeys(PageKeys& keys) override;
    void SoftKey1() override { Select(Mode::Offs); }
    void SoftKey2() override { Select(Mode::Cals); }
    void SoftKey3() override { Select(Mode::Meas); }
    int ModulesModeA() const override { return mode_ == Mode::Meas ? 1 : 0; }
    bool Prepare() override;
    void Evaluate() override;
    std::vector<PageLine> Lines() const override;

    Mode GetMode() const { return mode_; }
    const CalibrationBlock& Block() const { return block_; }

  private:
    void Select(Mode mode);
    void EvaluateOffsets(const std::array<Reading, 4>& readings);
    void EvaluateFactors(const std::array<Reading, 4>& readings);
    // The write question; on a successful write the block is the page's and the mode next,
    // otherwise the next Cals step reads the board again.
    void Offer(const CalibrationBlock& block, const std::wstring& question,
               const std::wstring& lines, bool writable, Mode next);

    Mode mode_ = Mode::Offs;
    CalibrationBlock block_{};
    bool blockRead_ = false;
    double reference_ = 24.0;
};
