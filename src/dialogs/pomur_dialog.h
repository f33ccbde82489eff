#pragma once
// PomurDialog: the channel of the lubrication module over a copy of its settings. Its one
// row opens at once.
//
// UI thread only.

#include "dialogs/modal_param_dlg.h"
#include "system/settings_records.h"

class PomurDialog : public ModalParamDlg {
  public:
    static constexpr int kChannel = 1;

    void Load(const PomurSettings& settings) { settings_ = settings; }
    const PomurSettings& GetSettings() const { return settings_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyOption() override { ApplyOptionBytes(); }

  private:
    PomurSettings settings_;
};
