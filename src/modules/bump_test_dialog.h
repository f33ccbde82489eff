#pragma once
// BumpTestDialog: the settings of the bump-test module over a copy of the program's
// bump-test record: channel, number of hits (typed, 1 to 255), frequency range, display unit
// and negative averaging. The other fields of the record pass through unchanged.
//
// A record without a unit opens with the measurement system's default unit, so the copy
// the dialog gives back always holds a unit.
//
// UI thread only.

#include <string>

#include "dialogs/modal_param_dlg.h"
#include "system/settings_records.h"

class BumpTestDialog : public ModalParamDlg {
  public:
    static constexpr int kChannel = 1;
    static constexpr int kHits = 2;
    static constexpr int kRange = 3;
    static constexpr int kUnit = 4;
    static constexpr int kNegativeAveraging = 5;
    static constexpr int kMaxHits = 255;

    void Load(const BumpTestSettings& settings);
    const BumpTestSettings& GetSettings() const { return settings_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void ApplyOption() override { ApplyOptionBytes(); }
    bool IsTextRow(int rowId) override { return rowId == kHits; }
    void SelectCurrentOption(int rowId) override;

  private:
    void FillUnitOptions();

    BumpTestSettings settings_;
};
