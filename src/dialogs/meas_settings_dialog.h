#pragma once
// CMeasSettingsDialog: the trigger settings that every measuring module shares (the
// analyser's trigger mode and source, the pre-trigger, the amplitude trigger and amplitude
// tacho, negative averaging, the run-up trigger with its speed and time steps and speed
// window), over a copy of one module's trigger record. The record's other fields are
// carried unchanged.
//
// Speeds are stored in Hz and shown in the configured speed unit (times SpeedUnitFactor);
// typed speeds are divided by it. A minimum speed of 0 and a maximum of the largest float
// mean "undef". With more than one module there is no amplitude trigger: its rows are left
// out and a stored amplitude source becomes freerun. The pre-trigger is shown and typed as
// a signed percent in the record's 32-bit field.
//
// run_trigger_settings_tool (tool_functions.h) is the tools menu's entry. UI thread only.

#include "core/meas_param_limits.h"
#include "dialogs/modal_param_dlg.h"
#include "params/sensor_setup_block.h"

class CMeasSettingsDialog : public ModalParamDlg {
  public:
    // Row ids.
    enum Row : int {
        kSource = 76,
        kAnalyzerMode = 77,
        kPretrigger = 78,
        kLevel = 79,
        kChannel = 80,
        kRunupMode = 81,
        kSpeedChange = 82,
        kTimeChange = 83,
        kMinimumSpeed = 84,
        kMaximumSpeed = 85,
        kUseAmplTacho = 86,
        kHysteresis = 87,
        kNegativeAveraging = 88,
    };

    // Copies the record; limits (the pre-trigger range, the smallest run-up steps) and
    // module (whose AC sensor of the trigger channel gives the level's unit) are borrowed
    // and outlive the dialog.
    void Load(const r6600::MeasTriggerSettings& settings, const r6600::MeasParamLimits& limits,
              const r6600::SensorSetupBlock& module);
    const r6600::MeasTriggerSettings& GetSettings() const { return settings_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    bool IsTextRow(int rowId) override;
    void ApplyOption() override { ApplyOptionBytes(); }

  private:
    // The sensor unit of the trigger channel, or null beyond the module's chain.
    const r6600::Unit* TriggerUnit() const;

    r6600::MeasTriggerSettings settings_;
    const r6600::MeasParamLimits* limits_ = nullptr;   // not owned
    const r6600::SensorSetupBlock* module_ = nullptr;  // not owned
};
