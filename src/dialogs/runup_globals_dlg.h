#pragma once
// RunupGlobalsDlg: the run-up settings of the tools menu ("RUNUP GLOBALS") over a copy of
// RunupGlobalSettings: the memory budget (1 to 10000 MB), the length with its time unit
// (0 undefined), the time axis of the trend and the length of the online trend (0
// automatic). A budget below 1 becomes 1 and one above 10000 is refused as too large and
// replaced by 10000; a negative length becomes 0.
//
// UI thread only.

#include "dialogs/modal_param_dlg.h"
#include "system/runup_global_settings.h"

class RunupGlobalsDlg : public ModalParamDlg {
  public:
    enum Row : int {
        kMaxMemory = 1,
        kTimeUnit = 2,
        kLength = 3,
        kTrendAxis = 4,
        kTrendMinutes = 5,
    };
    static constexpr int32_t kLargestMemoryMb = 10000;

    void Load(const RunupGlobalSettings& settings) { settings_ = settings; }
    const RunupGlobalSettings& GetSettings() const { return settings_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    bool IsTextRow(int rowId) override { return rowId == kMaxMemory || rowId == kTrendMinutes; }
    void ApplyOption() override { ApplyOptionBytes(); }

  private:
    RunupGlobalSettings settings_;
};
