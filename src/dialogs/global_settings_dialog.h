#pragma once
// CGlobalSettingsDialog: the instrument-wide settings of the tools menu's "Global Settings"
// over a copy of InstrumentGlobals: route behaviour, display units, the power-line
// frequency, graph defaults, the record-analysis defaults, the WAV encoding and the angle
// convention; in layout 1 (side buttons) also the date format and, when more than one
// language file exists, the language.
//
// The power-line frequency is kept in Hz and shown and typed in the edited "frequency
// unit" (Hz for a unit that is no frequency). While "Display Route Values" is off, "Route
// Auto Save" stays on: only "on" is offered, and every choice sets it.
//
// run_global_settings_tool (tool_functions.h) opens it and applies the result. UI thread.

#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dialogs/modal_param_dlg.h"

class CGlobalSettingsDialog : public ModalParamDlg {
  public:
    enum Row : int {
        kRouteValues = 2,
        kSmallValues = 3,
        kStopIfIcpError = 4,
        kRouteAutoSave = 5,
        kRouteAutoForward = 6,
        kCheckRouteSensors = 8,
        kUnits = 9,
        kCascade = 10,
        kDateFormat = 11,
        kLanguage = 12,
        kSpeedUnit = 15,
        kFrequencyUnit = 16,
        kPowerFrequency = 17,
        kPhaseRange = 18,
        kAlignGraphs = 19,
        kGrid = 20,
        kCursorType = 25,
        kRecPlaySpeed = 26,
        kRecPlayStart = 27,
        kWavEncoding = 32,
        kAnglesCounting = 33,
    };

    // Copies the settings and lists the languages.
    void Load(const InstrumentGlobals& globals);
    const InstrumentGlobals& GetGlobals() const { return globals_; }
    int32_t LanguageIndex() const { return languageIndex_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyOption() override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void SelectCurrentOption(int rowId) override;

  private:
    // The text and factor from Hz of the edited frequency unit.
    void LookUpFrequencyUnit();
    std::wstring PowerFrequencyText(double hz) const;

    InstrumentGlobals globals_;
    std::vector<std::wstring> languages_;
    int32_t languageIndex_ = -1;
    std::wstring frequencyUnit_;
    double frequencyFactor_ = 1.0;
};
