#pragma once
// WavExportDlg: the settings of the WAV export of records ("Wav Export") over a copy of
// WavExportSettings: one factor per AC channel, the tacho and mixer switches and the range.
//
// The range is a pair (type 0 a fixed value in V, 1 "max", 2 "auto"; the value), kept in
// two fields: each of its options sets both (all with the value 1.5), and the shown option
// is the one whose pair matches. A typed range lies from 0.1 to 12 V and makes the type 0.
//
// UI thread only.

#include <cstdint>

#include "dialogs/modal_param_dlg.h"
#include "system/settings_records.h"

class WavExportDlg : public ModalParamDlg {
  public:
    enum Row : int {
        kRange = 1,
        kMixer = 2,
        kTacho = 3,
        kFirstFactor = 4,  // channel n's factor is kFirstFactor + n
    };
    static constexpr double kSmallestRange = 0.1;  // V
    static constexpr double kLargestRange = 12.0;  // V

    void Load(const WavExportSettings& settings) { settings_ = settings; }
    const WavExportSettings& GetSettings() const { return settings_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void ApplyOption() override;
    void SelectCurrentOption(int rowId) override;

  private:
    WavExportSettings settings_;
};
