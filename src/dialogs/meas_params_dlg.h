#pragma once
// MeasParamsDlg: the parameters of one measurement definition, edited through the
// definition's own parameter list over a copy of its data cell. The instrument's channel
// set-up (Instrument::GetChannelSetup) is the list's conditions: the definition's module
// lends its trigger source as the processing mode, the sensor of the definition's first
// input its description text, and, when the caller asks for it, the dialog's all-channels
// flag is the target of the all-channels choice.
//
// The opener sets the cell, runs DoModal and, after a saved end, copies the cell (and the
// flag) back. UI thread only.

#include <memory>

#include "dialogs/params_new_dlg.h"
#include "params/data_cell.h"
#include "params/params_conditions.h"

class MeasParamsDlg : public ParamsNewDlg {
  public:
    // Copies the cell and sets the view-only flag; unless keepModules, the modules'
    // run-time settings are refreshed first. linkChangeFlag: the list's all-channels
    // choice writes the dialog's flag.
    void SetCell(const r6600::DataCell& cell, bool viewOnly, bool linkChangeFlag, bool octave,
                 bool keepModules);
    // The edited cell, and the all-channels choice when asked (false when it was not
    // offered).
    void GetCell(r6600::DataCell& cell, bool* allChannels) const;

    const r6600::DataCell& Cell() const { return cell_; }
    const std::shared_ptr<r6600::DataCellTypeParam::ParamsConditions>& Conditions() const {
        return conditions_;
    }

  protected:
    void GetParams(r6600::ParamList& list) override;

  private:
    r6600::DataCell cell_;
    bool allChannels_ = false;
    std::shared_ptr<r6600::DataCellTypeParam::ParamsConditions> conditions_;
};
