#pragma once
// RecPropertiesDlg: the properties of one record, shown only (a view-only dialog that
// always ends not saved): sampling with its frequency range, the start date and time,
// the length, the four AC and four DC channels with their sensors, the speed input and
// whether triggers were lost. A record without data shows only "No Data".
//
// The start time of a recording format is local time already: its fields are shown as
// they are.
//
// UI thread only.

#include <cstdint>
#include <string>

#include "dialogs/modal_param_dlg.h"
#include "storage/project_recorder.h"
#include "storage/recording_format.h"

class RecPropertiesDlg : public ModalParamDlg {
  public:
    static constexpr int kRowId = 999;

    // The record's format (copied when given), the length of its data in 100-ns units and
    // its triggers-lost flag; the dialog becomes view-only.
    void Load(const r6600::RecordingFormat* format, int64_t durationTicks, int32_t triggersLost);

  protected:
    void BuildRows() override;

  private:
    r6600::RecordingFormat format_ = r6600::default_recording_format();
    int64_t durationTicks_ = 0;
    int32_t triggersLost_ = 0;
};

// The properties of a record, for every screen that offers them: the name as the status
// text while the dialog shows the record's format, its recorded duration and its
// triggers-lost flag. Nothing for none or a record that is not open.
void show_record_properties(const r6600::ProjectRecorder* record, const std::wstring& name);
