#pragma once
// BalUnitsDialog: the units of a balancing job (amplitude unit and detection, speed and
// weight units and, for the classic balancer, the units of rotor mass, correction radius
// and unbalance) over a copy of its setup. Only the unit fields change: stored values
// keep their stored units. The amplitude units offered are those of the configured
// measurement system ("units type").
//
// Built on the caller's stack, set up, run once, read back. UI thread only.

#include <cstdint>

#include "dialogs/modal_param_dlg.h"
#include "params/balancing_setup.h"

class BalUnitsDialog : public ModalParamDlg {
  public:
    enum Row : int {
        kDetection = 125,
        kAmplitude = 133,
        kSpeed = 134,
        kMass = 135,
        kRotorMass = 136,
        kRadius = 137,
        kUnbalance = 138,
    };

    void Setup(const r6600::BalancingSetup& setup) { setup_ = setup; }
    // 1 when the classic balancer opens the dialog (the rotor units are shown), 0 for the
    // advanced balancer.
    void SetClassic(uint8_t classic) { classic_ = classic; }

    const r6600::BalancingSetup& GetSetup() const { return setup_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyOption() override { ApplyOptionBytes(); }
    void SelectCurrentOption(int rowId) override;

  private:
    r6600::BalancingSetup setup_;
    uint8_t classic_ = 1;
};
