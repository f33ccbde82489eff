#pragma once
// LanguageDlg: the language (one row, so its options open at once) over a copy of
// InstrumentGlobals, chosen among the language files found when it is loaded.
//
// UI thread only.

#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dialogs/modal_param_dlg.h"

class LanguageDlg : public ModalParamDlg {
  public:
    static constexpr int kLanguage = 12;

    // Copies the settings and lists the languages.
    void Load(const InstrumentGlobals& globals);
    const InstrumentGlobals& GetGlobals() const { return globals_; }
    int32_t LanguageIndex() const { return languageIndex_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyOption() override;
    void SelectCurrentOption(int rowId) override;

  private:
    InstrumentGlobals globals_;
    std::vector<std::wstring> languages_;
    int32_t languageIndex_ = -1;
};
