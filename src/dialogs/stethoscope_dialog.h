#pragma once
// StethoscopeDialog: the playback settings of the stethoscope module over a copy of its
// settings: the playback speed (only when a module replays a record; kept in memory, 0.1
// to 10) and stereo output. Without a record module its one row opens at once.
//
// UI thread only.

#include "dialogs/modal_param_dlg.h"
#include "system/settings_records.h"

class StethoscopeDialog : public ModalParamDlg {
  public:
    enum Row : int {
        kPlaybackSpeed = 1,
        kStereo = 2,
    };
    static constexpr double kFastestPlayback = 10.0;

    void Load(const StethoscopeSettings& settings, bool hasRecordModule) {
        settings_ = settings;
        hasRecordModule_ = hasRecordModule;
    }
    const StethoscopeSettings& GetSettings() const { return settings_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void ApplyOption() override { ApplyOptionBytes(); }

  private:
    StethoscopeSettings settings_;
    bool hasRecordModule_ = false;
};
