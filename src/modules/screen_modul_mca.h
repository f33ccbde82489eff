#pragma once
// ScreenModulMca: the motor-current signature analysis module. Up to three phase currents
// (current clamps on the inputs of the settings record) are turned by the motor-current
// measurement (data type 32) into spectra, level scores and a diagnosis, shown by WndMca in
// the rotor, eccentricity and power-quality views.
//
// The settings record (section "MCA") is the type parameters of the measurement: the
// dialog opens with the module and on F7, and a changed record discards the panel (a new,
// empty one follows, after Cancel too). Its four sensor records (sections "MCA SENSOR 1" to
// "4") replace the sensors of inputs 0 to 3 while the module is open and are saved with
// the record when it closes. A start discards the previous result, runs the speed step and
// hands the speed and line frequency found to the instrument modules (0 for a value that
// does not convert to Hz); the status of the last record is reported at the end of a run
// (the ICP bits left out). The module keeps no project and saves no measurement.
//
// UI thread only.

#include <cstdint>
#include <memory>

#include "modules/screen_modul_panel.h"
#include "storage/data_buffer_ptr.h"

namespace r6600 {
class DataBufferMca;
class DataCell;
}  // namespace r6600
class WndMca;

class ScreenModulMca : public ScreenModulPanel {
  public:
    ScreenModulMca();
    ~ScreenModulMca() override;

    // --- Screen operations ---
    void OnOpened() override;
    void OnInit() override;
    void Deactivate(bool final) override;
    bool HasTriggerSettings() override { return false; }
    void FillKeys(ScreenKeys& keys) override;
    void UpdateInfoLine() override;
    bool OnF10Key() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnOtherKey(uint32_t code) override;
    void OnLanguageChanged() override;
    void OnLayoutChanged();

    // --- The run ---
    void StartMeasurement(bool resumed) override;
    void MeasurementStopped() override;
    void UpdateInstrument() override;

    void OpenSettings() override;
    bool HasPanel() const override { return panel_ != nullptr; }
    // A new empty buffer from the settings record and a panel on it.
    void CreatePanel() override;

    void ShowRotorView();
    void ShowEccentricityView();
    void ShowPowerQualityView();
    void ToggleCursor();

    WndMca* Panel() const { return panel_.get(); }
    r6600::DataBufferMca* Buffer() const;

  protected:
    // The measurement set-up dialog over the cell; true on OK with the edited cell back.
    // Tests answer it.
    virtual bool EditCell(r6600::DataCell& cell);
    void PollPanel() override;

  private:
    // A panel on the current buffer, shown over the content area.
    void MakePanel();
    void ClosePanel() override;
    void AfterViewChange();
    void GiveRecordFocus();

    r6600::DataBufferPtr buffer_;
    std::unique_ptr<WndMca> panel_;
    FtionVoid<ScreenModulMca> cursorAction{this, &ScreenModulMca::ToggleCursor};
    FtionVoid<ScreenModulMca> recordFocusAction{this, &ScreenModulMca::GiveRecordFocus};
};

void register_mca_module();
