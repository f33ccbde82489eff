#pragma once
// RecordParamsDlg: the recorder's record settings (the recording's channel selection and
// trigger) edited through the recording parameter list, with the record header carried
// along unchanged. The conditions come from the instrument's channel set-up.
//
// The recorder copies both blocks in, runs DoModal and, after a saved end, takes both back.
// UI thread only.

#include "dialogs/params_new_dlg.h"
#include "params/cell_settings.h"
#include "params/params_conditions.h"
#include "storage/recorder_header.h"

class RecordParamsDlg : public ParamsNewDlg {
  public:
    // Copies both blocks and takes the recording conditions of the instrument's channel
    // set-up.
    void SetRecordSettings(const r6600::RecordingSettings& settings,
                           const r6600::RecorderHeader& header);
    const r6600::RecordingSettings& GetRecordSettings() const { return settings_; }
    const r6600::RecorderHeader& GetRecordHeader() const { return header_; }

  protected:
    void GetParams(r6600::ParamList& list) override;

  private:
    r6600::RecordingSettings settings_;
    r6600::RecorderHeader header_;
    r6600::RecordSettings conditions_;
};
