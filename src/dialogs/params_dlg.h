#pragma once
// ParamsDlg: the generic dialog over the items of a setup model (r6600::Ex::Setup; in
// practice the alarm limits of one measurement, r6600::Ex::LimitsSetup). Each item reads
// and writes the setup's data (a JSON node); the dialog shows one row per item, and an
// item's option list holds its values, then its text-entry option when it takes a typed
// value, then its actions (a name and a function on the data). Every row is typed when it
// has no option list.
//
// A refused value is shown ("Error", or "Warning" for a value stored with a remark, over
// the item's message; a standard exception with its own text) and the rows are rebuilt.
// The setup and the data are borrowed and outlive the dialog; the items are built again
// at every rebuild.
//
// UI thread only.

#include <json/value.h>

#include <functional>
#include <memory>
#include <vector>

#include "dialogs/modal_param_dlg.h"
#include "params/limits_setup.h"

class ParamsDlg : public ModalParamDlg {
  public:
    // data: the node the setup's items act on (for a limits setup its Node()).
    ParamsDlg(r6600::Ex::Setup& setup, Json::Value& data, bool viewOnly);

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    bool IsTextRow(int rowId) override { return (void)rowId, true; }
    void ApplyOption() override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void SelectCurrentOption(int rowId) override;

  private:
    // The item of a row id; null outside the items.
    r6600::Ex::Param* ItemOf(int rowId) const;
    // Runs work; an exception is shown. False when one was raised (the value not taken).
    bool Guarded(const std::function<void()>& work);

    r6600::Ex::Setup& setup_;
    Json::Value& data_;
    std::vector<std::shared_ptr<r6600::Ex::Param>> items_;
    std::vector<Json::Value> values_;  // the values of the open row, in list order
};
