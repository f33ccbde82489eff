#pragma once
// UltrasoundDlg: the display scale of the ultrasound module (its lower and upper end in
// dB) over a copy of its settings; both are typed and taken as typed.
//
// UI thread only.

#include "dialogs/modal_param_dlg.h"
#include "system/settings_records.h"

class UltrasoundDlg : public ModalParamDlg {
  public:
    enum Row : int {
        kScaleMin = 1,
        kScaleMax = 2,
    };

    void Load(const UltrasoundSettings& settings) { settings_ = settings; }
    const UltrasoundSettings& GetSettings() const { return settings_; }

  protected:
    void BuildRows() override;
    void ApplyText(const std::wstring& text, int rowId) override;
    bool IsTextRow(int rowId) override { return (void)rowId, true; }

  private:
    UltrasoundSettings settings_;
};
