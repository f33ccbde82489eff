#pragma once
// CSensorTachoDlg: the tacho input of a measuring module (trigger level and edge, pulses
// per rotation, minimum speed) over a copy of its TachoSensorSettings, for one module or,
// with the caller's edit-state list, for every module at once.
//
// The minimum speed is kept in Hz and shown and typed in the configured speed unit (times
// SpeedUnitFactor). The trigger level lies above 0 and at most at kMaxTriggerLevel, the
// highest level the board's tacho input tells apart; a higher level is replaced by it.
//
// Built on the caller's stack, set up, run once, read back. UI thread only.

#include <string>

#include "core/tacho_sensor_settings.h"
#include "dialogs/modal_param_dlg.h"

class CSensorTachoDlg : public ModalParamDlg {
  public:
    enum Row : int {
        kTriggerLevel = 71,
        kTriggerEdge = 72,
        kPulses = 73,
        kMinimumSpeed = 75,
    };
    // Volts: the board's tacho level code saturates above it.
    static constexpr float kMaxTriggerLevel = 10.0f;
    // Hz.
    static constexpr double kSmallestMinimumSpeed = 0.01;
    static constexpr double kDefaultMinimumSpeed = 0.5;

    void Setup(const r6600::TachoSensorSettings& tacho) { tacho_ = tacho; }
    const r6600::TachoSensorSettings& GetSettings() const { return tacho_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    bool IsTextRow(int rowId) override { return rowId == kTriggerLevel; }
    void ApplyOption() override { ApplyOptionBytes(); }

  private:
    r6600::TachoSensorSettings tacho_;
};
