#pragma once
// SpeedCheckParamDlg: the spectral speed check of the tools menu ("SPEED CHECK") over a
// copy of SpeedCheckSettings: whether it runs, its channel, the speed it expects (kept in
// Hz, shown and typed in the configured speed unit) and the tolerance in percent.
//
// UI thread only.

#include "instrument/speed_check_settings.h"
#include "dialogs/modal_param_dlg.h"

class SpeedCheckParamDlg : public ModalParamDlg {
  public:
    enum Row : int {
        kUse = 1,
        kChannel = 2,
        kExpectedSpeed = 3,
        kTolerance = 4,
    };

    void Load(const SpeedCheckSettings& settings) { settings_ = settings; }
    const SpeedCheckSettings& GetSettings() const { return settings_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    bool IsTextRow(int rowId) override { return (void)rowId, true; }
    void ApplyOption() override { ApplyOptionBytes(); }

  private:
    SpeedCheckSettings settings_;
};
