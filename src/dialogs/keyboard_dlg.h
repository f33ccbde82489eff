#pragma once
// KeyboardDlg: the instrument keyboard's backlight (one row, so its options open at once)
// over a copy of InstrumentGlobals. The backlight is kept in memory only.
//
// UI thread only.

#include "instrument/instrument_globals.h"
#include "dialogs/modal_param_dlg.h"

class KeyboardDlg : public ModalParamDlg {
  public:
    static constexpr int kBacklight = 31;

    void Load(const InstrumentGlobals& globals) { globals_ = globals; }
    const InstrumentGlobals& GetGlobals() const { return globals_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyOption() override { ApplyOptionBytes(); }

  private:
    InstrumentGlobals globals_;
};
