#pragma once
// RecSettingsDlgHelper: the dialog layer that carries the rows of a recording's settings
// (rate, group, inputs, time, start and trigger). Of those rows only the trigger level is
// typed at once; every other one opens its option list. CGraphDialog builds on it.
//
// UI thread only.

#include "dialogs/modal_param_dlg.h"

class RecSettingsDlgHelper : public ModalParamDlg {
  public:
    // The trigger-level row of a recording.
    static constexpr int kTriggerLevelRow = 109;

    ~RecSettingsDlgHelper() override = default;

  protected:
    bool IsTextRow(int rowId) override { return rowId == kTriggerLevelRow; }
};
