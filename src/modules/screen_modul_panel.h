#pragma once
// ScreenModulPanel: the base of the measuring modules that show one result panel and edit
// their settings in a dialog (motor current, fault source, lubrication). What their keys
// share: F7 opens the settings; ENTER first closes open measurement notices and otherwise
// starts a run when a panel exists; ESC stops a running measurement (not gracefully) and,
// when idle, leaves the module; F3 toggles the record strip's selection; F5 has no menu and
// is taken. A module is busy exactly while it owns an engine.
//
// UI thread only.

#include <string>

#include "shell/screen_modul.h"

class ScreenModulPanel : public ScreenModul {
  public:
    std::wstring GetTitle() override { return {}; }
    bool IsBusy() override { return engine != nullptr; }
    bool OnF5Key() override { return true; }
    bool OnF7Key() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnF3Key() override;
    void OnSettingsChanged() override { RebuildLayer(); }
    void StopMeasurement() override;

    // The module's settings dialog; a panel exists afterwards (after Cancel too).
    virtual void OpenSettings() = 0;
    virtual bool HasPanel() const = 0;

  protected:
    // ENTER with a panel and no notice: the module's start.
    virtual void StartFromPanel() { StartMeasurement(false); }
    // The info line: unless a list's hint took them, field 0 shows the first text and field
    // 1 the second.
    void ShowInfoLine(const std::wstring& first, const std::wstring& second);
    // A value in Hz; 0 when it has no unit that converts to Hz.
    static double HertzOrZero(const AcquiredValue& value);
    // The speed (Hz) for the instrument modules: the double in the first two words, then
    // zeros.
    static void PassSpeedInfo(double speedHz);
};
