#pragma once
// ScreenModul: the base of every measurement module screen. Beside the Screen it owns what
// all modules share around a run: the run's MeasEngine, the measurement timer (id 2 of this
// window), the machine speed and line frequency handed to the next run (preset, typed, or
// detected by a short detection run and picked from its peaks: SpeedAcquisition), the
// countdown bar over the status bar, the record-preview strip above the content, the keys
// of the measurement notices and the temporary sensors some modules measure with.
//
// The concrete modules implement the start, stop and end of a run and handle timer 2: on
// each tick they poll, and when the engine's loop has ended they kill the timer and call
// MeasurementStopped, which branches to FinishSpeedAcquisition while a detection runs. The
// main dialog calls MeasurementStopped too when a run's end is posted (0x8008), so every
// module's MeasurementStopped must be idempotent.
//
// The detection run relies on MeasEngine::IsLoopRunning being true once Start returned.
//
// UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ac_sensor_settings.h"
#include "graphs/layer_wnd_rec_preview.h"
#include "shell/screen.h"
#include "shell/speed_acquisition.h"

class MeasEngine;
namespace widgets {
class CWndDoubleBuffer;
class MeasCountDownWnd;
}  // namespace widgets

class ScreenKeys;

// The bottom keys every module screen shares (ScreenModul::AddFrameKeys). Soft keys: 6 the
// shown list's menu key (off without a list), 7 the user's shortcut, 8 the module's
// settings, 9 the menu. Side buttons: F5 the shown list's menu or the module's own key, F6
// its second menu, F7 its settings, F8 "Global", F9 closing the project or back to the main
// screen. While the module is busy all of them are off but the shortcut's state.
struct ModuleFrameKeys {
    std::wstring ownF5;  // side button F5 where no list offers its menu there
    bool ownF5Enabled = false;
    std::wstring f6;  // "Sensors", or the module's "Level2"
    bool f6Enabled = true;
    std::wstring settings;  // soft key 8, side button F7
    bool settingsEnabled = true;
    std::wstring exit;  // side button F9
    // False: the frame on the side buttons alone, where soft keys 6 to 9 belong to something
    // else (a graph page's or a project window's later pages, the record strip).
    bool softKeys = true;

    ModuleFrameKeys SideButtonsOnly() const {
        ModuleFrameKeys frame = *this;
        frame.softKeys = false;
        return frame;
    }
};

class ScreenModul : public Screen {
  public:
    static constexpr uint32_t kMeasTimer = 2;
    static constexpr int kDetectionTimerMs = 125;

    ScreenModul();
    ~ScreenModul() override;

    // --- Run of the module (the base does nothing) ---
    // speedReady: the speed and line frequency are prepared (FinishSpeedAcquisition).
    virtual void StartMeasurement(bool speedReady) { (void)speedReady; }
    virtual void StopMeasurement() {}
    virtual void MeasurementStopped() {}
    // The instrument's module settings refreshed before a run.
    virtual void UpdateInstrument();
    // speedValue and lineFrequencyValue were set.
    virtual void ApplySpeedValues() {}

    // --- Screen operations ---
    void OnInit() override;
    RecordPreviewKeys* GetLayerWindow() override { return layer.get(); }
    // Pauses or resumes the engine; never consumes the key.
    bool OnSpaceKey() override;
    bool CanExitOnRequest() override { return !IsBusy(); }
    // The own F5 key of a project list ("Project", "Set") opens the list's menu.
    bool OnExtraKey3() override { return OnF5Key(); }

    // --- Speed and line frequency ---
    // Prepares both values for the items about to be measured; true when the caller must not
    // start its run now (a detection run started, or a failure was reported).
    bool PrepareSpeedValues(const SpeedAcquisition::Items& items, bool speedRequired,
                            bool askForSpeed, bool linearSpeed,
                            const r6600::ValueWithUnit& presetSpeed);
    // The end of the detection run: evaluates it and starts the real run when the values
    // are complete. Nothing without a detection.
    void FinishSpeedAcquisition();
    bool IsAcquiringSpeed() const { return speedAcquisition != nullptr; }

    // --- Countdown ---
    void ShowMeasCountDown();
    void CloseCountDown();

    // --- Measurement notices (nothing without a status manager) ---
    bool CloseNotices();
    bool CloseNoticesAndStop();
    void CloseStatusNotices();
    bool SetNoticeKeys();
    // Adds the notice's keys when a notice covers the module; true when it did (the module
    // then adds nothing else).
    bool AddNoticeKeys(ScreenKeys& keys);
    // Adds the bottom keys every module shares (ModuleFrameKeys).
    void AddFrameKeys(ScreenKeys& keys, const ModuleFrameKeys& frame);

    // --- Record-preview strip ---
    // Places the strip at the top of the area (empty: the content rectangle) and moves the
    // content window into the rest; a null content only removes the strip.
    void ShowLayer(ui::Window* content, gfx::Rect area);
    gfx::Rect PlaceLayer(gfx::Rect area);
    void ShowLayerAndRedraw(widgets::CWndDoubleBuffer* content, gfx::Rect area);
    void CloseLayer();
    LayerWndRecPreview* GetLayer() const { return layer.get(); }
    bool IsLayerSelected() const { return layer != nullptr && layer->IsSelected(); }
    // The strip's selection toggled (F3) or set (its record action); without a strip nothing.
    void ToggleLayerSelection();
    void SelectLayer();
    // The soft keys of the selected strip: its own page (cursor, channel, volume, mute) and
    // BACK, the way back, which gives the keys to the module again.
    void SetSelectedLayerSoftKeys();
    // The arrows on the selected strip: LEFT and RIGHT scroll by the held steps (at least
    // one), UP and DOWN change the channel. False without a selected strip or another key.
    bool StepSelectedLayer(uint32_t code);
    // The strip's overview again (the record's data changed); without a strip nothing.
    void RebuildLayer() {
        if (layer)
            layer->Rebuild();
    }

    // --- Record sources and sensors ---
    // Before a run from records: the start mode of every record source, from the setting
    // or asked ("Record Analysis Start"); continueRun gives mode 0.
    void ChooseSourceStartMode(bool continueRun);
    // Measures with the given AC sensors of inputs 0 .. count - 1 until RestoreSensors.
    void OverrideSensors(const r6600::AcSensorSettings* records, uint32_t count);
    // The instrument's sensors back; records receive the ones in use. Nothing without an
    // override.
    void RestoreSensors(r6600::AcSensorSettings* records, uint32_t count);
    // False, after "Tacho pulses per rotation invalid value.", when a module's tacho
    // setting is unusable.
    bool CheckDevicesReady();

    // --- What the module's joins, collaborators and tests reach ---
    // The argument the module is opened with (a project or record name; may be empty).
    void SetArgument(std::wstring value) { argument = std::move(value); }
    // The run's engine (not owned by the caller); null between runs.
    MeasEngine* Engine() const { return engine.get(); }
    bool HasEngine() const { return engine != nullptr; }
    // The engine of the run about to start, taken over; null ends the module's hold on it
    // (close it first).
    void SetEngine(std::unique_ptr<MeasEngine> made);
    // The machine speed and line frequency handed to the next run.
    const AcquiredValue& SpeedValue() const { return speedValue; }
    const AcquiredValue& LineFrequencyValue() const { return lineFrequencyValue; }
    void SetSpeedValue(AcquiredValue value) { speedValue = std::move(value); }
    void SetLineFrequencyValue(AcquiredValue value) { lineFrequencyValue = std::move(value); }
    // The detection run while one is running; null otherwise.
    const SpeedAcquisition* GetSpeedAcquisition() const { return speedAcquisition.get(); }
    // The countdown bar while a timed run shows one; null otherwise.
    const widgets::MeasCountDownWnd* CountDown() const { return countDown.get(); }
    // The action of the notice keys (CloseNotices).
    FtionBool<ScreenModul>* CloseNoticesAction() { return &closeNoticesCallback; }
    // True between OverrideSensors and RestoreSensors.
    bool SensorsOverridden() const { return !savedSensors.empty(); }

  protected:
    const std::wstring& Argument() const { return argument; }
    // A stop key of its own: the module's StopMeasurement, whatever its ESC does otherwise.
    FtionVoid<ScreenModul>* StopMeasurementAction() { return &stopMeasurementAction; }
    // The countdown bar takes the source's elapsed time; nothing without one.
    void RefreshCountDown();
    // A strip in place of the one PlaceLayer makes (owned; tests give their own); null
    // removes it.
    void SetLayer(std::unique_ptr<LayerWndRecPreview> strip) { layer = std::move(strip); }

    // The run's engine: the module makes it (NewEngine), polls it and ends it.
    std::unique_ptr<MeasEngine> engine;

    // The engine of a detection run; tests give a fake.
    virtual std::unique_ptr<MeasEngine> NewEngine();
    // The content replaced by a project list with the title, captions and keys that the
    // modules' project lists share (ENTER, ESC and the project menu on F5); null when it
    // cannot be shown.
    widgets::MySelectDlg* OpenProjectList(int controlId);
    // The common end of a measurement-timer tick: the status manager's tick (its stop
    // request stops the engine, gracefully or not), the countdown bar, and once the engine's
    // loop has ended, the timer killed and MeasurementStopped.
    void TickMeasurement(bool gracefulStop);
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnDestroy() override;

  private:
    // BACK on the selected strip: the strip unselected, the module's keys again.
    void LeaveLayer();

    std::wstring argument;
    std::unique_ptr<widgets::MeasCountDownWnd> countDown;
    std::unique_ptr<SpeedAcquisition> speedAcquisition;
    AcquiredValue speedValue;
    AcquiredValue lineFrequencyValue;
    // The record-preview strip while a module plays a record (owned); null otherwise.
    std::unique_ptr<LayerWndRecPreview> layer;
    FtionBool<ScreenModul> closeNoticesCallback{this, &ScreenModul::CloseNotices};
    FtionVoid<ScreenModul> stopMeasurementAction{this, &ScreenModul::StopMeasurement};
    FtionVoid<ScreenModul> leaveLayerAction{this, &ScreenModul::LeaveLayer};
    // The AC sensor records put aside by OverrideSensors.
    std::vector<r6600::AcSensorSettings> savedSensors;
    // An input measured from a played record at the override: the record's own sensor there
    // (the override replaced it), and where the player keeps it, to give it back to the same
    // player only.
    struct PlayedSensor {
        uint32_t input = 0;
        const r6600::AcSensorSettings* where = nullptr;
        r6600::AcSensorSettings record;
    };
    std::vector<PlayedSensor> savedPlayedSensors;
};
