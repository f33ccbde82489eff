#pragma once
// ParamsNewDlg: the generic dialog over a list of parameter objects (r6600::Param). The
// objects decide their label, value text, unit, options and validation and read and write
// the record that the concrete dialog holds; the dialog itself never interprets a value.
// Subclasses only say where the list comes from (GetParams).
//
// Rows: ids count from 1 in list order; each parameter takes an id, and its sub-parameters
// the following ids, even when it is not shown (so ids keep the order of the whole list,
// with gaps where parameters are hidden). Sub-parameters are indented by two blanks. The
// option list of a row holds the parameter's choices in order; the free-entry choice is the
// text-entry option. A parameter whose only choice is the free-entry one opens the text
// entry at once.
//
// A parameter exception raised while rows are built or a value is applied is shown ("Error"
// or "Warning" with its message); the record keeps its value and the rows are rebuilt.
// A change of a definition's type replaces the record's sub-record, so after a value was
// set nothing of the old parameters or choices is touched before the rebuild.
//
// UI thread only.

#include <map>
#include <memory>
#include <vector>

#include "dialogs/modal_param_dlg.h"
#include "params/param.h"
#include "params/param_exceptions.h"
#include "params/variable.h"

class ParamsNewDlg : public ModalParamDlg {
  public:
    // The parameter of a row id; null when none.
    std::shared_ptr<r6600::Param> ParamOfRow(int rowId) const;

  protected:
    // Fills list with the parameters to show, bound to the dialog's record.
    virtual void GetParams(r6600::ParamList& list) = 0;

    void BuildRows() override;
    void FillOptions(int rowId) override;
    bool IsTextRow(int rowId) override;
    void ApplyOption() override;
    void ApplyText(const std::wstring& text, int rowId) override;
    std::wstring GetEditTitle() override;
    int GetEditNumberMode() override;
    void SelectCurrentOption(int rowId) override;

    // Adds the row of a parameter under id (the map takes it even when it is not shown).
    void AddParam(int id, const std::shared_ptr<r6600::Param>& param, bool indented);
    // The choice selected in the open option list; null without one.
    std::shared_ptr<r6600::Variable> GetChosenOption() const;

    // A row without a unit shows its parameter's hint in the unit's place (the quantity
    // that follows from the setting).
    bool showHints = false;

  private:
    std::shared_ptr<r6600::Param> SelectedParam() const;

    std::map<int, std::shared_ptr<r6600::Param>> params_;
    std::vector<std::shared_ptr<r6600::Variable>> options_;
};

// Shows a parameter exception with the answer OK: "Error" (or "Warning" for a ready text)
// over its message.
void show_parameter_exception(const r6600::Exceptions::Exception& exception);
