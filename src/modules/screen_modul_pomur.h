#pragma once
// ScreenModulPomur: the lubrication module. It measures, on one AC channel, the
// high-frequency acceleration overall value and its spectrum continuously, takes the first
// complete value of each run as the reference and shows the current value as a percentage
// of it with the instruction to grease or that the bearing is greased (WndPomur).
//
// The channel is chosen in the settings dialog that opens with the module; a changed
// channel discards the panel and the measurement set, and the setting is saved only when
// the module closes. Runs have no speed step and keep nothing: ENTER starts, ESC stops
// (not gracefully) and, when idle, leaves the module. Timer 2 polls the panel, the
// record-preview strip and the status lines, and sees the end of the run.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "modules/screen_modul_panel.h"
#include "system/settings_records.h"

class PomurChannel;
class WndPomur;

class ScreenModulPomur : public ScreenModulPanel {
  public:
    ScreenModulPomur();
    ~ScreenModulPomur() override;

    // --- Screen operations ---
    void OnOpened() override { OpenSettings(); }
    void OnInit() override;
    void Deactivate(bool final) override;
    void FillKeys(ScreenKeys& keys) override;
    void UpdateInfoLine() override;
    bool OnOtherKey(uint32_t code) override;
    void OnLanguageChanged() override;

    // --- The run ---
    void MeasurementStopped() override;
    void UpdateInstrument() override;
    void Start();

    // The settings dialog; a changed channel discards the panel, and a panel is made
    // whenever none exists afterwards (after Cancel too).
    void OpenSettings() override;
    bool HasPanel() const override { return panel_ != nullptr; }
    // Removes panel, set and record strip.
    void ClosePanel() override;

    WndPomur* Panel() const { return panel_.get(); }
    PomurChannel* Set() const { return set_.get(); }

  protected:
    // The channel dialog over a copy of the settings; true on OK. Tests answer it.
    virtual bool EditSettings(PomurSettings& settings);
    void OnTimer(uint32_t id) override;
    void StartFromPanel() override { Start(); }

  private:
    void CreatePanel() override;
    void GiveRecordFocus();

    std::unique_ptr<PomurChannel> set_;
    std::unique_ptr<WndPomur> panel_;
    FtionVoid<ScreenModulPomur> recordFocusAction{this, &ScreenModulPomur::GiveRecordFocus};
};

void register_pomur_module();
