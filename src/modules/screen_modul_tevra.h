#pragma once
// ScreenModulTevra: the fault-source expert module. One vibration measurement on one AC
// channel (data type 23) is judged for machine and bearing condition and the fault source;
// WndTevra shows the result. The settings record (section "TEVRA") is the type parameters
// of the measurement; a changed record discards the panel. Every start begins with an
// empty result, after the speed step: the speed found (if any) goes to the instrument
// modules and decides whether the orders are shown. The module keeps no project and saves
// no measurement.
//
// The velocity unit of the measurement follows the unit system: in/s for imperial
// ("units type" 1), mm/s otherwise.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "graphs/tevra_buffer_holder.h"
#include "modules/screen_modul_panel.h"
#include "system/settings_records.h"

namespace r6600 {
class DataBuffer;
class Unit;
}  // namespace r6600
class WndTevra;

class ScreenModulTevra : public ScreenModulPanel {
  public:
    ScreenModulTevra();
    ~ScreenModulTevra() override;

    // --- Screen operations ---
    void OnOpened() override { OpenSettings(); }
    void OnInit() override;
    void Deactivate(bool final) override;
    void FillKeys(ScreenKeys& keys) override;
    void UpdateInfoLine() override;
    bool OnOtherKey(uint32_t code) override;
    void OnLanguageChanged() override;

    // --- The run ---
    void StartMeasurement(bool speedReady) override;
    void MeasurementStopped() override;
    void UpdateInstrument() override;
    // The speed step's result: its validity and the speed in Hz (0 when it does not convert).
    void ApplySpeedValues() override;

    void OpenSettings() override;
    bool HasPanel() const override { return panel_ != nullptr; }
    void CreatePanel() override;
    void ApplyVelocityUnit();

    WndTevra* Panel() const { return panel_.get(); }
    TevraBufferHolder& Holder() { return holder_; }

    // A refusal of the engine that does not stop the start: the measurement reads in
    // acceleration units.
    static bool IgnoresRefusal(const r6600::DataBuffer& buffer);
    // The velocity unit of the unit system.
    static r6600::Unit VelocityUnit();

  protected:
    // The measurement dialog over the cell; true on OK with the edited cell back. Tests
    // answer it.
    virtual bool EditCell(r6600::DataCell& cell);
    void PollPanel() override;

  private:
    void GiveRecordFocus();
    void ClosePanel() override;

    TevraBufferHolder holder_;
    std::unique_ptr<WndTevra> panel_;
    bool runStarted_ = false;
    FtionVoid<ScreenModulTevra> recordFocusAction{this, &ScreenModulTevra::GiveRecordFocus};
};

void register_tevra_module();
