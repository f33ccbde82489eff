#pragma once
// ScreenModulPanel: the base of the measuring modules that show one result panel and edit
// their settings in a dialog (motor current, fault source, lubrication). What their keys
// share: F7 opens the settings; ENTER first closes open measurement notices and otherwise
// starts a run when a panel exists; ESC stops a running measurement (not gracefully) and,
// when idle, leaves the module; F3 toggles the record strip's selection; F5 has no menu and
// is taken. A module is busy exactly while it owns an engine. The base also holds the steps
// their runs share (set-up, launch with timer 2, tick, close) and their two-field info line.
//
// UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/screen_modul.h"

namespace r6600 {
class DataBuffer;
}

class ScreenModulPanel : public ScreenModul {
  public:
    static constexpr int kPanelId = 1;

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
    // A new, empty panel (the old one removed first), and the panel removed with the record
    // strip.
    virtual void CreatePanel() = 0;
    virtual void ClosePanel() = 0;

  protected:
    // The panel window made over the content area and shown with the record strip; on
    // failure the panel is released and false returned.
    template <class Panel>
    bool PlacePanel(std::unique_ptr<Panel>& panel) {
        if (!panel->Create(this, GetContentRect(), kPanelId)) {
            panel.reset();
            return false;
        }
        ShowLayer(panel.get(), gfx::Rect());
        return true;
    }
    // The record strip and the panel window removed.
    template <class Panel>
    void DestroyPanel(std::unique_ptr<Panel>& panel) {
        CloseLayer();
        if (panel) {
            panel->DestroyWindow();
            panel.reset();
        }
    }
    // After a language change: the panel's texts again, placed anew.
    template <class Panel>
    void RefreshPanel(Panel* panel) {
        if (panel == nullptr)
            return;
        panel->Refresh();
        ShowLayer(panel, gfx::Rect());
    }
    // ENTER with a panel and no notice: the module's start.
    virtual void StartFromPanel() { StartMeasurement(false); }
    // Timer 2: the panel polled (not during the speed step), then TickRun.
    void OnTimer(uint32_t id) override;
    virtual void PollPanel() {}
    // The frame of a settings dialog: the message over the status bar while `edit` runs;
    // when it answers true (the record changed) the panel is discarded; a panel is made
    // whenever none exists afterwards; keys and info line refreshed.
    void RunSettings(const std::wstring& message, const std::function<bool()>& edit);

    // --- Steps of a run shared by the modules ---
    // A new engine initialised, then the instrument prepared (also after a failure); false,
    // after the engine's messages under "Error", when the initialisation failed.
    bool CreateEngine();
    // Adds every buffer to the engine; the first refusal that `ignored` does not excuse is
    // shown under "Error" and gives false.
    bool AddToEngine(const std::vector<r6600::DataBuffer*>& buffers,
                     bool (*ignored)(const r6600::DataBuffer&) = nullptr);
    // The end of a start: the engine's initialisation ended, the record sources' start mode,
    // the global status manager, the module's own step, the engine started and timer 2 set.
    // False, after the engine's messages under "Error", when a step failed.
    bool LaunchEngine(bool continueRun, const std::function<void()>& beforeStart);
    // A tick of timer 2 after the module's poll: the record strip repainted, the status
    // lines (a stop they ask for stops the engine at once), the countdown, and
    // MeasurementStopped when the engine's loop has ended.
    void TickRun();
    // The status manager finished and removed, the engine closed and deleted; true when
    // there was an engine. finalMessageShown (when given) tells whether the status manager
    // showed a message about the run's end.
    bool CloseRun(bool* finalMessageShown = nullptr);
    // The info line: unless a list's hint took them, field 0 shows the first text and field
    // 1 the second.
    void ShowInfoLine(const std::wstring& first, const std::wstring& second);
    // A value in Hz; 0 when it has no unit that converts to Hz.
    static double HertzOrZero(const AcquiredValue& value);
    // The speed (Hz) for the instrument modules, not marked as given (speed_info_words).
    static void PassSpeedInfo(double speedHz);
};
