#pragma once
// ParamsNewDlgTemplate: the generic parameter dialog over a copy of one record whose
// parameter list comes from a free function parameter_list_of (record). The instrument's
// global graph properties (DefaultGraphRecord, the spectrum graph settings that new graphs
// start from) are the one such record so far.
//
// The opener copies the record in, runs DoModal and, after a saved end, writes the copy
// back; a dialog that was not saved leaves the opener's record alone. UI thread only.

#include "instrument/instrument_globals.h"
#include "dialogs/params_new_dlg.h"

inline r6600::ParamList parameter_list_of(DefaultGraphRecord& record) {
    return GetDefaultGraphParameters(record);
}

template <typename Record>
class ParamsNewDlgTemplate : public ParamsNewDlg {
  public:
    explicit ParamsNewDlgTemplate(const Record& record) : record_(record) {}

    const Record& GetRecord() const { return record_; }

  protected:
    void GetParams(r6600::ParamList& list) override { list = parameter_list_of(record_); }

  private:
    Record record_;
};
