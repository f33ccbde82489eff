#pragma once
// ScreenModulCalib: the calibration module. It measures one input channel with the
// calibration engine (KpEngine), shows the results in KpWnd and can append one line per run
// to a CSV report. A calibration station may drive it over a USB serial converter: F10
// starts connecting (an attempt every 2000 ms, failures without a message); once the link
// opens, a remote run is prepared and the station starts and ends the measurements itself
// (KpThread). While the module is open every input is a raw millivolt input with ICP off;
// leaving reads every input back from the settings.
//
// The settings live in "calib.cfg" (calib_config_file.h), edited in CalibDialog. Settings
// the station sends are taken over from the engine, but the report path only as one plain
// file name in the data directory (otherwise the module's own path stays).
//
// States: connection 0 idle, 1 connecting, 2 connected; busy exactly while an engine
// exists. Timer 1 runs the connection attempts, timer 2 (the status manager's) polls the
// engine and sees the end of a run. In state 2 a link thread that has ended counts as none,
// so a station's stop ends the run. MeasurementStopped may run more than once; only the
// first call after a run ends it.
//
// UI thread only; the engine and the link thread run on their own threads and are deleted
// here after they stopped.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/remote/kp_records.h"
#include "shell/screen_modul.h"

class CommDevFtdi;
class KpEngine;
class KpThread;
class KpWnd;

class ScreenModulCalib : public ScreenModul {
  public:
    static constexpr uint32_t kConnectTimer = 1;
    static constexpr int kConnectMs = 2000;
    static constexpr int kPanelId = -1;
    static constexpr uint32_t kLinkTimeoutMs = 500;
    static constexpr int kReportWaitMs = 1000;
    enum Connection : int32_t { kIdle = 0, kConnecting = 1, kConnected = 2 };

    ScreenModulCalib();
    ~ScreenModulCalib() override;

    // --- Screen operations ---
    void OnOpened() override;
    void OnInit() override;
    void Deactivate(bool final) override;
    std::wstring GetTitle() override { return {}; }
    bool IsBusy() override { return kpEngine_ != nullptr; }
    bool CanChooseSignalSource() override { return false; }
    bool HasTriggerSettings() override { return false; }
    bool HasGraphProperties() override { return false; }
    bool HasProfilesAndNotes() override { return false; }
    RecordPreviewKeys* GetLayerWindow() override { return nullptr; }
    void FillKeys(ScreenKeys& keys) override;
    void UpdateInfoLine() override;
    bool OnF7Key() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF10Key() override;
    void OnLanguageChanged() override;

    // --- The run ---
    // remote: prepared for the station, which starts the measurements.
    void StartMeasurement(bool remote) override;
    void StopMeasurement() override;
    void MeasurementStopped() override;
    void UpdateInstrument() override;

    void OpenSettings();
    // Every input of every module a raw millivolt input; the channel settings sent.
    void SetRawInputs();
    void ToggleConnection();
    void TryConnect();
    void LoadConfig();
    void SaveConfig();
    // The report line appended to the CSV path behind "Export to csv" and a wait of 1000 ms;
    // "Error write report" when that fails.
    void WriteReport();

    const KpConfig& Config() const { return config_; }
    KpConfig& MutableConfig() { return config_; }
    const KpConnection& Connection() const { return connection_; }
    const KpResults& Results() const { return results_; }
    int32_t ConnectionState() const { return state_; }
    KpEngine* Engine() const { return kpEngine_.get(); }
    KpThread* Link() const { return thread_.get(); }
    KpWnd* Panel() const { return panel_.get(); }

  protected:
    // The settings dialog over a copy; true on OK. Tests answer it.
    virtual bool EditSettings(KpConfig& config);
    void OnTimer(uint32_t id) override;

  private:
    void CreatePanel();
    void ClosePanel();
    // The engine's settings and results when they changed; true when the settings did.
    bool PollEngine();
    // The station's settings with the module's report path unless the station named one
    // plain file of the data directory.
    void TakeEngineConfig(KpConfig incoming);
    std::wstring ConnectionText() const;

    KpResults results_;
    KpConfig config_;
    KpConnection connection_;
    std::unique_ptr<KpEngine> kpEngine_;
    std::unique_ptr<CommDevFtdi> link_;
    std::unique_ptr<KpThread> thread_;
    std::unique_ptr<KpWnd> panel_;
    int32_t state_ = kIdle;
    bool runOpen_ = false;  // a start began and MeasurementStopped has not ended it yet
};

void register_calib_module();
