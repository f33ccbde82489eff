#pragma once
// DisplayDlg: the display settings of the tools menu over a copy of InstrumentGlobals: the
// brightness (only where power management is available; opening its row runs the
// brightness dialog, which applies the brightness itself) and, in layout 2 on the
// instrument's own screen, "Enable Touchscreen".
//
// UI thread only.

#include "instrument/instrument_globals.h"
#include "dialogs/modal_param_dlg.h"

class DisplayDlg : public ModalParamDlg {
  public:
    enum Row : int {
        kTouchscreen = 30,
        kBrightness = 35,
    };

    // Copies the settings; with power management the brightness is read (else it is 100).
    void Load(const InstrumentGlobals& globals, bool powerManagement);
    const InstrumentGlobals& GetGlobals() const { return globals_; }
    int Brightness() const { return brightness_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    bool CanOpenRow(int rowId) override;
    void ApplyOption() override { ApplyOptionBytes(); }

  private:
    InstrumentGlobals globals_;
    bool powerManagement_ = false;
    int brightness_ = 100;  // percent
};
